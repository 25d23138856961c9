// The main menu, the hub of the game scene. Its registered instance `m_this` is how screens reach
// the match view, the top bar and the cup screens. It starts league and cup matches, shows the
// league progress bar and the rank trophy, raises the rank-up banner after a league win, and holds
// the match-time effects: the backdrop cross-fade when the ball catches fire, the expression
// bubble on a fire hit, the defeat marker above the opponent, the win effect and the camera shaker
// the smash uses.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "game/match/MatchListener.h"
#include "game/services/AccountListener.h"
#include "game/shell/ViewBase.h"
#include "platform/core/Object.h"

namespace platform {
class Animator;
class GameObject;
class Image;
class Slider;
class SpriteRenderer;
class Text;
class Transform;
}  // namespace platform

class MainGameView;
class CameraShark;
class CupView;
class LvView;
class MatchView;
class PublicView;
class SkipView;

class MainMenuView : public ViewBase<MainMenuView>, public MatchListener, public AccountListener {
public:
    static inline platform::Ref<MainMenuView> m_this;
    static inline bool m_isInit = false;  ///< the match camera went to its default pose once
    static inline bool m_isFirst = true;  ///< the launch event is still to be reported
    static inline const std::array<std::string, 4> m_expName1{"geng_01", "geng_03", "geng_05", "geng_08"};
    static inline const std::array<std::string, 4> m_expName2{"geng_02", "geng_05", "geng_06", "geng_07"};

    MainGameView* m_MainGameView = nullptr;
    CupView* m_CupView = nullptr;        ///< the trophy view the rank-up opens
    PublicView* m_PublicView = nullptr;  ///< the top bar
    SkipView* m_skipView = nullptr;      ///< the rating prompt
    LvView* m_LvView = nullptr;          ///< the level card: after a league win, and from the progress bar
    MatchView* m_MatchView = nullptr;    ///< the cup entry view
    // Screens of later parts of the game; reached by operation name, empty until they exist.
    platform::Component* m_ShopView = nullptr;
    platform::Component* m_MissionView = nullptr;
    platform::Component* m_TurnView = nullptr;  ///< spin wheel
    platform::Component* m_TipsView = nullptr;  ///< coin tips
    /// Shown by the account's version check when the backend has another version; its button
    /// opens the store page and nothing closes it.
    platform::GameObject* m_forceUpdatePopup = nullptr;
    /// Shown by the account's version check when the versions agree (and in offline play); its
    /// panel removes it once nothing is due.
    platform::Ref<platform::GameObject> m_dailyRewardPopup;

    CameraShark* m_CameraShark = nullptr;
    int m_viewInd = 0;  ///< backdrop layer in front: 0 m_bg1, 1 m_bg2
    platform::SpriteRenderer* m_bg1 = nullptr;
    platform::SpriteRenderer* m_bg2 = nullptr;
    int m_bgInd1 = 0;                              ///< picture number on m_bg1
    int m_bgInd2 = 1;                              ///< picture number on m_bg2
    platform::SpriteRenderer* m_expImg = nullptr;  ///< the expression bubble
    platform::GameObject* m_expFailImg = nullptr;  ///< the defeat marker
    platform::GameObject* m_winEf = nullptr;       ///< the win effect

    platform::Text* m_leagueSliderTxt = nullptr;    ///< "step/max"
    platform::Slider* m_leagurSlider = nullptr;     ///< step over steps needed, 0..1
    platform::GameObject* m_upgradeView = nullptr;  ///< the rank-up banner
    platform::Image* m_upgradeBtn = nullptr;        ///< its button
    platform::Image* m_upgradeCupView = nullptr;    ///< the trophy of the current rank
    platform::Text* m_rankTxt = nullptr;            ///< the rank's name on that trophy's plate
    platform::GameObject* m_shopFlog = nullptr;     ///< badge: something in the shop is affordable
    platform::GameObject* m_missionFlog = nullptr;  ///< badge: a mission can be claimed
    bool m_isCanTouch = true;                       ///< false while the rank-up banner waits for its button
    bool m_isCanClick = true;                       ///< false for 1.1 s after the shop button

    platform::Transform* m_audiRoot = nullptr;  ///< root of the audience models
    std::vector<platform::Animator*> m_anis;    ///< their animation controllers, found at start
    platform::Transform* m_LeftBtn1 = nullptr;
    platform::Transform* m_LeftBtn2 = nullptr;
    platform::Transform* m_RightBtn1 = nullptr;
    platform::Transform* m_RightBtn2 = nullptr;
    platform::Transform* m_ScaleView1 = nullptr;
    platform::Transform* m_ScaleView2 = nullptr;
    int m_scaneId = 0;  ///< the cup (0..5) whose match is being started

    // Menu controls.
    void clickStartGame();
    void clickMatch();
    void clickMatchContinue();
    void clickTurn();
    void clickMission();
    void clickShop();
    void clickUpGrade();
    void showTips();
    void skipMarket();
    /// Opens the level card (the league progress bar's button).
    void clickLeague();
    /// The forced-update popup's button: the game's store page.
    void clickUpdate();

    // Called by other screens.
    void initGame();
    void showView();
    void hideView();
    void reflushTp();
    void reflushCup();
    void showNext();
    void clickStartCupGame(int ind);
    void showSkip();
    void reflushRole();
    void reflushBall();
    void resetClick();
    void playEf();
    /// Opens the level card; after a win it runs a frame later, once the league-win counter has moved on.
    void showLvView();

    // What the account's version check opens.
    void showForceUpdatePopup();
    void showDailyRewardPopup();

    // Match-time effects.
    void changeView();
    void showExpress(int state);
    void showFailExpress(int state);

    /// The live menu, or nullptr.
    static MainMenuView* get() { return m_this.get(); }

    // What its match view tells the menu (the menu registers itself as the match's listener).
    void onMatchStart() override;
    void onBallFire() override { changeView(); }
    void onSmash(int side) override { showExpress(side); }
    void onSmashShake() override;
    void onMatchWon() override;
    void onMatchLost(bool lost) override { showFailExpress(lost ? 1 : 0); }
    void leaveMatch() override { initGame(); }
    void showMenu() override { showView(); }
    void stepLeague() override { showNext(); }

    // What the account tells the menu (the menu registers itself with the account).
    void onVersionChecked(bool sameVersion) override;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    const platform::MethodTable& methods() const override;

private:
    /// Shows or hides the menu's own screen and gives the top bar the matching layout.
    void setMenuShown(bool shown);
    /// The camera steps both kinds of match start share.
    void cameraToMatch();
    /// Becomes the listener of its match view.
    void listenToMatch();
};
