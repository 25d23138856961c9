/*
 * Runs an AdmobManager against the platform's ad network in simulated time and checks what it
 * requests, shows and logs. Settings pick the network's behaviour and the production unit ids, so
 * the tests write them before building a manager. From there a test advances the engine with
 * until() and compares the manager's own fields with the network's per-format counters. Settings
 * outlast a single test, which is why the fixture writes them both before and after each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "../GameFixture.h"
#include "game/ads/AdmobManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/sdk/ads/AdNetwork.h"

namespace ads = platform::ads;
using platform::Settings;

namespace {

class AdmobManagerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The network answers requests by default; a test that needs another behaviour overrides
        // this after SetUp and before make().
        Settings::set("ads", "fill");
    }
    void TearDown() override {
        Settings::set("ads", "fill");
        // Undoes the unit ids that the production test sets, which would otherwise still be there
        // for the next test.
        for (const char* k : {"ads.unit.banner", "ads.unit.rewarded", "ads.unit.ios.rewarded"}) Settings::set(k, "");
        GameFixture::TearDown();
    }
    // isTestMode is written once the component is attached but before a frame runs. The manager
    // has to choose its unit ids later than that, or make(false) would still end up with the test
    // units.
    AdmobManager* make(bool testMode = true) {
        auto* m = platform::GameObject::create("AdmobManager")->addComponent<AdmobManager>();
        m->isTestMode = testMode;
        return m;
    }
    /// Runs until device time reaches `t` seconds since the test began.
    void until(double t) {
        while (engine_->clock().unscaledTime < t) engine_->frame(1.0 / 60);
    }
    // The totals run on through a test and are never reset between steps, so a second reward shows
    // up as earned going from 1 to 2.
    const ads::AdNetwork::Counters& count(ads::AdFormat f) { return ads::AdNetwork::get()->counters(f); }
};

TEST_F(AdmobManagerTest, StartsTheSdkThenLoadsTheBannerAndThreeAdvertsWithTheTestUnits) {
    platform::LogCapture log;
    AdmobManager* m = make();
    // 0.3 s lies before the SDK's answer at about 0.55 s, and until that answer no banner may be
    // requested.
    until(0.3);
    EXPECT_FALSE(m->isInitialized);
    EXPECT_EQ(count(ads::AdFormat::Banner).requested, 0);
    until(1.5);
    EXPECT_TRUE(m->isInitialized);
    EXPECT_TRUE(log.contains("Ads Initialization complete."));
    EXPECT_EQ(ads::MobileAds::requestConfiguration().testDeviceIds, std::vector<std::string>{"SIMULATOR"});
    EXPECT_EQ(m->reward_ad_unit_id, ads::testUnitId(ads::AdFormat::Rewarded));
    EXPECT_EQ(m->ios_banner_ad_unit_id, ads::testUnitId(ads::AdFormat::Banner));
    for (auto f : {ads::AdFormat::Interstitial, ads::AdFormat::Rewarded, ads::AdFormat::RewardedInterstitial})
        EXPECT_EQ(count(f).requested, 1) << ads::formatName(f);
    EXPECT_EQ(count(ads::AdFormat::AppOpen).requested, 0);
    EXPECT_TRUE(m->interstitialAd && m->rewardedAd && m->rewardedInterstitialAd);
    EXPECT_TRUE(m->SuccessfulAdLoad);
    EXPECT_EQ(m->CreateAdRequest().keywords, std::vector<std::string>{AdmobManager::kRequestKeyword});
}

TEST_F(AdmobManagerTest, TheBannerIsReplacedTwoSecondsAfterItsFirstRequestThenEveryNinetySeconds) {
    platform::LogCapture log;
    make();
    struct Sample {
        double at;
        int requests;
        bool shown;
    };
    // Initialised at about 0.55 s: the first banner is requested and at once renewed (destroyed,
    // reloaded 2 s later); renewals then fall 90 s apart, each leaving a 2 s gap.
    const Sample samples[] = {
        {0.3, 0, false},  {1.0, 1, false}, {4.0, 2, true},   {90.0, 2, true},
        {91.0, 2, false}, {93.5, 3, true}, {180.0, 3, true}, {184.0, 4, true},
    };
    // The times must ascend, because until() cannot go back. With the start at 0.55 s the second
    // request falls at 2.55 s, the next removal at 90.55 s and the third request at 92.55 s, so
    // 91.0 samples the gap and 93.5 the replacement.
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        until(s.at);
        EXPECT_EQ(count(ads::AdFormat::Banner).requested, s.requests);
        EXPECT_EQ(ads::AdNetwork::get()->bannerShown(), s.shown);
    }
    EXPECT_TRUE(log.contains("Banner ad received a paid event. (currency: USD, value: 1000"));
}

TEST_F(AdmobManagerTest, WithoutAnAnswerToInitialisationNoBannerIsEverRequested) {
    Settings::set("ads", "silent");
    AdmobManager* m = make();
    // 200 s spans two 90 s renewals, so a renewal timer running without initialisation would be
    // caught too.
    until(200);
    EXPECT_FALSE(m->isInitialized);
    EXPECT_EQ(count(ads::AdFormat::Banner).requested, 0);
    EXPECT_FALSE(ads::AdNetwork::get()->bannerShown());
}

TEST_F(AdmobManagerTest, ASecondManagerRemovesItselfAndTheFirstStays) {
    AdmobManager* first = make();
    AdmobManager* second = make();
    EXPECT_EQ(AdmobManager::instance.get(), first);
    // No frame has run yet, so the duplicate must already withdraw while it is being attached.
    EXPECT_FALSE(second->alive());
    until(1.5);
    EXPECT_EQ(count(ads::AdFormat::Rewarded).requested, 1) << "only the first starts the SDK";
}

TEST_F(AdmobManagerTest, ProductionUnitsComeFromSettingsAndAMissingOneNeverLoads) {
    Settings::set("ads.unit.rewarded", "pub-1234/rewarded");
    Settings::set("ads.unit.ios.rewarded", "pub-1234/ios-rewarded");
    AdmobManager* m = make(false);
    int bannerFailures = 0;
    // Added before the first frame so that even the earliest failure is counted.
    m->OnAdFailedToLoadEvent.add([&] { ++bannerFailures; });
    until(1.5);
    EXPECT_EQ(m->reward_ad_unit_id, "pub-1234/rewarded");
    EXPECT_EQ(m->ios_reward_ad_unit_id, "pub-1234/ios-rewarded");
    EXPECT_EQ(m->banner_ad_unit_id, "");
    ASSERT_TRUE(m->rewardedAd);
    EXPECT_EQ(m->rewardedAd->adUnitId(), "pub-1234/rewarded");
    EXPECT_FALSE(m->interstitialAd) << "no unit set: the load fails quietly";
    // 4 s is past the banner's two-second reload, so the second attempt must have left no banner
    // either.
    until(4);
    EXPECT_GE(bannerFailures, 1);
    EXPECT_FALSE(ads::AdNetwork::get()->bannerShown());
}

TEST_F(AdmobManagerTest, ShowRequestsAndTheForeground) {
    platform::LogCapture log;
    AdmobManager* m = make();
    until(1.5);
    // A second handle on the same advert, to tell later whether the manager kept it or swapped it
    // for another.
    auto held = m->rewardedAd;
    ASSERT_TRUE(held);
    m->ShowRewardedAd();
    until(8);
    EXPECT_EQ(count(ads::AdFormat::Rewarded).earned, 1);
    EXPECT_EQ(m->rewardedAd, held) << "the shown advert is kept";
    EXPECT_FALSE(held->canShowAd());
    EXPECT_EQ(count(ads::AdFormat::Rewarded).requested, 1) << "and nothing replaces it";
    EXPECT_TRUE(log.contains("Rewarded ad received a paid event. (currency: USD, value: 1000"));

    // Asked to show once loaded: the scene connects AddLoaded to the loaded event.
    m->OnAdLoadedEvent.add([m] { m->AddLoaded(); });
    // The advert in hand is already used up, so the call leaves a pending request behind. The
    // reward comes once a new advert loads and the loaded event runs AddLoaded, which also lowers
    // the flag.
    m->ShowRewardAds();
    EXPECT_EQ(m->adtype, 1);
    EXPECT_TRUE(m->RequestForShowAds);
    until(15);
    EXPECT_EQ(count(ads::AdFormat::Rewarded).earned, 2);
    EXPECT_FALSE(m->RequestForShowAds);

    // Coming back to the foreground shows nothing: no app-open advert is ever loaded.
    ads::AppStateEventNotifier::notify(ads::AppState::Foreground);
    until(16);
    EXPECT_FALSE(m->IsAppOpenAdAvailable());
    // Adding both counters rules out a failed attempt to show as well as a successful one.
    EXPECT_EQ(count(ads::AdFormat::AppOpen).shown + count(ads::AdFormat::AppOpen).failedToShow, 0);

    m->OpenAdInspector();
    until(17);
    EXPECT_EQ(log.count("Opening Ad inspector."), 2) << "now and at the next frame";
    EXPECT_EQ(log.count("Ad inspector opened successfully."), 2);
}

}  // namespace
