#include "game/economy/ShopView.h"

#include "game/ads/AndroidControl.h"
#include "game/match/MainGameView.h"
#include "game/match/rg_CameraOrbit.h"
#include "game/resources/ResourcesLoad.h"
#include "game/shell/BackKey.h"
#include "game/shell/GameManager.h"
#include "game/widgets/ScrollViewListener.h"
#include "game/widgets/ScrollViewListener2.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace {

bool owned(const std::vector<int>& flags, int ind) {
    return ind >= 0 && ind < static_cast<int>(flags.size()) && flags[static_cast<std::size_t>(ind)] == 1;
}

void setShown(platform::GameObject* go, bool shown) {
    if (go) go->setActive(shown);
}

/// The preview object of a tab, if the scene gave one: taken out of the scene and forgotten.
void clearPreview(platform::Ref<platform::GameObject>& obj) {
    if (platform::GameObject* go = obj.get()) {
        go->transform().setParent(nullptr);
        platform::destroy(go);
    }
    obj = nullptr;
}

/// The advert overlay is up (loading, playing or saying there is none): the keys are its.
bool advertShown() {
    AdLoaderView* loader = AdLoaderView::instance.get();
    return loader && loader->shown();
}

}  // namespace

bool ShopView::ownsRole(int ind) {
    const UserInfo* user = GameManager::Instance().m_UserInfo;
    return user && owned(user->m_roleInfos, ind);
}

bool ShopView::ownsBall(int ind) {
    const UserInfo* user = GameManager::Instance().m_UserInfo;
    return user && owned(user->m_ballInfos, ind);
}

// ---- creation -----------------------------------------------------------------------------

void ShopView::awake() {
    ViewBase<ShopView>::awake();
    // One callback per list class: the shop's replaces any earlier one. A shop that is gone is
    // never called.
    platform::Ref<ShopView> self(this);
    ScrollViewListener2::OnPageChange = [self](int page) {
        if (ShopView* shop = self.get()) shop->showRoleInd(page);
    };
    // ScrollViewListener carries the balls and ScrollViewListener2 the characters; mixed up, a
    // page of one list would be tried on as an item of the other.
    ScrollViewListener::OnPageChange = [self](int page) {
        if (ShopView* shop = self.get()) shop->showBallInd(page);
    };
}

void ShopView::onDestroy() {
    // The lists may outlive this shop in a test or a relaunch; they then tell nobody.
    ScrollViewListener2::OnPageChange = nullptr;
    ScrollViewListener::OnPageChange = nullptr;
}

// ---- opening and tabs ---------------------------------------------------------------------

void ShopView::ShowView() {
    gameObject().setActive(true);
    UserInfo* user = GameManager::Instance().m_UserInfo;
    // The lists open on what the player uses: a list left on another page (its first page after a
    // launch) would otherwise hand the player that page's item as their selection.
    if (user && m_playerScroll && m_playerScroll->CurIndex != user->m_roleInd)
        m_playerScroll->SetCurIndex(user->m_roleInd);
    if (user && m_ballScroll && m_ballScroll->CurIndex != user->m_ballInd) m_ballScroll->SetCurIndex(user->m_ballInd);
    // reflushTp writes these indexes back into UserInfo when the item is owned, so they are taken
    // from the lists only after both have been lined up.
    if (m_playerScroll) m_roleInd = m_playerScroll->CurIndex;
    if (m_ballScroll) m_ballInd = m_ballScroll->CurIndex;

    tell(m_PublicView, "PublicView", "setShowTp", 1);
    // Returns at once if the character tab was already open, so the refresh below is called on its
    // own.
    showInd(0);
    reflushTp();
    if (user) {
        // What closing falls back to. Taken anew at each opening; a buy or an equip moves them on.
        m_selectBallInd = user->m_ballInd;
        m_selectPlayerInd = user->m_roleInd;
    }
    playEf();
}

