// The advertising SDK the game talks to: initialisation, request configuration, the banner, the
// full-screen formats (interstitial, rewarded, rewarded interstitial, app open) with their load,
// show and paid events, and the ad inspector. On a phone these calls would reach the vendor's
// SDK; here a simulated network serves them (AdNetwork.h), so every call and event behaves as the
// game expects without a network.
//
// Everything runs on the main thread: loads and shows answer later, from an engine hook, on
// device (unscaled) time, never inside the call that asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::ads {

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
inline constexpr int kFormatCount = 5;
/// "banner", "interstitial", "rewarded", "rewarded_interstitial", "app_open".
const char* formatName(AdFormat format);
/// The simulator's published test unit identifier of a format: always filled, never paid.
std::string testUnitId(AdFormat format);

struct AdError {
    enum Code {
        Internal = 0,
        InvalidRequest = 1,
        Network = 2,
        NoFill = 3,
        AlreadyShown = 4,
        AnotherShowing = 5,
        NotReady = 6
    };
    int code = Internal;
    std::string message;
    std::string toString() const;
};

struct AdRequest {
    std::vector<std::string> keywords;
    AdRequest& addKeyword(std::string word) {
        keywords.push_back(std::move(word));
        return *this;
    }
};

struct Reward {
    std::string type;
    double amount = 0;
};

/// What an impression earned, as the network reports it (value in millionths of the currency).
struct AdValue {
    enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
    std::string currencyCode;
    std::int64_t value = 0;
    Precision precision = Precision::Unknown;
};

struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
};

struct InitializationStatus {
    /// Adapter name → ready.
    std::map<std::string, bool> adapters;
};

/// A list of listeners; each listener is called in the order added, and one that throws is
/// logged without stopping the others.
template <class... A>
class Event {
public:
    using Listener = std::function<void(A...)>;
    using Id = std::uint64_t;
    Id add(Listener fn) {
        listeners_.emplace_back(++seq_, std::move(fn));
        return seq_;
    }
    void remove(Id id) {
        std::erase_if(listeners_, [id](const auto& e) { return e.first == id; });
    }
    void clear() { listeners_.clear(); }
    std::size_t size() const { return listeners_.size(); }
    void operator()(A... args) const {
        auto copy = listeners_;  // listeners may add or remove listeners
        for (auto& entry : copy) guardedCall([&] { entry.second(args...); });
    }

private:
    std::vector<std::pair<Id, Listener>> listeners_;
    Id seq_ = 0;
};

/// Runs `fn`, logging (not passing on) what it throws: game code never sees an SDK exception.
void guardedCall(const std::function<void()>& fn);

class MobileAds {
public:
    using InitCallback = std::function<void(const InitializationStatus&)>;
    /// Starts the SDK; the completion comes after a short device-time delay (never, on a network
    /// that does not answer). Calling it again answers again.
    static void initialize(InitCallback onComplete);
    static bool isInitialized();
    static void setRequestConfiguration(const RequestConfiguration& configuration);
    static RequestConfiguration requestConfiguration();
    /// Kept for the game's set-up call; events always arrive on the main thread here.
    static void setRaiseAdEventsOnMainThread(bool on);
    /// Opens the inspector; `onClosed` gets an error when it cannot open (SDK not initialised).
    static void openAdInspector(std::function<void(std::optional<AdError>)> onClosed);
};

class AdNetwork;

/// What the full-screen formats share: the unit, whether it can be shown, and the events.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;
    AdFormat format() const { return format_; }
    const std::string& adUnitId() const { return unitId_; }
    /// Loaded, not yet shown, not destroyed.
    bool canShowAd() const { return !shown_ && !destroyed_; }
    /// Releases the advert; a shown one is taken off the screen without further events.
    void destroy();
    bool destroyed() const { return destroyed_; }

    Event<> onAdFullScreenContentOpened;
    Event<> onAdFullScreenContentClosed;
    Event<const AdError&> onAdFullScreenContentFailed;
    Event<const AdValue&> onAdPaid;
    Event<> onAdImpressionRecorded;
    Event<> onAdClicked;

