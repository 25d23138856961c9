/*
 * Brings up the advertising SDK once, then loads adverts and passes their callbacks on through the
 * manager's event lists. Control runs from awake, which settles the single instance, to start,
 * which fills the unit identifiers and initializes the SDK; its completion callback opens the way
 * for LoadAds and the timed banner renewal. A loaded full-screen advert is stored in its member
 * before OnAdLoadedEvent is raised, so a listener can show it at once. On-demand showing rests on
 * two shared fields, RequestForShowAds and adtype, which the request methods write and AddLoaded
 * reads. SDK callbacks hold a Ref to the manager and test it before touching members.
 */
#include "game/ads/AdmobManager.h"

#include "platform/core/Automation.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

using platform::Log;
using platform::strCat;
namespace ads = platform::ads;

namespace {

// The platform part carries its own trailing dot, so an empty one leaves no gap: "" with the
// rewarded format reads "ads.unit.rewarded", while "ios." reads "ads.unit.ios.rewarded".
std::string unitSetting(const char* platformPart, ads::AdFormat format) {
    return platform::Settings::get(strCat("ads.unit.", platformPart, ads::formatName(format)));
}

}  // namespace

// Keeps the first manager and removes the whole game object of a later one, not just this
// component. The survivor must outlive scene changes because the adverts and the SDK listener hang
// on it.
void AdmobManager::awake() {
    if (instance && instance.get() != this) {
        platform::destroy(&gameObject());
        return;
    }
    instance = this;
    platform::dontDestroyOnLoad(&gameObject());
    // The flag is static, so the automation entry is added once per process even if a new manager
    // takes over later. The lambda reads `instance` at each call instead of capturing this object,
    // so it follows such a change.
    static bool announced = false;
    if (!announced) {
        announced = true;
        platform::Automation::addInstance("AdmobManager",
                                          [] { return static_cast<platform::Exposed*>(instance.get()); });
    }
}

// The order matters here: identifiers are filled before initialization because LoadAds, run from
// its callback, passes them to the SDK. `isTestMode` therefore has to be set before this runs; a
// later change is not picked up.
void AdmobManager::start() {
    // Keeps a duplicate that awake has marked for destruction from initializing the SDK or
    // registering a listener.
    if (instance.get() != this) return;
    NextTime = platform::Time::time();
    fillUnitIds();
    // Set before initialization so that advert callbacks arrive on the main thread, where the
    // handlers may touch components and raise scene events.
    ads::MobileAds::setRaiseAdEventsOnMainThread(true);
    ads::MobileAds::setRequestConfiguration({{"SIMULATOR"}});
    platform::Ref<AdmobManager> self(this);
    ads::MobileAds::initialize([self](const ads::InitializationStatus&) {
        Log::info("Ads Initialization complete.");
        if (!self) return;
        // `isInitialized` is set one frame after the SDK answers, just before the first loads, so
        // fixedUpdate cannot renew a banner that was never requested.
        self->nextFrame([self] {
            self->isInitialized = true;
            self->LoadAds();
        });
    });
    // The notifier is not owned by this manager, so the returned id is kept for onDestroy to
    // remove the listener.
    appStateListener_ = ads::AppStateEventNotifier::appStateChanged().add([self](ads::AppState state) {
        if (self) self->OnAppStateChanged(state);
    });
    listening_ = true;
}

void AdmobManager::onDestroy() {
    // A duplicate manager never registered and still holds the default id 0, so `listening_`
    // decides whether there is anything to remove.
    if (listening_) ads::AppStateEventNotifier::appStateChanged().remove(appStateListener_);
    listening_ = false;
}

// Fills both platform sets with the same rule. In test mode the platform part is ignored, so each
// iOS field gets the same identifier as its counterpart.
void AdmobManager::fillUnitIds() {
    auto pick = [this](ads::AdFormat f, const char* platformPart) {
        return isTestMode ? ads::testUnitId(f) : unitSetting(platformPart, f);
    };
    banner_ad_unit_id = pick(ads::AdFormat::Banner, "");
    interstitial_ad_unit_id = pick(ads::AdFormat::Interstitial, "");
    reward_ad_unit_id = pick(ads::AdFormat::Rewarded, "");
    reward_interstitial_ad_unit_id = pick(ads::AdFormat::RewardedInterstitial, "");
    app_open_ad_unit_id = pick(ads::AdFormat::AppOpen, "");
    ios_banner_ad_unit_id = pick(ads::AdFormat::Banner, "ios.");
    ios_interstitial_ad_unit_id = pick(ads::AdFormat::Interstitial, "ios.");
    ios_reward_ad_unit_id = pick(ads::AdFormat::Rewarded, "ios.");
    ios_reward_interstitial_ad_unit_id = pick(ads::AdFormat::RewardedInterstitial, "ios.");
    ios_app_open_ad_unit_id = pick(ads::AdFormat::AppOpen, "ios.");
}