void ShopView::playEf() {
    tell(m_PublicView, "PublicView", "playEf");
    platform::Transform* buttons[] = {m_LeftBtn1, m_LeftBtn2, m_LeftBtn3};
    for (int i = 0; i < 3; ++i) m_slides[i].play(buttons[i], -200, 0.6f);
}

void ShopView::showInd(int tab) {
    if (tab == m_topInd) return;
    // Set before reflushTp, which picks the tab to refresh by it.
    m_topInd = tab;
    rg_CameraOrbit* cam = camera();
    if (tab == 1) {
        if (m_ballScroll) m_ballInd = m_ballScroll->CurIndex;
        reflushTp();
        setShown(m_ballBg, true);
        setShown(m_roleBg, false);
        setTabPictures(kRoleTabOff, kBallTabOn);
        if (cam) cam->ShowShopBall();
    } else {
        if (m_playerScroll) m_roleInd = m_playerScroll->CurIndex;
        reflushTp();
        setShown(m_ballBg, false);
        setShown(m_roleBg, true);
        setTabPictures(kRoleTabOn, kBallTabOff);
        if (cam) cam->ShowShopPlayer();
    }
}

// A missing image is passed over, and a picture that does not load leaves the old one in place.
void ShopView::setTabPictures(const char* role, const char* ball) {
    for (auto [img, path] : {std::pair{m_topImg1, role}, std::pair{m_topImg2, ball}})
        if (img)
            if (auto sprite = ResourcesLoad::Load<platform::Sprite>(path)) img->setSprite(std::move(sprite));
}

// ---- refresh ------------------------------------------------------------------------------

void ShopView::reflushTp() {
    UserInfo* user = GameManager::Instance().m_UserInfo;
    if (m_topInd == 1) {
        // All three buttons go off first and just one comes back, so two can't show together. The
        // equip button stays off: the lines below put an owned ball into use as soon as its page
        // is shown.
        setShown(m_ballAdBtn, false);
        setShown(m_ballEqpBtn, false);
        setShown(m_ballUsingBtn, false);
        if (ownsBall(m_ballInd)) {
            if (user) user->m_ballInd = m_ballInd;
            setShown(m_ballUsingBtn, true);
        } else {
            setShown(m_ballAdBtn, true);
        }
        clearPreview(m_ballObj);
    } else if (m_topInd == 0) {
        setShown(m_roleBuyBtn, false);
        setShown(m_roleEqpBtn, false);
        setShown(m_roleUsingBtn, false);
        if (ownsRole(m_roleInd)) {
            if (user) user->m_roleInd = m_roleInd;
            setShown(m_roleUsingBtn, true);
        } else {
            setShown(m_roleBuyBtn, true);
            // The price is asked of GameManager for the page shown, and clickBuyRole asks it
            // again, so the text and the charge come from one place.
            if (m_roleBuyTxt) m_roleBuyTxt->setText(std::to_string(GameManager::Instance().getRoleCost(m_roleInd)));
        }
        clearPreview(m_roleObj);
    }
    refreshLocks();
}

void ShopView::refreshLocks() {
    // Lock i belongs to item i. A lock past the end of the owned flags stays shown, since such an
    // index counts as not owned.
    for (std::size_t i = 0; i < m_roleLocks.size(); ++i) setShown(m_roleLocks[i], !ownsRole(static_cast<int>(i)));
    for (std::size_t i = 0; i < m_ballLocks.size(); ++i) setShown(m_ballLocks[i], !ownsBall(static_cast<int>(i)));
}

// ---- browsing -----------------------------------------------------------------------------

void ShopView::showRoleInd(int page) {
    if (page < 0 || page >= UserInfo::kRoles) {
        platform::Log::error(platform::strCat("ShopView: no character ", page));
        return;
    }
    m_roleInd = page;
    // A turn that lands after the shop was left changes nothing the player uses: leaving has put
    // the selection back, and the next opening starts from it.
    if (!gameObject().activeInHierarchy()) return;
    // Sets the buttons for the new page and writes the index only when the item is owned; the
    // write below covers the try-on of one that is not.
    reflushTp();
    // Tried on at once, owned or not: the court behind the shop shows the selection.
    if (UserInfo* user = GameManager::Instance().m_UserInfo) user->m_roleInd = page;
    tell(m_mainMenu, "MainMenuView", "reflushRole");
}

