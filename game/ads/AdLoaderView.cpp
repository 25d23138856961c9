/*
 * Loads and shows a rewarded advert under an overlay that blocks the screen, and pays the reward
 * at most once per request. RewardedAdFlow::Start shows the loading panel, asks for an advert and
 * hands the overlay a withdraw callback; the answer then shows the advert or the "none available"
 * panel. Each request has a number, and a late answer whose number is no longer current is
 * dropped. The results pass through GetAdStatus, which pays or reports failure. The flow's state
 * is shared with the callbacks through weak pointers, so the flow may be destroyed while an advert
 * is loading.
 */
#include "game/ads/AdLoaderView.h"

#include <exception>
#include <utility>

#include "game/ads/AdmobManager.h"
#include "game/shell/UiBuild.h"
#include "platform/core/Automation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace ads = platform::ads;
using platform::Log;

// ---- the overlay ---------------------------------------------------------------------------

void AdLoaderView::awake() {
    if (instance && instance.get() != this) return;  // the first overlay stays the one in use
    instance = this;
    // The console name is added once per process, even if the overlay is built again. The lambda
    // reads instance when it is called, so it finds the current overlay.
    static bool announced = false;
    if (!announced) {
        announced = true;
        platform::Automation::addInstance("AdLoaderView",
                                          [] { return static_cast<platform::Exposed*>(instance.get()); });
    }
}

// Builds the whole overlay and leaves it hidden. Both panels stay active under the inactive
// AdView, so a caller must go through one of the two Show methods, which pick a single panel. The
// component is added before the buttons because they need it as their target.
AdLoaderView* AdLoaderView::Build() {
    using namespace game::ui;
    platform::GameObject* root = canvas("AdLoaderCanvas", kSortOrder);
    auto* view = root->addComponent<AdLoaderView>();

    platform::GameObject* adView = fill(*root, "AdView");
    adView->getComponent<platform::UiRect>()->setView("AdLoaderView");
    // The dim layer takes every press, so the screen beneath cannot be tapped twice meanwhile.
    adView->addComponent<platform::Image>()->setColor(platform::Color(0, 0, 0, 0.6f));

    platform::GameObject* loading = node(*adView, "AdLoading", anchor::kCenter, {}, {640, 320});
    loading->addComponent<platform::Image>()->setColor(palette::kPanel);
    text(*loading, "Message", "Loading advert...", 40, palette::kWhite, anchor::kCenter, {0, 50}, {600, 80});
    button(*loading, "Close", *view, &AdLoaderView::CloseAdLoaderView, palette::kCoral, anchor::kCenter, {0, -80},
           {240, 80}, "Close");

    platform::GameObject* none = node(*adView, "NoAdAvailable", anchor::kCenter, {}, {640, 320});
    none->addComponent<platform::Image>()->setColor(palette::kPanel);
    text(*none, "Message", "No advert available right now", 36, palette::kWhite, anchor::kCenter, {0, 60}, {600, 70});
    text(*none, "Hint", "Please try again later", 28, palette::kSky, anchor::kCenter, {0, 10}, {600, 50});
    button(*none, "Ok", *view, &AdLoaderView::CloseAdLoaderView, palette::kSky, anchor::kCenter, {0, -80}, {240, 80},
           "OK");

    view->AdView = adView;
    view->AdLoading = loading;
    view->NoAdAvailable = none;
    adView->setActive(false);
    return view;
}

// Reuses the overlay in place, or builds one and marks it to survive scene loads, so an advert
// asked for in one scene can still report in the next.
AdLoaderView& AdLoaderView::Ensure() {
    if (AdLoaderView* v = instance.get()) return *v;
    AdLoaderView* made = Build();
    platform::dontDestroyOnLoad(&made->gameObject());
    return *made;
}

void AdLoaderView::ShowAdIsLoading() {
    if (AdView) AdView->setActive(true);
    if (AdLoading) AdLoading->setActive(true);
    if (NoAdAvailable) NoAdAvailable->setActive(false);
}

void AdLoaderView::ShowNoAdAvailalbe() {
    if (AdView) AdView->setActive(true);
    if (AdLoading) AdLoading->setActive(false);
    if (NoAdAvailable) NoAdAvailable->setActive(true);
}