// The routine body is called once per step and keeps `first` between calls: the first call only
// asks to be resumed next frame, the second runs `fn` and ends the routine. The lambda is mutable
// because it changes that flag.
void AdmobManager::nextFrame(std::function<void()> fn) {
    startRoutine([fn = std::move(fn), first = true]() mutable {
        if (first) {
            first = false;
            return platform::RoutineStep::nextFrame();
        }
        fn();
        return platform::RoutineStep::done();
    });
}

void AdmobManager::fixedUpdate() {
    if (!isInitialized) return;
    const double now = platform::Time::time();
    if (now > NextTime) {
        // The next renewal counts from now, not from the missed deadline, so a long stall causes
        // one renewal and no burst. With the 90 s interval, a check passing at 100.5 s sets the
        // next deadline to 190.5 s.
        NextTime = now + IntervalTime;
        ReloadBanner();
    }
}

ads::AdRequest AdmobManager::CreateAdRequest() const { return ads::AdRequest{}.addKeyword(kRequestKeyword); }

void AdmobManager::LoadAds() {
    RequestBannerAd();
    RequestAndLoadInterstitialAd();
    RequestAndLoadRewardedAd();
    RequestAndLoadRewardedInterstitialAd();
}

std::string AdmobManager::paidLine(const char* sentence, const ads::AdValue& value) {
    return strCat(sentence, " (currency: ", value.currencyCode, ", value: ", value.value);
}

// ---- banner --------------------------------------------------------------------------------

void AdmobManager::RequestBannerAd() {
    if (bannerView) bannerView->destroy();
    bannerView = std::make_shared<ads::BannerView>(banner_ad_unit_id, ads::AdSize::banner(), ads::AdPosition::Bottom);
    platform::Ref<AdmobManager> self(this);
    bannerView->onBannerAdLoaded.add([self] {
        if (self) self->OnAdLoadedEvent();
    });
    bannerView->onBannerAdLoadFailed.add([self](const ads::AdError&) {
        if (self) self->OnAdFailedToLoadEvent();
    });
    bannerView->onAdFullScreenContentOpened.add([self] {
        if (self) self->OnAdOpeningEvent();
    });
    bannerView->onAdFullScreenContentClosed.add([self] {
        if (self) self->OnAdClosedEvent();
    });
    bannerView->onAdPaid.add([](const ads::AdValue& v) { Log::info(paidLine("Banner ad received a paid event.", v)); });
    // Loading comes last, once the handlers are attached, so that no result can arrive unheard.
    bannerView->loadAd(CreateAdRequest());
}

// An existing banner goes through the delayed replacement; without one there is nothing to take
// down and the request is made at once.
void AdmobManager::ReloadBanner() {
    if (bannerView) DestroyBanner(false);
    else RequestBannerAd();
}

void AdmobManager::DestroyBanner(bool) {
    if (!bannerView) return;
    bannerDestroyed = true;
    bannerView->destroy();
    // The wait is unscaled, so a paused or slowed game does not hold it up. `bannerView` stays
    // non-null meanwhile and is replaced only when LoadBanner runs.
    startRoutine([first = true, this]() mutable {
        if (first) {
            first = false;
            return platform::RoutineStep::waitUnscaled(2.0);
        }
        LoadBanner();
        return platform::RoutineStep::done();
    });
}

// Leaves `bannerView` non-null, so the next ReloadBanner, including the timed one, still takes the
// DestroyBanner path and requests a new banner after its wait.
void AdmobManager::DestroyBannerAd() {
    if (bannerView) bannerView->destroy();
    bannerDestroyed = true;
}

// ---- full-screen adverts -------------------------------------------------------------------

template <class Ad>
void AdmobManager::connectFullScreen(Ad& ad, const char* sentence, bool reportsFailedShow) {
    platform::Ref<AdmobManager> self(this);
    ad.onAdFullScreenContentOpened.add([self] {
        if (self) self->OnAdOpeningEvent();
    });
    ad.onAdFullScreenContentClosed.add([self] {
        if (self) self->OnAdClosedEvent();
    });
    if (reportsFailedShow)
        ad.onAdFullScreenContentFailed.add([self](const ads::AdError&) {
            if (self) self->OnAdFailedToShowEvent();
        });
    ad.onAdPaid.add([sentence](const ads::AdValue& v) { Log::info(paidLine(sentence, v)); });
}