void ShopView::showBallInd(int page) {
    if (page < 0 || page >= UserInfo::kBalls) {
        platform::Log::error(platform::strCat("ShopView: no ball ", page));
        return;
    }
    m_ballInd = page;
    // As with characters, a late turn moves m_ballInd alone.
    if (!gameObject().activeInHierarchy()) return;
    reflushTp();
    if (UserInfo* user = GameManager::Instance().m_UserInfo) user->m_ballInd = page;
    tell(m_mainMenu, "MainMenuView", "reflushBall");
}

void ShopView::update() {
    // Left and right (the player's own keys for them, and a gamepad's) turn the open tab's list as
    // a drag would; the back key leaves the shop. While the advert overlay is up both belong to it.
    if (advertShown()) return;
    const platform::Input& input = platform::Input::get();
    if (input.getActionDown(platform::Action::Left)) turnPage(-1);
    if (input.getActionDown(platform::Action::Right)) turnPage(+1);
    if (BackKey::take()) clickClose();
}

void ShopView::lateUpdate() {
    // After the lists' moves of this frame, before the frame is drawn.
    if (m_listHalfWidth <= 0) return;
    // Just the open tab's items are switched. Without a list half width, the test above leaves the
    // items as they are.
    if (m_topInd == 0 && m_playerScroll && m_playerScroll->content)
        showPagesInWindow(m_roleItems, &m_playerScroll->content->transform());
    if (m_topInd == 1 && m_ballScroll && m_ballScroll->content)
        showPagesInWindow(m_ballItems, &m_ballScroll->content->transform());
}

void ShopView::showPagesInWindow(const std::vector<platform::GameObject*>& items, const platform::Transform* row) {
    const float rowX = row->localPosition().x;
    for (platform::GameObject* item : items) {
        if (!item) continue;
        const platform::UiRect* rect = item->getComponent<platform::UiRect>();
        const float halfWidth = rect ? rect->size().x / 2 : 0;
        const float x = rowX + item->transform().localPosition().x;
        // With a list half width of 300, an item 200 wide centred at -350 reaches to -250 and
        // shows; centred at 400 it starts at 300 and stays hidden.
        const bool seen = x + halfWidth > -m_listHalfWidth && x - halfWidth < m_listHalfWidth;
        // Switched on a change alone, as this runs every frame.
        if (item->activeSelf() != seen) item->setActive(seen);
    }
}

void ShopView::turnPage(int step) {
    // A drag towards smaller x brings the next page in, towards larger x the one before.
    const MoveDirection dir = step > 0 ? MoveDirection::Left : MoveDirection::Right;
    // canMove is the list's own gate: a key press while it is false is dropped, not kept for
    // later.
    if (m_topInd == 1 && m_ballScroll && m_ballScroll->canMove) {
        m_ballScroll->direction = dir;
        m_ballScroll->MoveToNext();
    } else if (m_topInd == 0 && m_playerScroll && m_playerScroll->canMove) {
        m_playerScroll->direction = dir;
        m_playerScroll->MoveToNext();
    }
}

// ---- buying and choosing ------------------------------------------------------------------

