/*
 * Drives the simulated advert network through the calls a game makes and checks which events come
 * back, when, and how often. The "ads" setting picks the network's behaviour, and the console
 * command changes that same setting. Requests are answered only as frames pass, so a test loads,
 * steps time, shows, then steps through the countdown. RewardedWatch counts the events of one
 * advert, while the JSON dump gives the network's own totals and overlay state to compare against.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../ui/UiFixture.h"
#include "platform/core/Automation.h"
#include "platform/core/Settings.h"
#include "platform/sdk/ads/AdNetwork.h"
#include "platform/sdk/ads/MobileAds.h"

using namespace platform;
using namespace platform::ads;

namespace {

/// One rewarded advert's life as the game sees it: the load answer and every event after.
struct RewardedWatch {
    std::shared_ptr<RewardedAd> ad;
    std::optional<AdError> loadError;
    // Tells a request that was never answered from one answered with an error; ad is null in both.
    bool answered = false;
    // rewards and paid count only events with sensible contents, a positive amount and for paid
    // also USD, so a malformed event shows up as a missing count.
    int rewards = 0, opened = 0, closed = 0, failed = 0, paid = 0;

    void load(const std::string& unit = testUnitId(AdFormat::Rewarded)) {
        // The callbacks hold this, so the watch must stay where it is and outlive both the pending
        // load and the advert's events. The handlers are attached inside the answer, before a test
        // can call show, so no event is missed.
        RewardedAd::load(
            unit, AdRequest{}.addKeyword("sport"), [this](std::shared_ptr<RewardedAd> a, std::optional<AdError> e) {
                answered = true;
                loadError = e;
                ad = std::move(a);
                if (!ad) return;
                ad->onAdFullScreenContentOpened.add([this] { ++opened; });
                ad->onAdFullScreenContentClosed.add([this] { ++closed; });
                ad->onAdFullScreenContentFailed.add([this](const AdError&) { ++failed; });
                ad->onAdPaid.add([this](const AdValue& v) { paid += v.currencyCode == "USD" && v.value > 0; });
            });
    }
    void show() {
        ad->show([this](const Reward& r) { rewards += r.amount > 0; });
    }
};

// The mode lives in the process-wide settings, so it is set to fill before a test and again after
// it; a test that leaves "silent" or "nofill" behind would otherwise affect the next. Registering
// the automation here is what allows console() to dereference the looked-up command.
struct AdNetworkTest : uitest::UiTest {
    AdNetworkTest() {
        Settings::set("ads", "fill");
        registerAdsAutomation();
    }
    ~AdNetworkTest() override { Settings::set("ads", "fill"); }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    AdNetwork& network() { return *AdNetwork::get(); }
    nlohmann::json dump() { return nlohmann::json::parse(network().dumpJson()); }
    Automation::Result console(std::vector<std::string> args) { return (*Automation::command("ads"))(args); }
};

// Runs the same script in five modes, with the outcome of each in the table. The waits straddle
// the two limits: 0.1 s before and after the answer is due, then half a second before and after
// the countdown ends.
TEST_F(AdNetworkTest, EachModeAnswersARewardedAdvertAsItsNameSays) {
    struct Case {
        const char* mode;
        bool answered, loaded;
        int rewards, opened, closed, failed;
    };
    const Case cases[] = {
        {"fill", true, true, 1, 1, 1, 0},   {"nofill", true, false, 0, 0, 0, 0},  {"failshow", true, true, 0, 0, 0, 1},
        {"double", true, true, 2, 1, 1, 0}, {"silent", false, false, 0, 0, 0, 0},
    };
    // The game is paused the whole time: adverts run on device time.
    Time::setTimeScale(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(console({c.mode}).ok);
        RewardedWatch w;
        w.load();
        EXPECT_FALSE(w.answered) << "never inside the call";
        seconds(AdNetwork::kAnswerDelay - 0.1);
        EXPECT_FALSE(w.answered);
        seconds(0.2);
        EXPECT_EQ(w.answered, c.answered);
        EXPECT_EQ(w.ad != nullptr, c.loaded);
        if (c.answered && !c.loaded) {
            EXPECT_EQ(w.loadError->code, AdError::NoFill);
        }
        if (w.ad) {
            EXPECT_TRUE(w.ad->canShowAd());
            w.show();
            EXPECT_FALSE(w.ad->canShowAd()) << "an advert shows once";
            seconds(AdNetwork::kPlaySeconds - 0.5);
            EXPECT_EQ(w.rewards, 0) << "earned only when the countdown ends";
            seconds(1);
        } else {
            // With nothing to show, a long wait still has to leave the counters at zero.
            seconds(10);
        }
        EXPECT_FALSE(network().showing());
        EXPECT_EQ(w.rewards, c.rewards);
        EXPECT_EQ(w.opened, c.opened);
        // Revenue is reported once per opening, not per reward: "double" pays once though it
        // rewards twice, and "failshow" pays nothing.
        EXPECT_EQ(w.paid, c.opened);
        EXPECT_EQ(w.closed, c.closed);
        EXPECT_EQ(w.failed, c.failed);
    }
    const auto d = dump();
    // The totals cover all five modes. Only "silent" goes unanswered; "fill" and "double" each
    // earn, making 2, but they hand out 1 + 2 = 3 rewards.
    EXPECT_EQ(d["rewarded"]["requested"], 5);
    EXPECT_EQ(d["rewarded"]["unanswered"], 1);
    EXPECT_EQ(d["rewarded"]["earned"], 2);
    EXPECT_EQ(d["rewarded"]["rewards"], 3);
    EXPECT_EQ(d["mode"], "silent");
}

TEST_F(AdNetworkTest, ThePlayingAdvertTakesEveryPressAndFreesThemWhenClosed) {
    // Away from the advert's card: only the full-screen backdrop stands between it and the pointer.
    button("Play", {150, 120}, "clickPlay");
    RewardedWatch w;
    w.load();
    seconds(1);
    w.show();
    frames();
    EXPECT_TRUE(dump()["overlay"]["takesInput"]);
    tap({150, 120});
    EXPECT_TRUE(screen->calls.empty());
    // A press by name obeys the same cover as the pointer: it is refused with an error and does
    // not call the handler.
    const auto covered = (*Automation::command("press"))({"Screen.clickPlay"});
    EXPECT_FALSE(covered.ok);
    EXPECT_NE(covered.error.find("covered"), std::string::npos) << covered.error;
    EXPECT_TRUE(network().showing()) << "a press outside the close control does not end it";

    // The close control ends it early: no reward, the game's button answers again.
    ASSERT_TRUE((*Automation::command("press"))({"AdOverlay.clickClose"}).ok);
    frames(2);
    EXPECT_FALSE(network().showing());
    EXPECT_EQ(w.rewards, 0);
    EXPECT_EQ(w.closed, 1);
    tap({150, 120});
    // Exactly one call: the presses made while the advert was up were dropped, not kept for later.
    EXPECT_EQ(screen->calls, std::vector<std::string>{"clickPlay"});
    EXPECT_FALSE(dump()["overlay"]["takesInput"]);
}

TEST_F(AdNetworkTest, ShowingRefusalsArriveAsFailedToShowEvents) {
    RewardedWatch first, second, empty;
    first.load();
    second.load();
    empty.load("");
    seconds(1);
    ASSERT_TRUE(first.ad && second.ad);
    EXPECT_EQ(empty.loadError->code, AdError::InvalidRequest) << "no unit id never loads, whatever the mode";

    first.show();
    // The refusal comes as an event on the second advert and leaves the first playing, which still
    // earns its reward below.
    second.show();  // one full-screen advert at a time
    seconds(0.1);
    EXPECT_EQ(second.failed, 1);
    EXPECT_EQ(first.opened, 1);
    seconds(AdNetwork::kPlaySeconds);
    EXPECT_EQ(first.rewards, 1);
    first.show();  // spent
    seconds(0.1);
    EXPECT_EQ(first.failed, 1);
    EXPECT_EQ(first.rewards, 1);

    // Destroying a playing advert takes it off the screen without events.
    RewardedWatch third;
    third.load();
    seconds(1);
    third.show();
    seconds(0.1);
    third.ad->destroy();
    // Waiting out the whole countdown shows that destroying the advert also ended its timer; a
    // reward or close event would have arrived by now.
    seconds(AdNetwork::kPlaySeconds);
    EXPECT_FALSE(network().showing());
    EXPECT_EQ(third.rewards, 0);
    EXPECT_EQ(third.closed, 0);
}

TEST_F(AdNetworkTest, TheBannerIsAStripAlongTheBottomThatLeavesThePointerToTheGame) {
    button("Low", {640, 20}, "clickShop");
    auto banner = std::make_shared<BannerView>(testUnitId(AdFormat::Banner), AdSize::banner(), AdPosition::Bottom);
    int loaded = 0, paid = 0;
    banner->onBannerAdLoaded.add([&] { ++loaded; });
    banner->onAdPaid.add([&](const AdValue&) { ++paid; });
    banner->loadAd({});
    frames();
    EXPECT_FALSE(network().bannerShown());
    seconds(1);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(paid, 1);
    ASSERT_TRUE(network().bannerShown());
    // Both canvases are refreshed before the strip's placement is read, so that the numbers come
    // from a current layout.
    canvas->refresh();
    network().bannerObject()->getComponent<Canvas>()->refresh();
    auto* strip = network().bannerObject()->transform().children().at(0)->gameObject().getComponent<UiRect>();
    const UiPlacement at = strip->placement();
    EXPECT_FLOAT_EQ(at.canvasPoint(at.min).y, 0);
    EXPECT_FLOAT_EQ(at.size.x, kReferenceWidth);
    EXPECT_FLOAT_EQ(at.size.y, AdNetwork::kBannerHeight);
    tap({640, 20});
    EXPECT_EQ(screen->calls, std::vector<std::string>{"clickShop"});

    // Hiding keeps the loaded advert, so show brings it back without another loadAd. Destroying is
    // the way to be rid of it.
    banner->hide();
    frames();
    EXPECT_FALSE(network().bannerShown());
    banner->show();
    frames();
    EXPECT_TRUE(network().bannerShown());
    banner->destroy();
    frames();
    EXPECT_FALSE(network().bannerShown());

    Settings::set("ads", "nofill");
    auto dud = std::make_shared<BannerView>(testUnitId(AdFormat::Banner), AdSize::banner(), AdPosition::Bottom);
    int failed = 0;
    dud->onBannerAdLoadFailed.add([&](const AdError& e) { failed += e.code == AdError::NoFill; });
    dud->loadAd({});
    seconds(1);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(network().bannerShown());
}

// The order of the answers carries the rule: the inspector fails when asked for before
// initialisation and works after it. Initialisation itself completes some frames after the call,
// which is why isInitialized is still false straight away.
TEST_F(AdNetworkTest, InitialisationAndTheInspectorAnswerUnlessTheNetworkIsSilent) {
    std::vector<std::string> heard;
    MobileAds::openAdInspector(
        [&](std::optional<AdError> e) { heard.push_back(e ? "inspector failed" : "inspector"); });
    MobileAds::setRequestConfiguration({{"SIMULATOR"}});
    MobileAds::initialize([&](const InitializationStatus& s) { heard.push_back("init"); });
    EXPECT_FALSE(MobileAds::isInitialized());
    seconds(1);
    EXPECT_TRUE(MobileAds::isInitialized());
    MobileAds::openAdInspector(
        [&](std::optional<AdError> e) { heard.push_back(e ? "inspector failed" : "inspector"); });
    seconds(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"inspector failed", "init", "inspector"}));
    EXPECT_EQ(dump()["testDevices"], nlohmann::json::array({"SIMULATOR"}));

    ASSERT_TRUE(console({"silent"}).ok);
    MobileAds::initialize([&](const InitializationStatus&) { heard.push_back("init again"); });
    seconds(5);
    // Still the three earlier entries: in silent mode the second initialise gets no answer, not
    // even a failure.
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(AdNetworkTest, ConsoleSetsTheModeAndClosesTheAdvert) {
    EXPECT_EQ(console({}).output, "fill");
    EXPECT_TRUE(console({"double"}).ok);
    EXPECT_EQ(Settings::get("ads"), "double");
    const auto bad = console({"sometimes"});
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.error.find("sometimes"), std::string::npos);
    EXPECT_FALSE(console({"close"}).ok) << "nothing is showing";

    // Writing the setting directly bypasses the check that made the console refuse this same word
    // above.
    Settings::set("ads", "sometimes");  // a bad --ads word serves as fill
    RewardedWatch w;
    w.load();
    seconds(1);
    ASSERT_TRUE(w.ad);
    w.show();
    seconds(AdNetwork::kPlaySeconds + 0.1);
    EXPECT_EQ(w.rewards, 1);

    // After the countdown the console's close is a no-op error; mid-way it ends with no reward.
    RewardedWatch v;
    v.load();
    seconds(1);
    v.show();
    seconds(2);
    // Two seconds into a five-second countdown leaves 3, so the close below falls well before the
    // reward is due.
    EXPECT_NEAR(dump()["overlay"]["remaining"].get<double>(), 3, 0.05);
    ASSERT_TRUE(console({"close"}).ok);
    frames();
    EXPECT_EQ(v.rewards, 0);
    EXPECT_EQ(v.closed, 1);

    std::vector<AppState> states;
    // The handler writes to a local vector but is registered with a notifier that outlives the
    // test, so it has to be removed by its id before the test returns.
    auto id = AppStateEventNotifier::appStateChanged().add([&](AppState s) { states.push_back(s); });
    EXPECT_TRUE(console({"background"}).ok);
    EXPECT_TRUE(console({"foreground"}).ok);
    AppStateEventNotifier::appStateChanged().remove(id);
    EXPECT_EQ(states, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
}

}  // namespace