// Both panels' buttons and a paid reward end here. The callback is taken out of withdraw_ before
// it runs, so a second close cannot run it again.
void AdLoaderView::CloseAdLoaderView() {
    if (AdView) AdView->setActive(false);
    if (auto withdraw = std::exchange(withdraw_, {})) withdraw();
}

void AdLoaderView::ExitFromTheGame() { gameObject().engine().requestQuit(); }

// The table is built on the first call and extends the base component's, which lets these methods
// be called by name.
const platform::MethodTable& AdLoaderView::methods() const {
    static const platform::MethodTable table(
        Component::methods(), {
                                  platform::method("ShowAdIsLoading", &AdLoaderView::ShowAdIsLoading),
                                  platform::method("ShowNoAdAvailalbe", &AdLoaderView::ShowNoAdAvailalbe),
                                  platform::method("CloseAdLoaderView", &AdLoaderView::CloseAdLoaderView),
                                  platform::method("ExitFromTheGame", &AdLoaderView::ExitFromTheGame),
                              });
    return table;
}

// ---- the flow ------------------------------------------------------------------------------

struct RewardedAdFlow::State : std::enable_shared_from_this<RewardedAdFlow::State> {
    std::shared_ptr<ads::RewardedAd> rewardedAd;
    int currentAdType = 0;
    bool isCurrentAdRequestCompleted = false;
    std::uint64_t request = 0;  // which ShowAds the answers belong to
    bool open = false;          // the current request has neither paid, failed nor been withdrawn
    std::string lastStatus;
    Reward reward;

    // Everything is reset and numbered before load() is called, so even an answer arriving inside
    // that call meets the new request. If request 4 is pending, this one becomes 5, and the answer
    // to 4 is dropped because 4 != 5.
    void ShowAds(int type) {
        currentAdType = type;
        isCurrentAdRequestCompleted = false;
        lastStatus.clear();
        open = true;
        const std::uint64_t mine = ++request;
        AdmobManager* manager = AdmobManager::instance.get();
        if (!manager)
            Log::once(platform::LogLevel::Warning, "reward-flow-no-manager",
                      "Rewarded advert asked for with no AdmobManager: no unit to load from");
        const std::string unit = manager ? manager->reward_ad_unit_id : std::string();
        const ads::AdRequest adRequest = manager ? manager->CreateAdRequest() : ads::AdRequest{};
        std::weak_ptr<State> weak = weak_from_this();
        ads::RewardedAd::load(
            unit, adRequest,
            [weak, mine, type](std::shared_ptr<ads::RewardedAd> ad, std::optional<ads::AdError> error) {
                auto self = weak.lock();
                if (!self) return;
                // A newer tap has replaced this request: its answer is the one that counts.
                if (mine != self->request) return;
                if (!error && ad) {
                    self->rewardedAd = ad;
                    // The handlers go on before the advert is shown, so its opening or failure is
                    // not missed.
                    self->AdEventWatch(ad);
                    self->ShowCurrentRewardAd(type);
                    return;
                }
                self->GetAdStatus(false, "loading_failed", self->currentAdType);
                Log::info("Failed to load add");
            });
    }

    /// The player closed the overlay of request `mine`: nothing of it may show or pay any more.
    void withdraw(std::uint64_t mine) {
        // Does nothing if a newer request has taken over, or if this one has already paid or
        // failed. Closing the "none available" panel therefore leaves lastStatus at the failure.
        if (mine != request || !open) return;
        open = false;
        ++request;  // its answers, still on their way, now belong to no request
        lastStatus = "withdrawn";
        Log::info("Rewarded advert withdrawn: the loading panel was closed before it showed");
    }

    // Ties the advert's events to the request current at this moment, so call it before another
    // ShowAds.
    void AdEventWatch(const std::shared_ptr<ads::RewardedAd>& ad) {
        std::weak_ptr<State> weak = weak_from_this();
        const std::uint64_t mine = request;
        ad->onAdFullScreenContentOpened.add([weak, mine] {
            auto self = weak.lock();
            if (self && mine == self->request) self->GetAdStatus(true, "showing_start", self->currentAdType);
        });
        ad->onAdFullScreenContentFailed.add([weak, mine](const ads::AdError&) {
            auto self = weak.lock();
            if (self && mine == self->request) self->GetAdStatus(false, "loading_success_failed", self->currentAdType);
        });
        // This event is just logged. The player's reward comes from the callback given to show().
        ad->onAdPaid.add([](const ads::AdValue&) { Log::info("Ad event has been called"); });
    }