void ShopView::clickBuyRole() {
    UserInfo* user = GameManager::Instance().m_UserInfo;
    if (!user || m_roleInd < 0 || m_roleInd >= UserInfo::kRoles) return;
    // An owned character costs nothing: asked first, so a second buy never charges.
    if (ownsRole(m_roleInd)) return;
    GameManager& game = GameManager::Instance();
    // The charge comes first: when it is refused, no flag or selection has been changed yet, so
    // there is nothing to undo.
    if (!game.addCoins(-game.getRoleCost(m_roleInd))) return;  // the top bar shows its tip
    AndroidControl::Instance().CallAndroidUseToolsFunc("UseTools", platform::strCat(kBuyRoleEvent, m_roleInd));
    // Before reflushTp, which reads this flag to show the in-use button instead of the price.
    user->m_roleInfos[static_cast<std::size_t>(m_roleInd)] = 1;
    user->m_roleInd = m_roleInd;
    reflushTp();
    tell(m_mainMenu, "MainMenuView", "reflushRole");
    storeOwned();
    m_selectPlayerInd = user->m_roleInd;
}

void ShopView::clickBuyBall() {
    if (ownsBall(m_ballInd)) return;
    // The ball is remembered for the advert's end: turning to another page meanwhile changes
    // m_ballInd, not which ball is unlocked.
    m_adBallInd = m_ballInd;
    m_adFlow.Start(RewardedAdFlow::kKindA);
}

void ShopView::unlockBall() {
    UserInfo* user = GameManager::Instance().m_UserInfo;
    const int ind = m_adBallInd;
    if (!user || ind < 0 || ind >= UserInfo::kBalls) return;
    // Not a watched video for the missions: the ball is what the advert paid.
    user->m_ballInfos[static_cast<std::size_t>(ind)] = 1;
    user->m_ballInd = ind;
    reflushTp();
    tell(m_mainMenu, "MainMenuView", "reflushBall");
    storeOwned();
    m_selectBallInd = ind;
}

void ShopView::clickEqpRole() {
    UserInfo* user = GameManager::Instance().m_UserInfo;
    // Unowned characters are turned away, so the store and the fallback below get one the player
    // has.
    if (!user || !ownsRole(m_roleInd)) return;
    user->m_roleInd = m_roleInd;
    reflushTp();
    tell(m_mainMenu, "MainMenuView", "reflushRole");
    storeOwned();
    m_selectPlayerInd = m_roleInd;
}

void ShopView::clickEqpBall() {
    UserInfo* user = GameManager::Instance().m_UserInfo;
    if (!user || !ownsBall(m_ballInd)) return;
    user->m_ballInd = m_ballInd;
    reflushTp();
    tell(m_mainMenu, "MainMenuView", "reflushBall");
    storeOwned();
    // The fallback follows the equip, so closing on an unowned ball later returns to this one.
    m_selectBallInd = m_ballInd;
}

// ---- leaving ------------------------------------------------------------------------------

void ShopView::clickClose() {
    if (rg_CameraOrbit* cam = camera()) cam->ShowInit();
    // Hidden before the selections are put back: a list turn landing after this point moves
    // m_roleInd or m_ballInd alone and can't undo the restore.
    gameObject().setActive(false);
    tell(m_mainMenu, "MainMenuView", "showView");
    UserInfo* user = GameManager::Instance().m_UserInfo;
    // Asks about the page the list stands on. Opened with ball 2 and left on unowned ball 4,
    // UserInfo goes back to 2; an owned page has been written by reflushTp already.
    if (user && !ownsBall(m_ballInd)) {
        user->m_ballInd = m_selectBallInd;
        tell(m_mainMenu, "MainMenuView", "reflushBall");
    }
    if (user && !ownsRole(m_roleInd)) {
        user->m_roleInd = m_selectPlayerInd;
        tell(m_mainMenu, "MainMenuView", "reflushRole");
    }
    tell(m_PublicView, "PublicView", "setShowTp", 0);
    tell(m_mainMenu, "MainMenuView", "reflushTp");
}

void ShopView::putBackTriedOn() {
    UserInfo* user = GameManager::Instance().m_UserInfo;
    // While the shop is closed the fallbacks may be from an earlier opening, so nothing is
    // replaced.
    if (!user || !gameObject().activeInHierarchy()) return;
    // Works on what UserInfo holds, not on the list page, and tells the menu nothing, as
    // storeOwned puts the try-on back right after.
    if (!ownsBall(user->m_ballInd)) user->m_ballInd = m_selectBallInd;
    if (!ownsRole(user->m_roleInd)) user->m_roleInd = m_selectPlayerInd;
}

