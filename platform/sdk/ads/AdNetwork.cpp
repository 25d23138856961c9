/*
 * Plays an ad network inside the process: it answers load and show requests after a delay and
 * draws test adverts with the game's own UI. Requests queue their answers in pending_, and
 * frame(), hooked to the Update phase, runs those that are due, then moves on the playing advert
 * and the banner strip. The "ads" setting chooses how requests turn out. At most one full-screen
 * advert plays at a time, held in showing_ with overlay_ as its picture. Counters and a short
 * history record the outcomes for the automation dump.
 */
#include "platform/sdk/ads/AdNetwork.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Automation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiView.h"

namespace platform::ads {

namespace {

// Lines kept for the dump; note() drops the oldest beyond this.
constexpr std::size_t kHistory = 32;
const Reward kSimulatedReward{"coins", 10};
/// What one simulated impression pays: 1,000 millionths of a dollar.
constexpr std::int64_t kImpressionValue = 1000;

// Makes a child with a UiRect. Callers pass equal anchors to pin the node to one point of the
// parent, and differing ones to stretch it along the parent.
GameObject* uiNode(GameObject& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
                   Vec2 size) {
    auto* go = GameObject::create(name, &parent.transform());
    auto* rect = go->addComponent<UiRect>();
    rect->setAnchors(anchorMin, anchorMax);
    rect->setPivot(pivot);
    rect->setSize(size);
    rect->setAnchoredPosition(pos);
    return go;
}

Text* label(GameObject& parent, const char* name, const std::string& content, float size, Vec2 at, Vec2 pos, Vec2 box) {
    auto* t = uiNode(parent, name, at, at, {0.5f, 0.5f}, pos, box)->addComponent<Text>();
    t->setText(content);
    t->setFontSize(size);
    t->setAlignment(TextAlign::MiddleCenter);
    // Labels let presses through; otherwise the "X" would catch the press meant for the Close
    // button beneath it.
    t->setRaycastTarget(false);
    return t;
}

// Does nothing to an object that is already gone, and leaves the reference null either way, so
// callers can use it before building anew.
void takeDown(Ref<GameObject>& object) {
    if (GameObject* o = object.get()) {
        o->setActive(false);  // off the canvas list at once: the pointer is free this frame
        destroy(o);
    }
    object = nullptr;
}

}  // namespace

// Knows the exact lower-case words only. modeName() is its inverse, so a new mode needs an entry
// in both.
std::optional<NetworkMode> parseMode(std::string_view word) {
    if (word == "fill") return NetworkMode::Fill;
    if (word == "nofill") return NetworkMode::NoFill;
    if (word == "failshow") return NetworkMode::FailShow;
    if (word == "double") return NetworkMode::Double;
    if (word == "silent") return NetworkMode::Silent;
    return std::nullopt;
}

const char* modeName(NetworkMode mode) {
    switch (mode) {
        case NetworkMode::Fill: return "fill";
        case NetworkMode::NoFill: return "nofill";
        case NetworkMode::FailShow: return "failshow";
        case NetworkMode::Double: return "double";
        case NetworkMode::Silent: return "silent";
    }
    return "fill";
}

// ---- the close control ---------------------------------------------------------------------

void AdOverlay::clickClose() {
    // Goes through the network rather than hiding the overlay itself, so the reward decision, the
    // counters and the closed event stay in one place.
    if (AdNetwork* n = AdNetwork::find()) n->closeShown();
}

const MethodTable& AdOverlay::methods() const {
    // Built once, on the first call, on top of the base table. buildOverlay() names "clickClose"
    // as text for the button, so the two spellings must match.
    static const MethodTable table(Component::methods(), {method("clickClose", &AdOverlay::clickClose)});
    return table;
}

// ---- the service ---------------------------------------------------------------------------

AdNetwork::AdNetwork(Engine& engine) : engine_(engine) {
    // Repeated calls return at once, so every new network may call this.
    registerAdsAutomation();
    // After the components' update, so an answer due this frame is seen by next frame's code.
    hook_ = engine_.addHook(
        Phase::Update, [this] { frame(); }, 1000);
}

// The hook captures this object and must not run after it is gone.
AdNetwork::~AdNetwork() { engine_.removeHook(hook_); }

AdNetwork* AdNetwork::get() {
    Engine* e = Engine::tryCurrent();
    return e ? &e->service<AdNetwork>() : nullptr;
}

AdNetwork* AdNetwork::find() {
    Engine* e = Engine::tryCurrent();
    return e ? e->findService<AdNetwork>() : nullptr;
}

// Reads the setting anew on each call, so a change made in the console counts from the next
// request on. Answers already queued keep the outcome chosen when they were asked for.
NetworkMode AdNetwork::mode() const {
    std::string word = Settings::get("ads", "fill");
    if (auto m = parseMode(word)) return *m;
    // The key contains the word, so a second misspelling is reported separately from the first.
    Log::once(LogLevel::Warning, "ads-mode-" + word,
              strCat("Ads: unknown mode '", word, "' (fill nofill failshow double silent); serving as fill"));
    return NetworkMode::Fill;
}

// Runs `fn` from frame() once `delay` has passed, never inside the caller, even for a delay of 0.
// Unscaled time keeps answers coming while game time is slowed or stopped, and the sequence number
// keeps equal due times in posting order.
void AdNetwork::post(double delay, std::function<void()> fn) {
    pending_.push_back({engine_.clock().unscaledTime + delay, ++seq_, std::move(fn)});
}

void AdNetwork::note(std::string line) {
    history_.push_back(std::move(line));
    while (history_.size() > kHistory) history_.pop_front();
}

void AdNetwork::initialize(MobileAds::InitCallback onComplete) {
    // In silent mode the callback is dropped and initialized_ stays as it was.
    if (mode() == NetworkMode::Silent) {
        note("initialize: unanswered");
        return;
    }
    post(kAnswerDelay, [this, onComplete = std::move(onComplete)] {
        // Set before the callback, so code called from there already finds the network
        // initialized.
        initialized_ = true;
        note("initialize: complete");
        InitializationStatus status;
        status.adapters["simulator"] = true;
        if (onComplete) guardedCall([&] { onComplete(status); });
    });
}

void AdNetwork::openInspector(std::function<void(std::optional<AdError>)> onClosed) {
    if (mode() == NetworkMode::Silent) {
        note("inspector: unanswered");
        return;
    }
    post(kAnswerDelay, [this, onClosed = std::move(onClosed)] {
        std::optional<AdError> error;
        // Tested when the answer is due, not when it was asked for. If initialize() and then
        // openInspector() are called in one frame, both fall due together, the lower sequence
        // number runs first, and the inspector succeeds.
        if (!initialized_) error = AdError{AdError::Internal, "The Mobile Ads SDK is not initialized."};
        note(error ? "inspector: failed" : "inspector: opened and closed");
        if (onClosed) guardedCall([&] { onClosed(error); });
    });
}

void AdNetwork::loadFullScreen(AdFormat format, const std::string& unitId, const AdRequest& request,
                               std::function<std::shared_ptr<FullScreenAd>()> make,
                               std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)> answer) {
    // Each request later adds to exactly one of unanswered, failed or filled; until then it is
    // waiting in pending_.
    ++count(format).requested;
    const NetworkMode m = mode();
    const std::string what = strCat(formatName(format), " load ", unitId.empty() ? "(no unit)" : unitId);
    if (m == NetworkMode::Silent) {
        ++count(format).unanswered;
        note(what + ": unanswered");
        return;
    }
    std::optional<AdError> error;
    // An empty unit id is refused in every mode that answers. The fail-on-show and double-reward
    // modes fill normally here, as they only matter in show().
    if (unitId.empty()) error = AdError{AdError::InvalidRequest, "Invalid request: the ad unit id is empty."};
    else if (m == NetworkMode::NoFill) error = AdError{AdError::NoFill, "No fill."};
    post(kAnswerDelay, [this, format, what, error, make = std::move(make), answer = std::move(answer)] {
        if (error) {
            ++count(format).failed;
            note(what + ": " + error->message);
            if (answer) guardedCall([&] { answer(nullptr, error); });
            return;
        }
        ++count(format).filled;
        note(what + ": filled");
        // The ad object is made only for a filled request, just before it is handed over; a failed
        // one answers with nullptr and the error.
        std::shared_ptr<FullScreenAd> ad = make();
        if (answer) guardedCall([&] { answer(ad, std::nullopt); });
    });
}

