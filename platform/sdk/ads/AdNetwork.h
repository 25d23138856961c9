// The simulated advertising network behind MobileAds.h: one engine service that answers loads,
// plays full-screen adverts and keeps the banner strip on the screen.
//
// Its behaviour is the setting "ads" (the command line's --ads, the console's `ads MODE`), read
// at each request:
//   fill      every load succeeds, every advert shows (the default)
//   nofill    loads fail with a no-fill error
//   failshow  loads succeed, showing fails with the failed-to-show event
//   double    as fill, but a rewarded advert reports its reward twice
//   silent    nothing answers: no load, initialisation or inspector completion ever arrives
//
// Timing is device (unscaled) time, so a paused game (time scale 0) still gets its answers:
// loads and initialisation answer after kAnswerDelay, a shown full-screen advert plays for
// kPlaySeconds with a countdown. The reward is earned when the countdown ends, and the advert
// then closes itself; the close control ends it early, with no reward. While it plays, a
// full-screen overlay canvas (above every game canvas) takes all pointer input; headless the
// same happens on the virtual clock and the console can close it (`ads close`).
//
// Unit identifiers: an empty one fails the load (invalid request) in every mode but silent.
//
// Console: `ads MODE`, `ads close`, `ads foreground|background`; `dump ads` (see dumpJson).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/sdk/ads/MobileAds.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace platform::ads {

enum class NetworkMode { Fill, NoFill, FailShow, Double, Silent };
std::optional<NetworkMode> parseMode(std::string_view word);
const char* modeName(NetworkMode mode);

/// The close control on the full-screen placeholder (`press AdOverlay.clickClose`).
class AdOverlay : public Component {
public:
    void clickClose();
    const MethodTable& methods() const override;
};

class AdNetwork {
public:
    static constexpr double kAnswerDelay = 0.5;      ///< device seconds until a load or init answers
    static constexpr double kPlaySeconds = 5.0;      ///< device seconds a full-screen advert plays
    static constexpr int kOverlaySortOrder = 30000;  ///< above every game canvas
    static constexpr int kBannerSortOrder = 29000;
    static constexpr float kBannerHeight = 50;  ///< reference pixels of the strip

    explicit AdNetwork(Engine& engine);
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    /// The current engine's network (made on first use), or nullptr without an engine.
    static AdNetwork* get();
    /// The current engine's network if one was made; never makes one.
    static AdNetwork* find();

    /// The setting "ads"; an unknown word is logged once and read as fill.
    NetworkMode mode() const;

    // The SDK's side (MobileAds.cpp calls these).
    void initialize(MobileAds::InitCallback onComplete);
    bool initialized() const { return initialized_; }
    void setRequestConfiguration(RequestConfiguration c) { configuration_ = std::move(c); }
    const RequestConfiguration& requestConfiguration() const { return configuration_; }
    void openInspector(std::function<void(std::optional<AdError>)> onClosed);
    /// Answers a full-screen load: `make` builds the advert on success.
    void loadFullScreen(AdFormat format, const std::string& unitId, const AdRequest& request,
                        std::function<std::shared_ptr<FullScreenAd>()> make,
                        std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)> answer);
    void loadBanner(const std::shared_ptr<BannerView>& banner, const AdRequest& request);
    void show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward);
    void dropShown(const FullScreenAd& ad);

    /// Runs `fn` after `delay` device seconds, from the network's frame hook.
    void post(double delay, std::function<void()> fn);

    // The placeholder.
    bool showing() const { return showing_.has_value(); }
    /// Device seconds left on the countdown (0 when nothing plays).
    double remaining() const;
    /// The player's close control: ends the advert now; no reward unless it had played out.
    void closeShown();
    GameObject* overlayObject() const { return overlay_.get(); }
    GameObject* bannerObject() const { return banner_.get(); }
    bool bannerShown() const;

    /// `dump ads`: {"mode","initialized","testDevices","pending","overlay":{"shown","format",
    /// "remaining","takesInput"},"strip":{"shown","unit"} (the banner on
    /// screen),"<format>":{"requested","filled","failed",
    /// "unanswered","shown","opened","failedToShow","closed","rewards","earned"},"history":[...]}
    std::string dumpJson() const;

    /// What the network did for one format in this run.
    struct Counters {
        int requested = 0, filled = 0, failed = 0, unanswered = 0;
        int shown = 0, opened = 0, failedToShow = 0, closed = 0;
        int rewards = 0;  ///< reward callbacks made (twice per advert in double mode)
        int earned = 0;   ///< adverts that played to the end
    };
    const Counters& counters(AdFormat f) const { return counters_[static_cast<int>(f)]; }

private:
    struct Pending {
        double due;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    struct Showing {
        std::shared_ptr<FullScreenAd> ad;  // kept alive while it plays
        AdFormat format;
        double startedAt;
        bool doubleReward;
        std::function<void(const Reward&)> onReward;
    };
    Counters& count(AdFormat f) { return counters_[static_cast<int>(f)]; }
    void frame();
    void finishShown(bool earned);
    void buildOverlay();
    void updateCountdown();
    void refreshBanner();
    void note(std::string line);
    static void paid(Event<const AdValue&>& event, AdFormat format);

    Engine& engine_;
    Engine::HookId hook_ = 0;
    std::vector<Pending> pending_;
    std::uint64_t seq_ = 0;
    bool initialized_ = false;
    RequestConfiguration configuration_;
    std::array<Counters, kFormatCount> counters_{};
    std::optional<Showing> showing_;
    Ref<GameObject> overlay_;
    Text* countdown_ = nullptr;
    std::vector<std::weak_ptr<BannerView>> banners_;
    Ref<GameObject> banner_;
    std::string bannerUnit_;
    std::deque<std::string> history_;
};

/// Adds the `ads` command and `dump ads` to the console (once; harmless to call again).
void registerAdsAutomation();

}  // namespace platform::ads
