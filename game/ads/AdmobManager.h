// The one object that talks to the advertising SDK for the whole game: it starts the SDK, keeps a
// banner at the bottom of the screen (renewed every 90 s), preloads an interstitial, a rewarded
// and a rewarded-interstitial advert, holds the unit identifiers and builds the ad requests. The
// rewarding screens load their own rewarded adverts with `reward_ad_unit_id` and
// `CreateAdRequest()` (see AdLoaderView.h for their flow).
//
// Unit identifiers: with `isTestMode` the SDK's test identifiers; otherwise the settings
// "ads.unit.<format>" (Android) and "ads.unit.ios.<format>" (iOS, kept but never read), formats
// banner, interstitial, rewarded, rewarded_interstitial, app_open. None is built into the game.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/sdk/ads/MobileAds.h"

class AdmobManager : public platform::Component {
public:
    using AdEvent = platform::ads::Event<>;

    /// The live manager (the first one made); a later one removes itself.
    static inline platform::Ref<AdmobManager> instance;
    /// The single keyword every request carries.
    static constexpr const char* kRequestKeyword = "arcade-volleyball";

    bool isTestMode = true;  ///< set by the scene; this build has no production identifiers of its own
    std::string banner_ad_unit_id, interstitial_ad_unit_id, reward_ad_unit_id, reward_interstitial_ad_unit_id,
        app_open_ad_unit_id;
    std::string ios_banner_ad_unit_id, ios_interstitial_ad_unit_id, ios_reward_ad_unit_id,
        ios_reward_interstitial_ad_unit_id, ios_app_open_ad_unit_id;

    std::shared_ptr<platform::ads::BannerView> bannerView;
    std::shared_ptr<platform::ads::InterstitialAd> interstitialAd;
    std::shared_ptr<platform::ads::RewardedAd> rewardedAd;
    std::shared_ptr<platform::ads::RewardedInterstitialAd> rewardedInterstitialAd;
    std::shared_ptr<platform::ads::AppOpenAd> appOpenAd;
    std::chrono::system_clock::time_point appOpenExpireTime{};  ///< never set

    // Lists the scene connects to (OnUserEarnedRewardEvent is never raised).
    AdEvent OnAdLoadedEvent, OnAdFailedToLoadEvent, OnAdOpeningEvent, OnAdFailedToShowEvent, OnUserEarnedRewardEvent,
        OnAdClosedEvent;
    /// Subscribers may come and go; nothing raises it.
    static inline AdEvent OnRewardedShown;

    bool isInitialized = false;
    double NextTime = 0;      ///< game time of the next banner renewal
    float IntervalTime = 90;  ///< seconds between banner renewals
    bool RequestForShowAds = false;
    int adtype = -1;  ///< the advert wanted: 1-5 rewarded, 7 interstitial
    bool SuccessfulAdLoad = false;
    bool bannerDestroyed = false;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;

    platform::ads::AdRequest CreateAdRequest() const;
    void LoadAds();

    void RequestBannerAd();
    void LoadBanner() { RequestBannerAd(); }
    void ReloadBanner();
    /// Destroys the banner and loads a new one 2 s (device time) later; `isLoad` is not used.
    void DestroyBanner(bool isLoad);
    void DestroyBannerAd();

    void RequestAndLoadInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();

    void RequestAndLoadRewardedAd();
    void RewardAds() { RequestAndLoadRewardedAd(); }
    void ShowRewardedAd();

    void RequestAndLoadRewardedInterstitialAd();
    void RewardInterstitial() { RequestAndLoadRewardedInterstitialAd(); }
    void ShowRewardedInterstitialAd();

    bool IsAppOpenAdAvailable() const;
    void ShowAppOpenAd();
    void RequestAndLoadAppOpenAd();
    void DestroyAppOpenAd();
    void OnAppStateChanged(platform::ads::AppState state);

    // Show on demand (for the scene's buttons).
    void ShowRewardAds();
    void ShowRewardAdsGem();
    void ShowDoubleRewardAds(int type);
    void ShowInterstitialAds();

    // Reactions the scene may connect to the event lists.
    void AddLoaded();
    void AddFailedLoad() { RequestForShowAds = false; }
    void AddStarted() {}
    void AddClosed() {}
    void AddFailedShow() {}

    void OpenAdInspector();
    /// Writes the line now and once more at the next frame.
    void PrintStatus(const std::string& message);
    void LoadUmpScene() {}

    /// "<sentence> (currency: <code>, value: <value>" as the paid events write it.
    static std::string paidLine(const char* sentence, const platform::ads::AdValue& value);

    const platform::MethodTable& methods() const override;

private:
    void fillUnitIds();
    /// Runs `fn` at the next frame, if this manager is still alive then.
    void nextFrame(std::function<void()> fn);
    template <class Ad>
    void connectFullScreen(Ad& ad, const char* sentence, bool reportsFailedShow);

    platform::ads::Event<platform::ads::AppState>::Id appStateListener_ = 0;
    bool listening_ = false;
};
