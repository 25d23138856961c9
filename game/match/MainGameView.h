// The match controller: places ball, player and opponent on the court, plays the VS intro, holds
// the game still until the player taps, decides each rally, keeps the score boards, sets up the
// next rally and ends the match at 3 points. One long-lived object of the main scene; the menu
// switches it on for a match and keeps it as the idle backdrop otherwise.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/match/RallyEvents.h"
#include "game/shell/SlideIn.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class Transform;
class GameObject;
class Animator;
class SpriteRenderer;
class Text;
class Image;
}  // namespace platform

class BallView;
class PlayerView;
class AiView;
class rg_CameraOrbit;
class MatchListener;
class PauseView;
class ResultScreen;

class MainGameView : public platform::Component {
public:
    // Match state.
    bool m_isEnd = false;          ///< rally decided until the next set-up, and after the match ended
    bool m_isStartGame = false;    ///< from the rally start until the next set-up
    bool m_isDown = false;         ///< the current rally has been decided
    bool m_isPlayerWon = true;     ///< who won the last rally; the winner serves
    int m_gameMode = 0;            ///< 0 league match, 1 cup match
    int m_aiInd = 0;               ///< roster index of the cup opponent
    int m_obState = 0;             ///< last rally for the audience: 0 none, 1 player, 2 opponent
    int m_moneyVal = 0;            ///< coins a cup match offers on its result screen
    double m_matchStartTime = -1;  ///< game time of the last startGameView, for the console

    // Actors, re-created every rally.
    platform::Ref<BallView> m_ballView;
    platform::Ref<PlayerView> m_PlayerView;
    platform::Ref<AiView> m_aiView;

    // Containers of the spawned objects.
    platform::Transform* m_ballBg = nullptr;
    platform::Transform* m_playerBg = nullptr;
    platform::Transform* m_aiBg = nullptr;
    platform::Transform* m_effBg = nullptr;  ///< every short-lived effect of the match

    // Spawn points and the camera.
    platform::Transform* m_ballInitPos = nullptr;            ///< the player serves
    platform::Transform* m_ballInitPosForOponent = nullptr;  ///< the opponent serves
    platform::Transform* m_playerInitPos = nullptr;
    platform::Transform* m_aiInitPos = nullptr;
    platform::Transform* m_cameraInitPos = nullptr;
    rg_CameraOrbit* m_rg_CameraOrbit = nullptr;

    // VS intro (overlay canvas, reference pixels).
    platform::GameObject* m_vsBg = nullptr;
    platform::Transform* m_vsLogoBg = nullptr;
    platform::Transform* m_vsLeft = nullptr;
    platform::Transform* m_vsRight = nullptr;
    platform::Text* m_vsLeftTxt = nullptr;   ///< the opponent's name
    platform::Text* m_vsRightTxt = nullptr;  ///< text set by the scene

    // Screens (empty references are checked): the win and loss screens live a layer up.
    ResultScreen* m_winView = nullptr;
    ResultScreen* m_failView = nullptr;
    PauseView* m_PauseView = nullptr;

    // Court scenery.
    platform::Transform* m_planeWall =
        nullptr;                              ///< ground-blast particles bounce off this plane (its up is the normal)
    platform::GameObject* m_room1 = nullptr;  ///< league hall
    platform::GameObject* m_room_cup_1 = nullptr;
    platform::GameObject* m_room_cup_2 = nullptr;
    platform::GameObject* m_room_cup_3 = nullptr;
    platform::GameObject* m_room_cup_4 = nullptr;
    platform::GameObject* m_room_cup_5 = nullptr;
    platform::GameObject* m_room_cup_6 = nullptr;
    platform::Transform* m_obBg = nullptr;  ///< audience root
    platform::Animator* m_ob = nullptr;     ///< "ready", "playleft", "playright", "leftback", "rightback"
    platform::Image* m_efBg = nullptr;      ///< full-screen flash between rallies