void AdNetwork::paid(Event<const AdValue&>& event, AdFormat format) {
    // The value is in millionths, so 1,000 stands for 0.001 dollars.
    event(AdValue{"USD", kImpressionValue, AdValue::Precision::Estimated});
}

void AdNetwork::loadBanner(const std::shared_ptr<BannerView>& banner, const AdRequest& request) {
    ++count(AdFormat::Banner).requested;
    const NetworkMode m = mode();
    const std::string what = "banner load " +
                             (banner->adUnitId().empty() ? std::string("(no unit)") : banner->adUnitId());
    if (m == NetworkMode::Silent) {
        ++count(AdFormat::Banner).unanswered;
        note(what + ": unanswered");
        return;
    }
    std::optional<AdError> error;
    if (banner->adUnitId().empty())
        error = AdError{AdError::InvalidRequest, "Invalid request: the ad unit id is empty."};
    else if (m == NetworkMode::NoFill) error = AdError{AdError::NoFill, "No fill."};
    // Held weakly, so that a queued load does not keep alive a banner the game has let go.
    std::weak_ptr<BannerView> weak = banner;
    post(kAnswerDelay, [this, weak, what, error] {
        auto b = weak.lock();
        // Such a load adds to neither filled nor failed, so a banner's requests can exceed its
        // outcomes.
        if (!b || b->destroyed_) return;  // destroyed while loading: nobody to tell
        if (error) {
            ++count(AdFormat::Banner).failed;
            note(what + ": " + error->message);
            b->onBannerAdLoadFailed(*error);
            return;
        }
        ++count(AdFormat::Banner).filled;
        note(what + ": filled");
        // A banner that loads again is already listed and must not be added twice.
        if (!b->loaded_) banners_.push_back(b);
        b->loaded_ = true;
        // The strip is brought up to date before the events, so handlers find it as it will be
        // drawn.
        refreshBanner();
        b->onBannerAdLoaded();
        b->onAdImpressionRecorded();
        paid(b->onAdPaid, AdFormat::Banner);
    });
}

