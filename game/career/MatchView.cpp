/*
 * Shows one cup's page at a time and leads the player into the cup by one of three ways: a bought
 * ticket, a cup in progress or a watched video. showInd is the centre: showing the view, turning a
 * page and a change of balance all end there, and it stores the page in m_ind and picks the one
 * button to show. The click handlers work from m_ind and meet in enterCup, which hides this page
 * and passes the cup and its price to the cup screen. The balance event and the page callback are
 * shared with the rest of the program, so both are released in onDestroy.
 */
#include "game/career/MatchView.h"

#include "game/ads/AndroidControl.h"
#include "game/career/CourtCover.h"
#include "game/career/MainMenuView.h"
#include "game/career/MatchCupView.h"
#include "game/career/MatchManager.h"
#include "game/career/PublicView.h"
#include "game/resources/ResourcesLoad.h"
#include "game/shell/EventsMgr.h"
#include "game/shell/GameEvents.h"
#include "game/shell/GameManager.h"
#include "game/widgets/ScrollViewListener3.h"
#include "game/widgets/UiUtil.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace {

void report(const char* event) { AndroidControl::Instance().CallAndroidUseToolsFunc("UseTools", event); }

// Accepts null, so a button that was not wired up is simply skipped.
void show(platform::GameObject* go, bool shown) {
    if (go) go->setActive(shown);
}

// The bound comes from the price table, so an index that passes may be used on m_costs.
bool validCup(int ind) { return ind >= 0 && ind < static_cast<int>(MatchView::m_costs.size()); }

/// The rising "+coins" over the flight's start, in the prize's gold.
constexpr platform::Color kPrizeGold{1.0f, 0.80f, 0.25f, 1};

}  // namespace

void MatchView::awake() {
    ViewBase<MatchView>::awake();
    Engine::EventsMgr::Instance().AttachEvent(GameEvents::kDiamondReflush,
                                              Engine::CommonEvent::bind(this, &MatchView::onBalance));
    // Remembers that the handler was attached, so onDestroy does not try to detach one that awake
    // never registered.
    listening_ = true;
}

void MatchView::onBalance(std::any) {
    // A hidden page needs no update, since showView lays it out again when it next appears.
    if (gameObject().activeInHierarchy()) showInd(m_ind);
}

void MatchView::start() {
    // Every page the player turns to lays out its cup; a list left behind by a destroyed view
    // calls nothing.
    platform::Ref<MatchView> self(this);
    // There is a single callback for the whole program, so the view started last receives the page
    // changes.
    ScrollViewListener3::OnPageChange = [self](int page) {
        if (MatchView* view = self.get()) view->showInd(page);
    };
}

void MatchView::onEnable() { CourtCover::set(*this, true); }

void MatchView::onDisable() { CourtCover::set(*this, false); }

void MatchView::onDestroy() {
    if (listening_) {
        listening_ = false;
        // The handler is detached by binding the same object and method again, not through a
        // stored handle, so this pair must match the one in awake.
        auto& bus = Engine::EventsMgr::Instance();
        // A relaunch forgets the bus before the scene goes: nothing is left to detach then.
        if (bus.handlerCount(GameEvents::kDiamondReflush) > 0)
            bus.DetachEvent(GameEvents::kDiamondReflush, Engine::CommonEvent::bind(this, &MatchView::onBalance));
    }
    // Only its own callback is dropped; a newer view may have installed one already.
    if (ScrollViewListener3::OnPageChange && MatchView::Instance() == this) ScrollViewListener3::OnPageChange = nullptr;
}

// Hiding the page does not bring the menu back, because enterCup also hides it on the way to the
// cup screen; clickBack shows the menu itself.
void MatchView::setShown(bool shown) {
    gameObject().setActive(shown);
    MainMenuView* menu = MainMenuView::get();
    if (shown && menu) menu->hideView();
    if (PublicView* bar = menu ? menu->m_PublicView : nullptr) bar->setShowTp(shown ? 1 : 0);
}

// The page comes back on the cup last stored in m_ind. It is activated before its buttons are laid
// out.
void MatchView::showView() {
    setShown(true);
    showInd(m_ind);
}

void MatchView::showViewEff(int val) {
    showView();
    if (val > 0) moveMoney(val);
}

void MatchView::moveMoney(int val) {
    // This point is the start of the flight only when m_moneyImg or its UiRect is missing.
    platform::Vec2 from{640, 360};
    if (m_moneyImg)
        if (auto* rect = m_moneyImg->gameObject().getComponent<platform::UiRect>()) from = rect->canvasPosition();
    MainMenuView* menu = MainMenuView::get();
    // With a top bar the amount is handed over to it, and this method adds nothing itself;
    // crediting here as well would risk paying the player twice.
    if (PublicView* bar = menu ? menu->m_PublicView : nullptr) {
        bar->moveMoney(val, {from.x, from.y, 0});
    } else {
        // No counter to fly to: the coins are still the player's.
        GameManager::Instance().addCoins(val);
        GameManager::Instance().OnPause();
    }
    UiUtil::Instance().ShowText(&transform(), from + platform::Vec2{0, 40}, platform::strCat("+", val), kPrizeGold, 44);
}