protected:
    FullScreenAd(AdFormat format, std::string unitId) : format_(format), unitId_(std::move(unitId)) {}
    void showFullScreen(std::function<void(const Reward&)> onReward);

private:
    friend class AdNetwork;
    AdFormat format_;
    std::string unitId_;
    bool shown_ = false;
    bool destroyed_ = false;
};

template <class T>
using LoadCallback = std::function<void(std::shared_ptr<T> ad, std::optional<AdError> error)>;

class InterstitialAd : public FullScreenAd {
public:
    /// Answers later with the advert, or with an error and no advert.
    static void load(const std::string& unitId, const AdRequest& request, LoadCallback<InterstitialAd> onLoaded);
    void show() { showFullScreen({}); }
    explicit InterstitialAd(std::string unitId) : FullScreenAd(AdFormat::Interstitial, std::move(unitId)) {}
};

class RewardedAd : public FullScreenAd {
public:
    static void load(const std::string& unitId, const AdRequest& request, LoadCallback<RewardedAd> onLoaded);
    /// `onReward` is called when the player has earned the reward (the advert played to its end).
    void show(std::function<void(const Reward&)> onReward) { showFullScreen(std::move(onReward)); }
    Reward getRewardItem() const { return {"coins", 10}; }
    explicit RewardedAd(std::string unitId) : FullScreenAd(AdFormat::Rewarded, std::move(unitId)) {}
};

class RewardedInterstitialAd : public FullScreenAd {
public:
    static void load(const std::string& unitId, const AdRequest& request,
                     LoadCallback<RewardedInterstitialAd> onLoaded);
    void show(std::function<void(const Reward&)> onReward) { showFullScreen(std::move(onReward)); }
    Reward getRewardItem() const { return {"coins", 10}; }
    explicit RewardedInterstitialAd(std::string unitId)
        : FullScreenAd(AdFormat::RewardedInterstitial, std::move(unitId)) {}
};

class AppOpenAd : public FullScreenAd {
public:
    static void load(const std::string& unitId, const AdRequest& request, LoadCallback<AppOpenAd> onLoaded);
    void show() { showFullScreen({}); }
    explicit AppOpenAd(std::string unitId) : FullScreenAd(AdFormat::AppOpen, std::move(unitId)) {}
};

struct AdSize {
    int width = 320, height = 50;  ///< device-independent pixels
    static AdSize banner() { return {320, 50}; }
};
enum class AdPosition { Top, Bottom };

/// A banner: a thin strip over every screen while loaded and not hidden. Hold it in a
/// std::shared_ptr (make it with std::make_shared) so the network can answer its loads.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::string unitId, AdSize size, AdPosition position)
        : unitId_(std::move(unitId)), size_(size), position_(position) {}
    ~BannerView() = default;
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void loadAd(const AdRequest& request);
    void show() { hidden_ = false; }
    void hide() { hidden_ = true; }
    void destroy() { destroyed_ = true; }

    const std::string& adUnitId() const { return unitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool loaded() const { return loaded_; }
    bool destroyed() const { return destroyed_; }
    /// On the screen: loaded, shown and not destroyed.
    bool visible() const { return loaded_ && !hidden_ && !destroyed_; }

    Event<> onBannerAdLoaded;
    Event<const AdError&> onBannerAdLoadFailed;
    Event<const AdValue&> onAdPaid;
    Event<> onAdImpressionRecorded;
    Event<> onAdClicked;
    Event<> onAdFullScreenContentOpened;
    Event<> onAdFullScreenContentClosed;

private:
    friend class AdNetwork;
    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false;
    bool hidden_ = false;
    bool destroyed_ = false;
};

enum class AppState { Foreground, Background };

/// The application going to the background and coming back (the window's focus, or the console's
/// `ads foreground` / `ads background`).
class AppStateEventNotifier {
public:
    static Event<AppState>& appStateChanged();
    static void notify(AppState state) { appStateChanged()(state); }
};

}  // namespace platform::ads