// Starts the advert or refuses it, and reports either through a queued event, after show() has
// returned. The first matching reason wins: destroyed, already shown, another one playing, then
// the failing mode.
void AdNetwork::show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward) {
    const AdFormat format = ad->format();
    std::optional<AdError> error;
    if (ad->destroyed_) error = AdError{AdError::NotReady, "The ad has been destroyed."};
    else if (ad->shown_) error = AdError{AdError::AlreadyShown, "The ad has already been shown."};
    else if (showing_) error = AdError{AdError::AnotherShowing, "Another full-screen ad is showing."};
    else if (mode() == NetworkMode::FailShow) error = AdError{AdError::Internal, "The ad failed to show."};
    if (error) {
        // A refused show uses the ad up as well: trying the same ad again gives AlreadyShown, even
        // when the first refusal came from another advert playing.
        if (!ad->destroyed_) ad->shown_ = true;
        ++count(format).failedToShow;
        note(strCat(formatName(format), " show: ", error->message));
        // The captured pointer keeps the ad alive until its failure event has run.
        post(0, [ad, error] { ad->onAdFullScreenContentFailed(*error); });
        return;
    }
    ad->shown_ = true;
    ++count(format).shown;
    note(strCat(formatName(format), " show: playing"));
    // Set before buildOverlay(), which reads the format and the remaining time from it. Whether
    // the reward doubles is settled here, so a later mode change does not affect this advert.
    showing_ = Showing{ad, format, engine_.clock().unscaledTime, mode() == NetworkMode::Double, std::move(onReward)};
    buildOverlay();
    post(0, [this, ad, format] {
        // `shown` rises when show() accepts the ad, `opened` only when this queued event runs.
        ++count(format).opened;
        ad->onAdFullScreenContentOpened();
        ad->onAdImpressionRecorded();
        paid(ad->onAdPaid, format);
    });
}

void AdNetwork::dropShown(const FullScreenAd& ad) {
    // Compared by address, so destroying some other ad leaves the playing one alone.
    if (!showing_ || showing_->ad.get() != &ad) return;
    note(strCat(formatName(ad.format()), " destroyed while playing"));
    // Ends the playback without a reward, a closed event or a change to the counters.
    showing_.reset();
    takeDown(overlay_);
    countdown_ = nullptr;
}

double AdNetwork::remaining() const {
    if (!showing_) return 0;
    // Never below 0, so a late frame still reads as exactly played out; 0 is also the answer when
    // nothing is playing.
    return std::max(0.0, kPlaySeconds - (engine_.clock().unscaledTime - showing_->startedAt));
}

void AdNetwork::closeShown() {
    if (!showing_) return;
    // Closing earns the reward only once the full time has run; before that the advert still
    // counts as closed, but not as earned.
    const bool playedOut = remaining() <= 0;
    if (!playedOut) note(strCat(formatName(showing_->format), " closed early: no reward"));
    finishShown(playedOut);
}

