// The seven-day reward, each start of the game built afresh and shown as the menu opens it, with
// the wall clock held where each case needs it.
#include "../GameFixture.h"

#include "game/economy/DailyReward.h"
#include "game/scenes/EconomyLayouts.h"
#include "game/shell/GameManager.h"
#include "game/shell/Persistence.h"
#include "game/shell/UiBuild.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/WallClock.h"
#include "platform/json/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace {

using platform::LocalDateTime;
using platform::WallClock;

// Cases write a stored claim, call start() at a chosen time and read the panel, the store and the
// balance. Because start() rebuilds the popup, one case can play through several launches of the
// game.
class DailyRewardTest : public GameFixture {
protected:
    // The held clock and the flag are global and would carry over into the next test, so both are
    // put back before the fixture goes down.
    void TearDown() override {
        WallClock::reset();
        Global::canShowSign = false;
        GameFixture::TearDown();
    }

    /// A start of the game at `now`: the popup built into a fresh menu element and shown, which is
    /// when the panel decides what is due. Answers the panel, or nullptr when it found nothing due
    /// and went.
    DailyReward* start(LocalDateTime now) {
        // The clock is set before anything is built, so whatever the popup reads while being built
        // or shown is already `now`.
        WallClock::hold(now);
        // The previous start's menu is destroyed and given a frame to go, so that two popups never
        // stand side by side.
        if (platform::GameObject* old = menu_.get()) platform::destroy(old);
        frames(1);
        DailyReward* panel = nullptr;
        {
            platform::BuildScope scope;
            platform::GameObject* menu = game::ui::canvas("MenuCanvas", 20);
            panel = game::scenes::buildDailyRewardPopup(*menu);
            menu_ = menu;
        }
        Global::canShowSign = true;
        // The panel may destroy itself in the frame after it is shown. The reference then answers
        // nullptr, where the raw pointer would dangle.
        platform::Ref<DailyReward> kept(panel);
        panel->gameObject().setActive(true);
        frames(1);
        return kept.get();
    }
    // signNum counts the days claimed in this cycle, which makes it also the zero-based index of
    // the next day due: 2 claimed means button 2, the third day.
    void storeClaim(int signNum, LocalDateTime at) {
        store().setInt("SIGNNUM", signNum);
        store().setInt("Year_STR", at.year);
        store().setInt("Month_STR", at.month);
        store().setInt("Day_STR", at.day);
        store().setInt("Hour_STR", at.hour);
        store().setInt("Minute_STR", at.minute);
        store().setInt("Second_STR", at.second);
    }
    LocalDateTime storedClaim() {
        return {store().getInt("Year_STR", 0), store().getInt("Month_STR", 0),  store().getInt("Day_STR", 0),
                store().getInt("Hour_STR", 0), store().getInt("Minute_STR", 0), store().getInt("Second_STR", 0)};
    }
    // Going through seconds lets days and months carry: 2024-01-31 23:00:00 plus kDay is
    // 2024-02-01 23:00:00.
    static LocalDateTime later(LocalDateTime t, std::int64_t seconds) {
        return WallClock::fromSeconds(WallClock::toSeconds(t) + seconds);
    }
    /// Only the day due can be pressed; every other day is grey.
    static void expectDue(DailyReward& panel, int day) {
        // `day` is zero-based, so it runs from 0 to 6. The assertion leaves only this helper when
        // it fails; the calling test goes on.
        ASSERT_EQ(panel.rewardClaimButtons.size(), 7u);
        for (int i = 0; i < 7; ++i) {
            platform::Button* b = panel.rewardClaimButtons[static_cast<std::size_t>(i)];
            EXPECT_EQ(b->interactable(), i == day) << i;
            // Grey is told by the red channel alone: below 0.9 on every button but the one due.
            EXPECT_EQ(b->targetGraphic()->color().r < 0.9f, i != day) << i;
        }
    }

    static constexpr std::int64_t kDay = 86400;
    platform::Ref<platform::GameObject> menu_;
};

TEST_F(DailyRewardTest, AFirstStartOffersTheFirstDayAtOnceWhateverTheDate) {
    // With nothing stored the date must not matter. Midnight on the 13th is the telling one: it
    // lies one second before the default claim time used in the next test, so falling back on that
    // default would offer nothing.
    for (LocalDateTime now : {LocalDateTime{2024, 3, 1, 0, 0, 0}, LocalDateTime{2024, 3, 13, 0, 0, 0},
                              LocalDateTime{2024, 3, 13, 23, 59, 59}, LocalDateTime{2024, 12, 31, 12, 0, 0}}) {
        SCOPED_TRACE(WallClock::formatIso(now));
        store().deleteAll();
        platform::LogCapture log;
        DailyReward* panel = start(now);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isDailyReawardAvailable);
        expectDue(*panel, 0);
        EXPECT_TRUE(Global::canShowSign);
        EXPECT_EQ(log.count("avaiable : True, last claim time : none"), 1);
    }
}

