/*
 * Drives the rewarded-advert flow from a button tap to its payout, against an advert network whose
 * behaviour is picked by the "ads" setting. A small screen with two buttons owns the flow, and the
 * flow calls back into it with the kind to reward. The tests press buttons through the automation
 * command, run frames to let simulated time pass, then compare the screen's payouts, the loader
 * overlay and the network's counters. The counters keep running within a test, so request totals
 * are measured against a baseline taken after set-up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../GameFixture.h"
#include "game/ads/AdLoaderView.h"
#include "game/ads/AdmobManager.h"
#include "game/shell/UiBuild.h"
#include "platform/core/Automation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/sdk/ads/AdNetwork.h"

namespace ads = platform::ads;
using platform::Settings;

namespace {

/// A rewarding screen of the smallest kind: kind 8 pays a tripled prize, kind 9 continues.
class PrizeScreen : public platform::Component {
public:
    std::vector<int> rewards;
    std::int64_t coins = 0;
    // The callback runs once per payout and logs the kind before paying, so a double payment would
    // show as two entries. Only the first kind adds coins (3 * 100 = 300); the other leaves just
    // its entry.
    RewardedAdFlow flow{[this](int kind) {
        rewards.push_back(kind);
        if (kind == RewardedAdFlow::kKindA) coins += 3 * 100;
    }};
    void adBtn() { flow.Start(RewardedAdFlow::kKindA); }
    void clickSave() { flow.Start(RewardedAdFlow::kKindB); }
    // These names are what the buttons are wired to and what a press names after the dot, so a
    // renamed handler has to change in all three places.
    const platform::MethodTable& methods() const override {
        static const platform::MethodTable table(Component::methods(),
                                                 {
                                                     platform::method("adBtn", &PrizeScreen::adBtn),
                                                     platform::method("clickSave", &PrizeScreen::clickSave),
                                                 });
        return table;
    }
};

class AdRewardFlowTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Set before the manager exists, so that its preloads already run in this mode.
        Settings::set("ads", "fill");
        platform::GameObject::create("AdmobManager")->addComponent<AdmobManager>();
        using namespace game::ui;
        root_ = canvas("ResultCanvas", 10);
        screen_ = root_->addComponent<PrizeScreen>();
        button(*root_, "Triple", *screen_, "adBtn", palette::kSun, anchor::kCenter, {-200, 0}, {200, 80});
        button(*root_, "Save", *screen_, "clickSave", palette::kSky, anchor::kCenter, {200, 0}, {200, 80});
        seconds(1.5);  // the manager has its units and its preloads
        // The manager's own requests are already in the counter; tests subtract them to see only
        // what their taps caused.
        preloads_ = count().requested;
    }
    void TearDown() override {
        // A test may end in another mode, and the setting is not held by the fixture, so it is put
        // back here.
        Settings::set("ads", "fill");
        GameFixture::TearDown();
    }
    // Adding 0.5 rounds to the nearest frame: 1.5 s gives 90.5, cut to 90.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    platform::Automation::Result press(const std::string& handler) {
        // The result is taken before the two frames run: it tells whether the press was accepted,
        // not how it ended.
        auto r = (*platform::Automation::command("press"))({handler});
        frames(2);
        return r;
    }
    const ads::AdNetwork::Counters& count() { return ads::AdNetwork::get()->counters(ads::AdFormat::Rewarded); }
    AdLoaderView& loader() { return *AdLoaderView::instance.get(); }

    // Plain pointers: once a test destroys the root, neither it nor the screen on it may be used.
    platform::GameObject* root_ = nullptr;
    PrizeScreen* screen_ = nullptr;
    int preloads_ = 0;
};

TEST_F(AdRewardFlowTest, EachNetworkModeEndsTheFlowAsThePlayerShouldSeeIt) {
    enum class End { Rewarded, NoAdvert, StillLoading };
    struct Case {
        const char* mode;
        End end;
        const char* status;
        // How often the network reports the reward, which is not how often the screen pays:
        // "double" reports two and pays one.
        int rewardReports;
    };
    const Case cases[] = {
        {"fill", End::Rewarded, "loading_complete", 1},
        {"nofill", End::NoAdvert, "loading_failed", 0},
        {"failshow", End::NoAdvert, "loading_success_failed", 0},
        {"double", End::Rewarded, "loading_complete", 2},
        {"silent", End::StillLoading, "", 0},
    };
    // All cases share one screen and one flow, so each also shows that the case before it left
    // nothing behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Settings::set("ads", c.mode);
        screen_->rewards.clear();
        screen_->coins = 0;
        const int reportsBefore = count().rewards;
        platform::LogCapture log;

        ASSERT_TRUE(press("PrizeScreen.adBtn").ok);
        EXPECT_TRUE(loader().loading());
        EXPECT_FALSE(press("PrizeScreen.adBtn").ok) << "the overlay keeps the button from a second tap";
        seconds(1);
        EXPECT_TRUE(loader().shown()) << "the loading state stays under a playing advert";
        seconds(ads::AdNetwork::kPlaySeconds + 1);
        // The extra half minute shows that no timeout ends the loading state by itself.
        seconds(c.end == End::StillLoading ? 30 : 0);

        EXPECT_EQ(count().rewards - reportsBefore, c.rewardReports);
        EXPECT_EQ(screen_->flow.lastStatus(), c.status);
        switch (c.end) {
            case End::Rewarded:
                EXPECT_EQ(screen_->rewards, std::vector<int>{8}) << "paid once, however often reported";
                EXPECT_EQ(screen_->coins, 300);
                EXPECT_FALSE(loader().shown());
                EXPECT_TRUE(screen_->flow.isCurrentAdRequestCompleted());
                break;
            case End::NoAdvert:
                EXPECT_TRUE(screen_->rewards.empty());
                EXPECT_TRUE(loader().noAdvert());
                // Only a failed load writes this line; an advert that loaded and then failed to
                // show must not. The std::string makes this compare text, not pointers.
                EXPECT_EQ(log.contains("Failed to load add"), c.status == std::string("loading_failed"));
                break;
            case End::StillLoading:
                EXPECT_TRUE(screen_->rewards.empty());
                EXPECT_TRUE(loader().loading());
                break;
        }
        // Whatever happened, the player can close the overlay and tap again.
        if (loader().shown()) {
            ASSERT_TRUE(press("AdLoaderView.CloseAdLoaderView").ok);
        }
        EXPECT_FALSE(loader().shown());
    }
    // One request per case: the refused second taps added none.
    EXPECT_EQ(count().requested - preloads_, 5);
}

TEST_F(AdRewardFlowTest, ALaterTapAfterANoFillStartsANewRequestThatPays) {
    Settings::set("ads", "nofill");
    ASSERT_TRUE(press("PrizeScreen.clickSave").ok);
    seconds(1);
    ASSERT_TRUE(loader().noAdvert());
    ASSERT_TRUE(press("AdLoaderView.CloseAdLoaderView").ok);

    Settings::set("ads", "fill");
    ASSERT_TRUE(press("PrizeScreen.clickSave").ok);
    EXPECT_TRUE(loader().loading());
    EXPECT_EQ(screen_->flow.currentAdType(), 9);
    // The first request's ending must not carry over to the new one.
    EXPECT_FALSE(screen_->flow.isCurrentAdRequestCompleted());
    seconds(1);
    // Hidden while the advert plays: the reward still reaches the screen.
    root_->setActive(false);
    seconds(ads::AdNetwork::kPlaySeconds);
    EXPECT_EQ(screen_->rewards, std::vector<int>{9});
    EXPECT_EQ(screen_->coins, 0);
    EXPECT_EQ(count().requested - preloads_, 2);
}

TEST_F(AdRewardFlowTest, ClosingTheAdvertEarlyPaysNothingAndLeavesTheOverlayToClose) {
    ASSERT_TRUE(press("PrizeScreen.adBtn").ok);
    seconds(1);
    ASSERT_TRUE(ads::AdNetwork::get()->showing());
    EXPECT_FALSE(press("AdLoaderView.CloseAdLoaderView").ok) << "the advert is on top";
    ASSERT_TRUE(press("AdOverlay.clickClose").ok);
    // Waits out the advert's full length, so a reward arriving late would be caught.
    seconds(ads::AdNetwork::kPlaySeconds);
    EXPECT_TRUE(screen_->rewards.empty());
    EXPECT_EQ(screen_->flow.lastStatus(), "showing_start");
    EXPECT_TRUE(loader().loading());
    ASSERT_TRUE(press("AdLoaderView.CloseAdLoaderView").ok);
    EXPECT_FALSE(loader().shown());
    ASSERT_TRUE(press("PrizeScreen.adBtn").ok) << "the screen answers again";
}

TEST_F(AdRewardFlowTest, ANewerRequestReplacesOneStillLoading) {
    // Started directly, since the overlay would refuse a second button press. No frame runs
    // between the two calls, so the first request cannot have been answered.
    screen_->flow.Start(8);
    screen_->flow.Start(9);  // before the first answer arrived
    seconds(1);
    EXPECT_EQ(count().shown, 1) << "only the newest answer is shown";
    seconds(ads::AdNetwork::kPlaySeconds);
    EXPECT_EQ(screen_->rewards, std::vector<int>{9});
    EXPECT_FALSE(loader().shown());
}

TEST_F(AdRewardFlowTest, AScreenDestroyedMidFlowIsNeverCalled) {
    ASSERT_TRUE(press("PrizeScreen.adBtn").ok);
    // The flow is a member of the screen and goes with it while the request is still open; the
    // overlay is not under this root and stays.
    platform::destroy(root_);
    seconds(ads::AdNetwork::kPlaySeconds + 2);
    EXPECT_EQ(count().earned, 0) << "its request's answer has nobody to show it for";
    EXPECT_TRUE(loader().loading()) << "and the overlay is still closable";
    ASSERT_TRUE(press("AdLoaderView.CloseAdLoaderView").ok);
}

}  // namespace
