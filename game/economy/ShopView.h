// The shop: 23 characters bought with coins and 28 balls unlocked by a rewarded advert each, in
// two paged lists. There is no preview model of its own: browsing writes the browsed item into
// the player's selection and the idle court behind the shop redraws it, with the camera framing
// the character or the ball. Leaving the shop gives a browsed item the player does not own back
// to the last one they owned.
//
// The shop stands beside the career screens, so it reaches the menu and the top bar by operation
// name through the two fields the scene wires (`m_mainMenu`: showView, reflushTp, reflushRole,
// reflushBall; `m_PublicView`: setShowTp, playEf); the court and its camera lie below it.
#pragma once

#include <string>
#include <vector>

#include "game/ads/AdLoaderView.h"
#include "game/shell/SlideIn.h"
#include "game/shell/ViewBase.h"
#include "platform/core/Object.h"

namespace platform {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace platform

class ScrollViewListener;
class ScrollViewListener2;
class rg_CameraOrbit;

class ShopView : public ViewBase<ShopView> {
public:
    static constexpr const char* kRoleTabOn = "Texture/Ui/shop/new/gmkm_iocn";
    static constexpr const char* kRoleTabOff = "Texture/Ui/shop/new/gmkm_iocn_01";
    static constexpr const char* kBallTabOn = "Texture/Ui/shop/new/gfi_icon";
    static constexpr const char* kBallTabOff = "Texture/Ui/shop/new/gfi_icon_01";
    /// Analytics event of a character bought with coins; the character's index follows it.
    static constexpr const char* kBuyRoleEvent = "金币-买角色";

    int m_topInd = -1;  ///< the open tab: -1 before the first opening, 0 characters, 1 balls
    int m_roleInd = 0;  ///< the character browsed (its page)
    int m_ballInd = 0;  ///< the ball browsed (its page)
    /// The selection to go back to on leaving when the browsed item is not owned.
    int m_selectPlayerInd = 0;
    int m_selectBallInd = 0;

    ScrollViewListener2* m_playerScroll = nullptr;  ///< the character list
    ScrollViewListener* m_ballScroll = nullptr;     ///< the ball list
    platform::GameObject* m_roleBg = nullptr;       ///< the character tab's panel
    platform::GameObject* m_ballBg = nullptr;       ///< the ball tab's panel
    platform::Image* m_topImg1 = nullptr;           ///< the character tab's header picture
    platform::Image* m_topImg2 = nullptr;           ///< the ball tab's header picture

    platform::GameObject* m_roleBuyBtn = nullptr;
    platform::Text* m_roleBuyTxt = nullptr;          ///< the browsed character's price
    platform::GameObject* m_roleUsingBtn = nullptr;  ///< the in-use mark
    platform::GameObject* m_roleEqpBtn = nullptr;
    platform::GameObject* m_ballAdBtn = nullptr;  ///< unlock by advert
    platform::GameObject* m_ballUsingBtn = nullptr;
    platform::GameObject* m_ballEqpBtn = nullptr;
    /// Lock marks on the pages of items not owned yet (one per page, by index; may be empty).
    std::vector<platform::GameObject*> m_roleLocks;
    std::vector<platform::GameObject*> m_ballLocks;
    /// The pages' elements (by index) and half the width of the window they are seen through:
    /// pages wholly outside it are switched off, since each drawn element costs the software
    /// renderer even where the window clips it away. A width of 0 keeps every page on.
    std::vector<platform::GameObject*> m_roleItems;
    std::vector<platform::GameObject*> m_ballItems;
    float m_listHalfWidth = 0;

    /// Optional preview objects of the scene: a refresh removes the one of the open tab.
    platform::Ref<platform::GameObject> m_roleObj;
    platform::Ref<platform::GameObject> m_ballObj;

    platform::Transform* m_LeftBtn1 = nullptr;  ///< side buttons that slide in
    platform::Transform* m_LeftBtn2 = nullptr;
    platform::Transform* m_LeftBtn3 = nullptr;

    platform::Component* m_mainMenu = nullptr;    ///< the main menu, by operation name
    platform::Component* m_PublicView = nullptr;  ///< the top bar, by operation name

    void ShowView();
    void showInd(int tab);
    void showRoleInd(int page);
    void showBallInd(int page);
    void clickBuyRole();
    void clickBuyBall();
    void clickEqpRole();
    void clickEqpBall();
    void clickClose();
    void reflushTp();
    void playEf();
    /// The tab buttons.
    void clickRoleTab() { showInd(0); }
    void clickBallTab() { showInd(1); }

    // The rewarded-advert steps, run by this screen's own flow (kind 8: the browsed ball).
    void ShowAds(int type);
    void ShowCurrentRewardAd(int adType);
    void GetAdStatus(bool status, const std::string& type, int adType);
    int currentAdType() const { return m_adFlow.currentAdType(); }
    bool isCurrentAdRequestCompleted() const { return m_adFlow.isCurrentAdRequestCompleted(); }

    /// While the shop is open, puts the last owned selection back in place of an item only tried
    /// on (the game calls it before its quit save, so quitting never keeps a browsed item).
    void putBackTriedOn();

    /// Whether the profile owns character / ball `ind` (false for an index it has no entry for).
    static bool ownsRole(int ind);
    static bool ownsBall(int ind);

    void awake() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;
    const platform::MethodTable& methods() const override;

private:
    /// The ball asked for by the advert under way: the page can change while it loads.
    int m_adBallInd = 0;
    RewardedAdFlow m_adFlow{[this](int) { unlockBall(); }};
    SlideIn m_slides[3];

    void unlockBall();
    /// Stores the record with the last owned items in place of any only tried on.
    void storeOwned();
    /// Turns the open tab's list one page with a key: +1 the next item, -1 the one before.
    void turnPage(int step);
    /// Calls an operation of a screen wired by name; a missing screen is logged once.
    void tell(platform::Component* screen, const char* cls, const char* op, int arg = -1);
    rg_CameraOrbit* camera() const;
    void setTabPictures(const char* role, const char* ball);
    void refreshLocks();
    /// Switches off the pages of a list that lie wholly outside its window.
    void showPagesInWindow(const std::vector<platform::GameObject*>& items, const platform::Transform* row);
};