// Needs a playing advert: showing_ is read without a test, so callers check it first.
void AdNetwork::finishShown(bool earned) {
    // The state is moved out and cleared before any callback runs. A reward or closed handler can
    // therefore show the next advert at once: it is not refused as AnotherShowing, and its new
    // overlay is not taken down by this call.
    Showing s = std::move(*showing_);
    showing_.reset();
    takeDown(overlay_);
    countdown_ = nullptr;
    Counters& c = count(s.format);
    if (earned) {
        ++c.earned;
        note(strCat(formatName(s.format), " played out"));
        if (s.onReward) {
            // In double mode one played advert calls the handler twice, so `earned` rises by 1 and
            // `rewards` by 2.
            for (int i = 0; i < (s.doubleReward ? 2 : 1); ++i) {
                ++c.rewards;
                guardedCall([&] { s.onReward(kSimulatedReward); });
            }
        }
    }
    ++c.closed;
    // Sent after any rewards, so a closed handler can already count on them.
    s.ad->onAdFullScreenContentClosed();
}

// Builds the full-screen picture of the advert in showing_, which must be set, replacing any
// overlay still up.
void AdNetwork::buildOverlay() {
    takeDown(overlay_);
    auto* root = GameObject::create("AdOverlay");
    // The advert runs on across a scene change, so its objects must too.
    dontDestroyOnLoad(root);
    root->addComponent<Canvas>()->setSortOrder(kOverlaySortOrder);
    root->addComponent<UiView>()->setViewName("AdOverlay");
    auto* control = root->addComponent<AdOverlay>();
    // The backdrop takes every press: nothing of the game can be touched under a playing advert.
    auto* back = uiNode(*root, "Backdrop", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    back->addComponent<Image>()->setColor(Color::hex(0x14161c, 0.98f));
    auto* card = uiNode(*root, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {760, 380});
    card->addComponent<Image>()->setColor(Color::hex(0x2b3a67));
    label(*card, "Title", strCat("Test advert (", formatName(showing_->format), ")"), 44, {0.5f, 0.5f}, {0, 90},
          {720, 70});
    countdown_ = label(*card, "Countdown", "", 36, {0.5f, 0.5f}, {0, -30}, {720, 60});
    auto* close = uiNode(*root, "Close", {1, 1}, {1, 1}, {1, 1}, {-24, -24}, {96, 96});
    close->addComponent<Image>()->setColor(Color::hex(0x5a5f6e));
    // The target is the AdOverlay component on the root, reached by method name through its method
    // table.
    close->addComponent<Button>()->setOnClick(*control, "clickClose");
    label(*close, "Label", "X", 48, {0.5f, 0.5f}, {}, {96, 96});
    overlay_ = root;
    updateCountdown();  // right from the first drawn frame
}

void AdNetwork::updateCountdown() {
    // overlay_ and countdown_ can be empty while an advert is playing, so all three are tested.
    if (!showing_ || !overlay_ || !countdown_) return;
    // Rounds up: 2.2 seconds left reads as 3. The small subtraction stops rounding noise such as
    // 3.0000001 from reading as 4.
    const int secs = static_cast<int>(std::ceil(remaining() - 1e-6));  // whole seconds left, as a player counts
    countdown_->setText(showing_->onReward ? strCat("Reward in ", secs, " s") : strCat("Ends in ", secs, " s"));
}

// Makes the strip match the loaded banners: drops dead entries, picks a visible banner, then
// builds, keeps or removes the strip.
void AdNetwork::refreshBanner() {
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) {
        auto b = w.lock();
        return !b || b->destroyed_;
    });
    std::shared_ptr<BannerView> shown;
    // Later entries overwrite earlier ones, so among several visible banners the one listed last
    // is shown.
    for (auto& w : banners_)
        if (auto b = w.lock(); b && b->visible()) shown = b;
    if (!shown) {
        takeDown(banner_);
        bannerUnit_.clear();
        return;
    }
    // This runs every frame, so a strip that already stands for the chosen unit is kept rather
    // than rebuilt.
    if (banner_ && bannerUnit_ == shown->adUnitId()) return;
    takeDown(banner_);
    bannerUnit_ = shown->adUnitId();
    auto* root = GameObject::create("AdBanner");
    dontDestroyOnLoad(root);
    root->addComponent<Canvas>()->setSortOrder(kBannerSortOrder);
    const bool top = shown->position() == AdPosition::Top;
    // The same value serves as anchor and pivot, so the strip's own outer edge lies on the
    // window's edge and its height extends inwards.
    const float y = top ? 1.0f : 0.0f;
    // A thin strip along the window's edge; it leaves the pointer to the game beneath.
    auto* strip = uiNode(*root, "Strip", {0, y}, {1, y}, {0.5f, y}, {}, {0, kBannerHeight});
    auto* img = strip->addComponent<Image>();
    img->setColor(Color::hex(0x222630, 0.92f));
    img->setRaycastTarget(false);
    label(*strip, "Label", "Test banner", 24, {0.5f, 0.5f}, {}, {600, kBannerHeight});
    banner_ = root;
}