void ShopView::storeOwned() {
    UserInfo* user = GameManager::Instance().m_UserInfo;
    if (!user) return;
    // An item only tried on is not the player's: the record keeps the last owned one in its
    // place, and the court goes on showing what is browsed.
    const int role = user->m_roleInd, ball = user->m_ballInd;
    putBackTriedOn();
    // Has to stay between the swap and the restore. If a character is bought while unowned ball 4
    // is tried on over ball 2, this runs with ball 2 in UserInfo, and ball 4 returns afterwards.
    GameManager::Instance().OnPause();
    user->m_roleInd = role;
    user->m_ballInd = ball;
}

// ---- links --------------------------------------------------------------------------------

rg_CameraOrbit* ShopView::camera() const {
    MainGameView* match = MainGameView::get();
    return match ? match->m_rg_CameraOrbit : nullptr;
}

// Unlike ScreenLinks::call, this does not look first whether the operation exists: a failed call
// is logged as an error each time, a missing screen once per class and operation.
void ShopView::tell(platform::Component* screen, const char* cls, const char* op, int arg) {
    if (!screen) {
        platform::Log::once(platform::LogLevel::Info, platform::strCat("shop.", cls, ".", op),
                            platform::strCat("ShopView: no ", cls, " for ", op, "; skipped"));
        return;
    }
    platform::CallResult r;
    // Zero is a real argument, as in setShowTp with 0 on closing; a negative arg means the
    // operation is called without one.
    if (arg >= 0) {
        const platform::Value args[] = {static_cast<std::int64_t>(arg)};
        r = screen->call(op, args);
    } else {
        r = screen->call(op);
    }
    if (!r.ok) platform::Log::error(platform::strCat("ShopView: ", cls, ".", op, ": ", r.error));
}

// ---- the advert ---------------------------------------------------------------------------

void ShopView::ShowAds(int type) { m_adFlow.ShowAds(type); }
// The advert operations pass straight to this shop's own flow, so they act on the request started
// by clickBuyBall.
void ShopView::ShowCurrentRewardAd(int adType) { m_adFlow.ShowCurrentRewardAd(adType); }
void ShopView::GetAdStatus(bool status, const std::string& type, int adType) {
    m_adFlow.GetAdStatus(status, type, adType);
}

const platform::MethodTable& ShopView::methods() const {
    // Built once, on first use. Helpers left out of it, such as storeOwned and putBackTriedOn,
    // can't be called by name through this table.
    static const platform::MethodTable table(
        Component::methods(), {
                                  platform::method("ShowView", &ShopView::ShowView),
                                  platform::method("showInd", &ShopView::showInd),
                                  platform::method("showRoleInd", &ShopView::showRoleInd),
                                  platform::method("showBallInd", &ShopView::showBallInd),
                                  platform::method("clickBuyRole", &ShopView::clickBuyRole),
                                  platform::method("clickBuyBall", &ShopView::clickBuyBall),
                                  platform::method("clickEqpRole", &ShopView::clickEqpRole),
                                  platform::method("clickEqpBall", &ShopView::clickEqpBall),
                                  platform::method("clickClose", &ShopView::clickClose),
                                  platform::method("reflushTp", &ShopView::reflushTp),
                                  platform::method("playEf", &ShopView::playEf),
                                  platform::method("clickRoleTab", &ShopView::clickRoleTab),
                                  platform::method("clickBallTab", &ShopView::clickBallTab),
                                  platform::method("ShowAds", &ShopView::ShowAds),
                                  platform::method("ShowCurrentRewardAd", &ShopView::ShowCurrentRewardAd),
                                  platform::method("GetAdStatus", &ShopView::GetAdStatus),
                              });
    return table;
}