    // Match overlay.
    platform::GameObject* m_uiObjView = nullptr;
    platform::SpriteRenderer* m_playerScoTxt = nullptr;
    platform::SpriteRenderer* m_aiScoTxt = nullptr;
    platform::SpriteRenderer* m_gameLvTxt1 = nullptr;   ///< match number, units
    platform::SpriteRenderer* m_gameLvTxt10 = nullptr;  ///< match number, tens (or the only digit)
    platform::Transform* m_leagueBg = nullptr;
    platform::SpriteRenderer* m_leagueTxt1 = nullptr;
    platform::SpriteRenderer* m_leagueTxt2 = nullptr;
    platform::SpriteRenderer* m_leagueTxt3 = nullptr;
    platform::SpriteRenderer* m_leagueTxt4 = nullptr;
    platform::SpriteRenderer* m_leagueTxt5 = nullptr;
    platform::Transform* m_LeftBtn1 = nullptr;
    platform::GameObject* m_tapToStartBtn = nullptr;

    /// The live match view (the one made last), for the screens, the console and the bot; the
    /// ball, the characters and their hands hold the match that spawned them instead.
    /// Decided: the deciding point passed and the match was not continued (a second chance).
    bool matchDecided() const { return m_matchDecided; }
    static MainGameView* get();

    /// Who hears what the match tells the screens around it (the menu); `owner` is the object the
    /// listener lives on, so a destroyed one is never called.
    void setListener(MatchListener* listener, platform::Object* owner);
    MatchListener* listener() const { return m_listenerOwner.get() ? m_listener : nullptr; }

    /// The court, the ball and the characters report here (see RallyEvents.h). A report waits for
    /// the next rule step (contacts: the one right after their physics step; the timers' reports:
    /// the next step); one made between frames is applied at once.
    void report(rally::Event event);
    /// The rule step, once per fixed step after the physics step and its contacts: every report in
    /// the order it came, turned into the rally's rules. Every way a rally can end is here.
    void applyRules();
    /// The rule step runs after the physics world's own step and before anything that watches the
    /// state a step leaves (the match statistics).
    static constexpr int kRuleStepOrder = 50;

    /// Creates the effect at `path` under the effect container at world position `at`, scale 1,
    /// and removes it after `life` seconds (never when `life` is 0 or less). nullptr when the path
    /// names nothing.
    platform::GameObject* spawnEffect(const char* path, platform::Vec3 at, float life);

    // Operations for other screens and the scene.
    void initGameView();
    void startGameView();
    void addBall();
    void addPlayer();
    void addAi();
    bool canPlay() const;
    void downBall(platform::Transform* ball);
    void smashWin();
    void saveGame();
    void clickPause();
    void TapToStart(bool start);
    void onTouchEnter();
    void onTouchMove() {}
    void onTouchClick() {}
    void onTouchExit() {}

    // Steps.
    void removeAllChild(platform::Transform* container);
    void flushScore();
    /// The board's match number (within the rank) and rank letter, from the ladder as it stands.
    void flushLadder();
    void changeUi(char c, platform::SpriteRenderer* renderer);
    void playStartEff();
    void playEf();
    void startAni();
    void startGameViewPri();
    void endGame(bool isWin);
    void nextRound();
    void doSmashWin();
    void IsAdCatch();
    void readyAd() {}
    void setBtnTp(bool) {}
    void showSuperView() {}

    /// Coins the result screen offers: a cup match's m_moneyVal either way, else the league
    /// value for a win and half of it (truncated) for a loss.
    int resultCoins(bool isWin) const;

    /// The ball path for ball number n (1-based): "Prefab/Game/ball_01" ... "Prefab/Game/ball_28".
    static std::string ballPath(int n);
    /// Opponent model for a roster index: k mod 30, with 0 read as 30.
    static int aiModel(int k);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onDestroy() override;
    const platform::MethodTable& methods() const override;

private:
    void applyOne(rally::Event& event);
    std::vector<rally::Event> m_events;
    std::uint64_t m_ruleHook = 0;
    MatchListener* m_listener = nullptr;
    platform::Ref<platform::Object> m_listenerOwner;

    void scoreRally(bool playerScores, bool crowdSound);
    void actOnAnswer(int answer);
    void setUp();
    void crossFadeOb(const char* state);
    void hidePause();
    bool pauseShown() const;
    /// From the deciding point until the match is set up again or continued: there is nothing
    /// left to pause, and the back key belongs to the result screen.
    bool m_matchDecided = false;
    /// The pause button's entry, home read once (quick restarts replay it mid-slide).
    SlideIn m_pauseBtnSlide;
    void emptyContainers();
    void cameraHome();
    void cameraTargetBall();
    void downBallCurrent();  // console form of downBall: the ball in play
};