void MatchView::showInd(int ind) {
    // All three buttons are hidden before anything is decided, so at most one is visible
    // afterwards and a page without a cup shows none.
    show(m_buyBtn ? &m_buyBtn->gameObject() : nullptr, false);
    show(m_playBtn, false);
    show(m_adBtn, false);
    // Stored before the range test, so m_ind can hold a number that is no cup. The click handlers
    // therefore check it again before using it as an index.
    m_ind = ind;
    if (!validCup(ind)) {
        platform::Log::once(platform::LogLevel::Warning, platform::strCat("MatchView.page", ind),
                            platform::strCat("MatchView: no cup ", ind));
        return;
    }
    const int price = m_costs[static_cast<std::size_t>(ind)];
    if (m_costTxt) m_costTxt->setText(std::to_string(price));
    // The price goes in as a negative amount, as it does in clickMatch. The answer only chooses
    // the button; the payment is decided again at the click.
    const bool payable = GameManager::Instance().enableCoins(-price);
    const bool running = MatchManager::Instance().inProgress(ind);
    auto buy = [&](const char* picture) {
        if (!m_buyBtn) return;
        // If the picture cannot be loaded the button keeps its old one, but it is still shown.
        if (auto sprite = ResourcesLoad::Load<platform::Sprite>(picture)) m_buyBtn->setSprite(std::move(sprite));
        m_buyBtn->gameObject().setActive(true);
    };
    // A running cup comes first, because its ticket is already paid whatever the balance. With 250
    // coins, cup 0 (300) offers the advert, while cup 1 (700) shows the buy button with the
    // out-of-reach picture.
    if (running) show(m_playBtn, true);
    else if (payable) buy(kPayable);
    else if (ind == 0) show(m_adBtn, true);
    else buy(kOutOfReach);
}

// Needs m_ind to be a real cup, since it indexes m_costs unchecked. Each caller sees to that:
// clickMatch through validCup, clickPlayMatch through inProgress, and onAdReward by setting 0.
void MatchView::enterCup() {
    setShown(false);
    if (!m_MatchCupView) {
        platform::Log::error("MatchView: no cup screen to open");
        return;
    }
    // Both values are set before showView, so the cup screen has its cup and ticket price when it
    // opens.
    m_MatchCupView->m_matchInd = m_ind;
    m_MatchCupView->m_moneyVal = m_costs[static_cast<std::size_t>(m_ind)];
    m_MatchCupView->showView();
}

void MatchView::clickMatch() {
    if (!validCup(m_ind)) return;
    // A cup in progress is continued, never bought again.
    if (MatchManager::Instance().inProgress(m_ind)) {
        platform::Log::info(platform::strCat("MatchView: cup ", m_ind, " is in progress; no ticket is sold"));
        return;
    }
    // Too few coins: the top bar shows its tip and nothing else happens.
    if (!GameManager::Instance().addCoins(-m_costs[static_cast<std::size_t>(m_ind)])) return;
    report("金币-买门票");
    enterCup();
}

void MatchView::clickPlayMatch() {
    // inProgress is also false for a number that is no cup, so no separate range test is needed.
    // No coins are taken on this path.
    if (!MatchManager::Instance().inProgress(m_ind)) return;
    report("继续杯赛");
    enterCup();
}

// Only starts the advert; entering the cup waits for the flow to call onAdReward.
void MatchView::clickAdMatch() {
    if (m_ind != 0) return;
    m_adFlow.Start(RewardedAdFlow::kKindA);
}

void MatchView::onAdReward(int kind) {
    if (kind != RewardedAdFlow::kKindA) return;
    GameManager::countMission(2, 1);
    // The video pays the way in to cup 0, exactly as a bought ticket does.
    m_ind = 0;
    enterCup();
}

void MatchView::clickBack() {
    setShown(false);
    if (MainMenuView* menu = MainMenuView::get()) menu->showView();
}

// m_ind is not changed here: it follows when the list reports the new page through OnPageChange,
// which runs showInd. clickNext works the same way.
void MatchView::clickPrev() {
    if (m_scrol) m_scrol->SetCurIndex(m_scrol->CurIndex - 1);
}

void MatchView::clickNext() {
    if (m_scrol) m_scrol->SetCurIndex(m_scrol->CurIndex + 1);
}

// These three only pass their arguments to m_adFlow, which holds the state of the advert; they are
// members so that the method table can list them.
void MatchView::ShowAds(int type) { m_adFlow.ShowAds(type); }
void MatchView::ShowCurrentRewardAd(int adType) { m_adFlow.ShowCurrentRewardAd(adType); }
void MatchView::GetAdStatus(bool status, const std::string& type, int adType) {
    m_adFlow.GetAdStatus(status, type, adType);
}

const platform::MethodTable& MatchView::methods() const {
    static const platform::MethodTable table(
        Component::methods(), {
                                  platform::method("showView", &MatchView::showView),
                                  platform::method("showInd", &MatchView::showInd),
                                  platform::method("showViewEff", &MatchView::showViewEff),
                                  platform::method("moveMoney", &MatchView::moveMoney),
                                  platform::method("clickMatch", &MatchView::clickMatch),
                                  platform::method("clickPlayMatch", &MatchView::clickPlayMatch),
                                  platform::method("clickAdMatch", &MatchView::clickAdMatch),
                                  platform::method("clickBack", &MatchView::clickBack),
                                  platform::method("clickPrev", &MatchView::clickPrev),
                                  platform::method("clickNext", &MatchView::clickNext),
                                  platform::method("ShowAds", &MatchView::ShowAds),
                                  platform::method("ShowCurrentRewardAd", &MatchView::ShowCurrentRewardAd),
                                  platform::method("GetAdStatus", &MatchView::GetAdStatus),
                              });
    return table;
}