// Drops the current interstitial before loading, so ShowInterstitialAd does nothing until the new
// one arrives. A failed load is only logged and leaves the member null.
void AdmobManager::RequestAndLoadInterstitialAd() {
    DestroyInterstitialAd();
    platform::Ref<AdmobManager> self(this);
    ads::InterstitialAd::load(interstitial_ad_unit_id, CreateAdRequest(),
                              [self](std::shared_ptr<ads::InterstitialAd> ad, std::optional<ads::AdError> error) {
                                  if (error || !ad) {
                                      Log::info("Interstitial ad failed to load.");
                                      return;
                                  }
                                  if (!self) return;
                                  self->interstitialAd = ad;
                                  self->OnAdLoadedEvent();
                                  self->connectFullScreen(*ad, "Interstitial ad received a paid event.", false);
                              });
}

void AdmobManager::ShowInterstitialAd() {
    if (interstitialAd && interstitialAd->canShowAd()) interstitialAd->show();
}

void AdmobManager::DestroyInterstitialAd() {
    if (interstitialAd) interstitialAd->destroy();
    interstitialAd = nullptr;
}

// Unlike the interstitial request, this keeps the previous advert until a new one has loaded;
// after a failed load `rewardedAd` is unchanged.
void AdmobManager::RequestAndLoadRewardedAd() {
    platform::Ref<AdmobManager> self(this);
    ads::RewardedAd::load(reward_ad_unit_id, CreateAdRequest(),
                          [self](std::shared_ptr<ads::RewardedAd> ad, std::optional<ads::AdError> error) {
                              if (error || !ad) {
                                  Log::info("Rewarded ad failed to load.");
                                  return;
                              }
                              if (!self) return;
                              self->rewardedAd = ad;
                              self->SuccessfulAdLoad = true;
                              self->OnAdLoadedEvent();
                              self->connectFullScreen(*ad, "Rewarded ad received a paid event.", true);
                          });
}

void AdmobManager::ShowRewardedAd() {
    if (!rewardedAd) {
        SuccessfulAdLoad = false;
        return;
    }
    platform::Ref<AdmobManager> self(this);
    rewardedAd->show([self](const ads::Reward&) {
        if (!self) return;
        // Earning the reward ends the on-demand request, so a later loaded event does not make
        // AddLoaded show another advert.
        self->RequestForShowAds = false;
        self->SuccessfulAdLoad = true;
    });
}

void AdmobManager::RequestAndLoadRewardedInterstitialAd() {
    platform::Ref<AdmobManager> self(this);
    ads::RewardedInterstitialAd::load(
        reward_interstitial_ad_unit_id, CreateAdRequest(),
        [self](std::shared_ptr<ads::RewardedInterstitialAd> ad, std::optional<ads::AdError> error) {
            if (error || !ad) {
                Log::info("Rewarded interstitial ad failed to load.");
                return;
            }
            if (!self) return;
            self->rewardedInterstitialAd = ad;
            self->OnAdLoadedEvent();
            self->connectFullScreen(*ad, "Rewarded interstitial ad received a paid event.", true);
        });
}

void AdmobManager::ShowRewardedInterstitialAd() {
    if (rewardedInterstitialAd) rewardedInterstitialAd->show([](const ads::Reward&) {});
}

// ---- app open ------------------------------------------------------------------------------

bool AdmobManager::IsAppOpenAdAvailable() const {
    return appOpenAd && appOpenAd->canShowAd() && std::chrono::system_clock::now() < appOpenExpireTime;
}

void AdmobManager::ShowAppOpenAd() {
    if (IsAppOpenAdAvailable()) appOpenAd->show();
}

void AdmobManager::RequestAndLoadAppOpenAd() { DestroyAppOpenAd(); }

void AdmobManager::DestroyAppOpenAd() {
    if (appOpenAd) appOpenAd->destroy();
    appOpenAd = nullptr;
}

// The check is put off to the next frame after the state change; a move to the background queues
// the same step, which then does nothing.
void AdmobManager::OnAppStateChanged(ads::AppState state) {
    nextFrame([this, state] {
        if (state == ads::AppState::Foreground) ShowAppOpenAd();
    });
}

// ---- show on demand ------------------------------------------------------------------------

void AdmobManager::ShowRewardAds() { ShowDoubleRewardAds(1); }
void AdmobManager::ShowRewardAdsGem() { ShowDoubleRewardAds(2); }