    void ShowCurrentRewardAd(int adType) {
        if (!rewardedAd || !rewardedAd->canShowAd()) return;  // the overlay stays loading
        std::weak_ptr<State> weak = weak_from_this();
        const std::uint64_t mine = request;
        try {
            rewardedAd->show([weak, adType, mine](const ads::Reward&) {
                auto self = weak.lock();
                // A repeated reward callback for the same request stops here.
                if (!self || self->isCurrentAdRequestCompleted) return;
                if (mine != self->request) {
                    Log::info("Rewarded advert: a reward for a withdrawn or replaced request pays nothing");
                    return;
                }
                // Marked before paying: a reward that fails half-way is still never paid twice.
                self->isCurrentAdRequestCompleted = true;
                self->GetAdStatus(true, "loading_complete", adType);
            });
        } catch (const std::exception&) {
            // A show that throws leaves the overlay as it is.
        }
    }

    // Takes each step of a request by its status name. "showing_start" is merely recorded: the
    // request stays open and the overlay is left as it is.
    void GetAdStatus(bool status, const std::string& type, int adType) {
        lastStatus = type;
        // Cleared before the overlay is closed below. Closing runs the withdraw callback, which
        // would otherwise record a paid request as "withdrawn".
        if (type == "loading_complete" || type == "loading_failed" || type == "loading_success_failed") open = false;
        if (status && type == "loading_complete") {
            if (AdLoaderView* v = AdLoaderView::instance.get()) v->CloseAdLoaderView();
            // A type other than kKindA is paid as kKindB. With no reward function set, the request
            // still completes and pays nothing.
            if (reward) reward(adType == kKindA ? kKindA : kKindB);
            return;
        }
        // Ensure() builds the overlay if need be, so a failure is visible even when ShowAds was
        // called without Start.
        if (type == "loading_failed" || type == "loading_success_failed") AdLoaderView::Ensure().ShowNoAdAvailalbe();
    }
};

RewardedAdFlow::RewardedAdFlow(Reward reward) : state_(std::make_shared<State>()) {
    state_->reward = std::move(reward);
}

void RewardedAdFlow::setReward(Reward reward) { state_->reward = std::move(reward); }

// The loading panel comes first, so a failure reported during ShowAds can replace it. The withdraw
// callback comes last because the request number exists only after ShowAds, and it replaces the
// one from an earlier Start.
void RewardedAdFlow::Start(int kind) {
    AdLoaderView& loader = AdLoaderView::Ensure();
    loader.ShowAdIsLoading();
    ShowAds(kind);
    std::weak_ptr<State> weak = state_;
    loader.setWithdraw([weak, mine = state_->request] {
        if (auto self = weak.lock()) self->withdraw(mine);
    });
}

// Called directly, this starts a request without showing the loading panel or setting a withdraw
// callback; Start does both.
void RewardedAdFlow::ShowAds(int type) { state_->ShowAds(type); }
void RewardedAdFlow::AdEventWatch(const std::shared_ptr<ads::RewardedAd>& ad) { state_->AdEventWatch(ad); }
void RewardedAdFlow::ShowCurrentRewardAd(int adType) { state_->ShowCurrentRewardAd(adType); }
void RewardedAdFlow::GetAdStatus(bool status, const std::string& type, int adType) {
    state_->GetAdStatus(status, type, adType);
}

// Null until a load has succeeded; a new request does not clear it.
std::shared_ptr<ads::RewardedAd> RewardedAdFlow::rewardedAd() const { return state_->rewardedAd; }
int RewardedAdFlow::currentAdType() const { return state_->currentAdType; }
bool RewardedAdFlow::isCurrentAdRequestCompleted() const { return state_->isCurrentAdRequestCompleted; }
// The reference points into the shared state, so its text changes with the next status. Copy it to
// keep a value.
const std::string& RewardedAdFlow::lastStatus() const { return state_->lastStatus; }