bool AdNetwork::bannerShown() const { return banner_.get() != nullptr; }

// One frame's work: run the due answers, move on the playing advert, then refresh the strip.
// Answers come first because they may start or end an advert or load a banner.
void AdNetwork::frame() {
    const double now = engine_.clock().unscaledTime;
    if (!pending_.empty()) {
        std::vector<Pending> due;
        // Keeps what is not yet due in front and gathers the due entries at the back. At time 1.5,
        // entries due at 1.0, 3.0 and 1.2 become 3.0 | 1.0, 1.2.
        auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                           [now](const Pending& p) { return p.due > now; });
        // Moved out of pending_ before any of them runs, because a callback may post() again and
        // change that vector during the loop.
        due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
        pending_.erase(split, pending_.end());
        // Delays differ, so posting order is not due order: an entry posted later with no delay
        // can be due before an older one.
        std::sort(due.begin(), due.end(),
                  [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
        for (auto& p : due) guardedCall(p.fn);  // answers made here run from the next frame on
    }
    if (showing_) {
        // Running out the clock counts as earned, the same as pressing Close once no time is left.
        if (remaining() <= 0) finishShown(true);
        else updateCountdown();
    }
    // Called every frame, so a banner that was hidden or destroyed loses its strip without having
    // to report it.
    refreshBanner();
}

// Gives the whole state as JSON text; ordered_json keeps the keys in the order they are written
// here.
std::string AdNetwork::dumpJson() const {
    nlohmann::ordered_json j;
    j["mode"] = modeName(mode());
    j["initialized"] = initialized_;
    j["testDevices"] = configuration_.testDeviceIds;
    j["pending"] = pending_.size();
    // The remaining time is rounded to hundredths, so 2.3456 is given as 2.35.
    j["overlay"] = {{"shown", showing_.has_value()},
                    {"format", showing_ ? formatName(showing_->format) : ""},
                    {"remaining", std::round(remaining() * 100) / 100},
                    {"takesInput", overlay_ && overlay_->activeInHierarchy()}};
    j["strip"] = {{"shown", bannerShown()}, {"unit", bannerUnit_}};
    for (int i = 0; i < kFormatCount; ++i) {
        const Counters& c = counters_[i];
        // The counters are indexed by the format's numeric value, so kFormatCount has to cover
        // every AdFormat, numbered from 0.
        j[formatName(static_cast<AdFormat>(i))] = {{"requested", c.requested},
                                                   {"filled", c.filled},
                                                   {"failed", c.failed},
                                                   {"unanswered", c.unanswered},
                                                   {"shown", c.shown},
                                                   {"opened", c.opened},
                                                   {"failedToShow", c.failedToShow},
                                                   {"closed", c.closed},
                                                   {"rewards", c.rewards},
                                                   {"earned", c.earned}};
    }
    j["history"] = history_;
    return j.dump();
}

// ---- console -------------------------------------------------------------------------------

void registerAdsAutomation() {
    // Commands are added once per process, although each network's constructor calls this. For
    // that reason the handlers look up the current network when they run instead of capturing one.
    static bool done = false;
    if (done) return;
    done = true;
    Automation::addCommand(
        "ads", "ads fill|nofill|failshow|double|silent|close|foreground|background",
        [](const Automation::Args& args) -> Automation::Result {
            // Prints the setting as written, even a word that mode() would replace with fill.
            if (args.empty()) return Automation::Result::print(Settings::get("ads", "fill"));
            if (args.size() != 1) return Automation::Result::fail("takes one word");
            const std::string& word = args[0];
            // Mode words only store the setting and need no network to exist yet.
            if (parseMode(word)) {
                Settings::set("ads", word);
                return {};
            }
            if (word == "close") {
                AdNetwork* n = AdNetwork::find();
                // Unlike a press on the button, the command reports that there was nothing to
                // close.
                if (!n || !n->showing()) return Automation::Result::fail("no advert is showing");
                n->closeShown();
                return {};
            }
            if (word == "foreground" || word == "background") {
                AppStateEventNotifier::notify(word == "foreground" ? AppState::Foreground : AppState::Background);
                return {};
            }
            return Automation::Result::fail("unknown word '" + word +
                                            "' (fill nofill failshow double silent close foreground background)");
        });
    Automation::addDumpSection("ads", [] {
        // get() gives nullptr only without a current engine; the dump is then an empty object,
        // which is still valid JSON.
        if (AdNetwork* n = AdNetwork::get()) return n->dumpJson();
        return std::string("{}");
    });
}

}  // namespace platform::ads