// The type and the flag are set before loading so that AddLoaded, if the scene connects it to
// OnAdLoadedEvent, finds them ready. ShowRewardAdsGem, for example, stores 2, and the loaded
// advert then goes to ShowRewardedAd.
void AdmobManager::ShowDoubleRewardAds(int type) {
    adtype = type;
    RequestForShowAds = true;
    RequestAndLoadRewardedAd();
}

void AdmobManager::ShowInterstitialAds() {
    adtype = 7;
    RequestForShowAds = true;
    RequestAndLoadInterstitialAd();
}

// The loaded event does not say which format arrived, so `adtype` picks the advert to show. Values
// outside 1-5 and 7, such as the initial -1, show nothing.
void AdmobManager::AddLoaded() {
    if (!RequestForShowAds) return;
    if (adtype >= 1 && adtype <= 5) ShowRewardedAd();
    else if (adtype == 7) ShowInterstitialAd();
}

// ---- inspector and status ------------------------------------------------------------------

void AdmobManager::OpenAdInspector() {
    PrintStatus("Opening Ad inspector.");
    platform::Ref<AdmobManager> self(this);
    ads::MobileAds::openAdInspector([self](std::optional<ads::AdError> error) {
        // PrintStatus starts a routine on this manager, so the callback must not reach it once the
        // manager is gone.
        if (!self) return;
        if (error) self->PrintStatus("Ad inspector failed to open with error: " + error->toString());
        else self->PrintStatus("Ad inspector opened successfully.");
    });
}

void AdmobManager::PrintStatus(const std::string& message) {
    Log::info(message);
    nextFrame([message] { Log::info(message); });
}

// The table is built on the first call and shared by all instances, with the component's own table
// as its base. Its strings are separate from the C++ names, so renaming a method does not change
// the name it is listed under.
const platform::MethodTable& AdmobManager::methods() const {
    static const platform::MethodTable table(
        Component::methods(),
        {
            platform::method("LoadAds", &AdmobManager::LoadAds),
            platform::method("RequestBannerAd", &AdmobManager::RequestBannerAd),
            platform::method("LoadBanner", &AdmobManager::LoadBanner),
            platform::method("ReloadBanner", &AdmobManager::ReloadBanner),
            platform::method("DestroyBanner", &AdmobManager::DestroyBanner),
            platform::method("DestroyBannerAd", &AdmobManager::DestroyBannerAd),
            platform::method("RequestAndLoadInterstitialAd", &AdmobManager::RequestAndLoadInterstitialAd),
            platform::method("ShowInterstitialAd", &AdmobManager::ShowInterstitialAd),
            platform::method("DestroyInterstitialAd", &AdmobManager::DestroyInterstitialAd),
            platform::method("RequestAndLoadRewardedAd", &AdmobManager::RequestAndLoadRewardedAd),
            platform::method("RewardAds", &AdmobManager::RewardAds),
            platform::method("ShowRewardedAd", &AdmobManager::ShowRewardedAd),
            platform::method("RequestAndLoadRewardedInterstitialAd",
                             &AdmobManager::RequestAndLoadRewardedInterstitialAd),
            platform::method("RewardInterstitial", &AdmobManager::RewardInterstitial),
            platform::method("ShowRewardedInterstitialAd", &AdmobManager::ShowRewardedInterstitialAd),
            platform::method("IsAppOpenAdAvailable", &AdmobManager::IsAppOpenAdAvailable),
            platform::method("ShowAppOpenAd", &AdmobManager::ShowAppOpenAd),
            platform::method("RequestAndLoadAppOpenAd", &AdmobManager::RequestAndLoadAppOpenAd),
            platform::method("DestroyAppOpenAd", &AdmobManager::DestroyAppOpenAd),
            platform::method("ShowRewardAds", &AdmobManager::ShowRewardAds),
            platform::method("ShowRewardAdsGem", &AdmobManager::ShowRewardAdsGem),
            platform::method("ShowDoubleRewardAds", &AdmobManager::ShowDoubleRewardAds),
            platform::method("ShowInterstitialAds", &AdmobManager::ShowInterstitialAds),
            platform::method("AddLoaded", &AdmobManager::AddLoaded),
            platform::method("AddFailedLoad", &AdmobManager::AddFailedLoad),
            platform::method("AddStarted", &AdmobManager::AddStarted),
            platform::method("AddClosed", &AdmobManager::AddClosed),
            platform::method("AddFailedShow", &AdmobManager::AddFailedShow),
            platform::method("OpenAdInspector", &AdmobManager::OpenAdInspector),
            platform::method("PrintStatus", &AdmobManager::PrintStatus),
            platform::method("LoadUmpScene", &AdmobManager::LoadUmpScene),
        });
    return table;
}