// The limit is strict. A claim on 10 May at 08:30:00 offers nothing on 11 May at 08:30:00, which
// is 86400 s later, and the next day's reward at 08:30:01.
TEST_F(DailyRewardTest, ExactlyADayAfterTheLastClaimNothingIsDueOneSecondLaterTheNextDay) {
    struct Case {
        const char* what;
        int signNum;
        LocalDateTime claim;
        bool storeTime;  // false: only the count stored, the claim time from the keys' defaults
    };
    for (Case c :
         {Case{"a claim", 2, {2024, 5, 10, 8, 30, 0}, true}, Case{"across a month", 4, {2024, 1, 31, 23, 0, 0}, true},
          Case{"the defaults: this month's 13th, 00:00:01", 1, {2024, 3, 13, 0, 0, 1}, false}}) {
        SCOPED_TRACE(c.what);
        store().deleteAll();
        // In the last row only the count is stored, so the panel has to fill in the claim time
        // itself. Its default month is taken from the clock, and both starts fall in March like
        // the claim.
        if (c.storeTime) storeClaim(c.signNum, c.claim);
        else store().setInt("SIGNNUM", c.signNum);
        EXPECT_EQ(start(later(c.claim, kDay)), nullptr);
        EXPECT_FALSE(Global::canShowSign);
        DailyReward* panel = start(later(c.claim, kDay + 1));
        ASSERT_NE(panel, nullptr);
        expectDue(*panel, c.signNum);
    }
}

TEST_F(DailyRewardTest, ClaimingDayThreePays200AndStoresTheCountAndTheClaimTime) {
    const LocalDateTime now{2024, 5, 12, 9, 15, 42};
    // Two days have passed since the second claim, yet the third day is still the one due: a
    // missed day does not restart the cycle.
    storeClaim(2, later(now, -2 * kDay));
    GameManager::Instance().m_UserInfo->m_coins = 5;
    DailyReward* panel = start(now);
    ASSERT_NE(panel, nullptr);
    platform::Ref<DailyReward> kept(panel);
    panel->OnBtnClaim(1);  // not the day due
    EXPECT_EQ(GameManager::Instance().m_UserInfo->m_coins, 5);

    // Capturing starts after the ignored claim, so the one "Day 3" line belongs to the press
    // below.
    platform::LogCapture log;
    auto r = platform::UiSystem::get().press("DailyReward.OnBtnClaim 2");
    ASSERT_TRUE(r.ok) << r.error;
    frames(3);
    EXPECT_EQ(GameManager::Instance().m_UserInfo->m_coins, 205);
    EXPECT_EQ(log.count("Day 3"), 1);
    EXPECT_EQ(store().getInt("SIGNNUM", 0), 3);
    // The stored time is the held clock to the second; the next day's wait is measured from it.
    EXPECT_EQ(storedClaim(), now);
    auto saved = platform::parseJson(store().getString("SaveData", "{}"));
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(saved.value["UserData"]["m_coins"], 205);
    // Nothing more is due today: the panel and its popup are gone.
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_EQ(menu_->transform().childCount(), 0);
}

TEST_F(DailyRewardTest, AfterTheSeventhDayTheNextStartADayLaterOffersTheFirstAgain) {
    const LocalDateTime sixth{2024, 6, 1, 20, 0, 0};
    storeClaim(6, sixth);
    // One minute beyond the full day, so the seventh reward, button 6, is due.
    const LocalDateTime seventh = later(sixth, kDay + 60);
    DailyReward* panel = start(seventh);
    ASSERT_NE(panel, nullptr);
    panel->OnBtnClaim(6);
    EXPECT_EQ(GameManager::Instance().m_UserInfo->m_coins, 1000);
    EXPECT_EQ(store().getInt("SIGNNUM", -1), 7);
    // An hour later nothing is due, and the new cycle has begun.
    EXPECT_EQ(start(later(seventh, 3600)), nullptr);
    // The count of 7 is turned back to 0 by this start even though it offers nothing. Without that
    // the next start would look for an eighth button.
    EXPECT_EQ(store().getInt("SIGNNUM", -1), 0);
    // Measured from the seventh claim, not from the start in between, which claimed nothing.
    panel = start(later(seventh, kDay + 1));
    ASSERT_NE(panel, nullptr);
    expectDue(*panel, 0);
}

TEST_F(DailyRewardTest, AClockSetBackBeforeTheLastClaimOffersNothing) {
    const LocalDateTime claim{2024, 8, 20, 10, 0, 0};
    storeClaim(3, claim);
    // The elapsed time is negative, -3 days, and so counts as less than a day. The stored count
    // must survive, so that the cycle goes on once the clock is right again.
    EXPECT_EQ(start(later(claim, -3 * kDay)), nullptr);
    EXPECT_EQ(store().getInt("SIGNNUM", 0), 3);
}

}  // namespace
