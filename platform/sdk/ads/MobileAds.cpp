/*
 * Forwards the game's advertising calls to the current engine's AdNetwork, which does the work and
 * answers later. Requests go through network(), which logs and gives up when no engine runs, while
 * the two queries quietly return a default. The four full-screen load functions share loadAs,
 * which restores the concrete advert type that the network handles only as FullScreenAd. Showing
 * an advert or loading a banner hands the network a shared reference, so both objects must be
 * owned by a std::shared_ptr.
 */
#include "platform/sdk/ads/MobileAds.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/sdk/ads/AdNetwork.h"

namespace platform::ads {

namespace {

AdNetwork* network(const char* what) {
    AdNetwork* n = AdNetwork::get();
    if (!n) Log::error(strCat("Ads: ", what, " without a running engine; nothing happens"));
    return n;
}

// Format and T must match, since the cast back in the answer is unchecked; it holds because the
// factory here built that same T. The factory copies unitId because it may run after this call has
// returned. Without an engine onLoaded is never called.
template <class T>
void loadAs(AdFormat format, const std::string& unitId, const AdRequest& request, LoadCallback<T> onLoaded) {
    AdNetwork* n = network("load");
    if (!n) return;
    n->loadFullScreen(
        format, unitId, request,
        [unitId] { return std::static_pointer_cast<FullScreenAd>(std::make_shared<T>(unitId)); },
        [onLoaded = std::move(onLoaded)](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
            if (onLoaded) onLoaded(std::static_pointer_cast<T>(ad), std::move(error));
        });
}

}  // namespace

const char* formatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::RewardedInterstitial: return "rewarded_interstitial";
        case AdFormat::AppOpen: return "app_open";
    }
    return "unknown";
}

std::string testUnitId(AdFormat format) { return std::string("sim-test/") + formatName(format); }

std::string AdError::toString() const { return strCat("Code: ", code, ", Message: ", message); }

// An empty fn throws std::bad_function_call, which is logged here like any other failure. The
// catch-all covers thrown values not derived from std::exception.
void guardedCall(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::error(strCat("Ads: a listener threw: ", e.what()));
    } catch (...) {
        Log::error("Ads: a listener threw");
    }
}

void MobileAds::initialize(InitCallback onComplete) {
    if (AdNetwork* n = network("initialize")) n->initialize(std::move(onComplete));
}

bool MobileAds::isInitialized() {
    AdNetwork* n = AdNetwork::get();
    return n && n->initialized();
}

void MobileAds::setRequestConfiguration(const RequestConfiguration& configuration) {
    if (AdNetwork* n = network("setRequestConfiguration")) n->setRequestConfiguration(configuration);
}

RequestConfiguration MobileAds::requestConfiguration() {
    AdNetwork* n = AdNetwork::get();
    return n ? n->requestConfiguration() : RequestConfiguration{};
}

void MobileAds::setRaiseAdEventsOnMainThread(bool) {}

void MobileAds::openAdInspector(std::function<void(std::optional<AdError>)> onClosed) {
    if (AdNetwork* n = network("openAdInspector")) n->openInspector(std::move(onClosed));
}

void FullScreenAd::destroy() {
    if (destroyed_) return;
    // Set before the network is told, so a repeated or nested destroy() returns at once. find() is
    // used because a network that was never made has nothing to take down.
    destroyed_ = true;
    if (AdNetwork* n = AdNetwork::find()) n->dropShown(*this);
}

void FullScreenAd::showFullScreen(std::function<void(const Reward&)> onReward) {
    if (AdNetwork* n = network("show")) n->show(shared_from_this(), std::move(onReward));
}

void InterstitialAd::load(const std::string& unitId, const AdRequest& request, LoadCallback<InterstitialAd> onLoaded) {
    loadAs<InterstitialAd>(AdFormat::Interstitial, unitId, request, std::move(onLoaded));
}

void RewardedAd::load(const std::string& unitId, const AdRequest& request, LoadCallback<RewardedAd> onLoaded) {
    loadAs<RewardedAd>(AdFormat::Rewarded, unitId, request, std::move(onLoaded));
}

void RewardedInterstitialAd::load(const std::string& unitId, const AdRequest& request,
                                  LoadCallback<RewardedInterstitialAd> onLoaded) {
    loadAs<RewardedInterstitialAd>(AdFormat::RewardedInterstitial, unitId, request, std::move(onLoaded));
}

void AppOpenAd::load(const std::string& unitId, const AdRequest& request, LoadCallback<AppOpenAd> onLoaded) {
    loadAs<AppOpenAd>(AdFormat::AppOpen, unitId, request, std::move(onLoaded));
}

void BannerView::loadAd(const AdRequest& request) {
    // lock() yields null for a banner no shared_ptr owns, where shared_from_this() would throw, so
    // the mistake is logged instead.
    auto self = weak_from_this().lock();
    if (!self) {
        Log::error("Ads: a banner must be held by a std::shared_ptr to load; nothing loads");
        return;
    }
    if (AdNetwork* n = network("banner load")) n->loadBanner(self, request);
}

Event<AppState>& AppStateEventNotifier::appStateChanged() {
    // One event for the whole process: listeners outlast an engine until removed.
    static Event<AppState> event;
    return event;
}

}  // namespace platform::ads
