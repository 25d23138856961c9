// The device's local wall clock: the calendar it counts in, and holding, moving and running it as
// the console does.
#include <gtest/gtest.h>

#include "platform/core/Automation.h"
#include "platform/core/WallClock.h"

namespace {

using platform::LocalDateTime;
using platform::WallClock;

// The clock is static state shared by all tests, so it is reset after each one; a time left held
// would leak into the next.
class WallClockTest : public ::testing::Test {
protected:
    void TearDown() override { WallClock::reset(); }
    // Runs the console command with the given words. Registering on every call lets each test run
    // on its own, so registration has to bear being repeated.
    static platform::Automation::Result clock(std::vector<std::string> args) {
        platform::registerWallClockAutomation();
        return (*platform::Automation::command("clock"))(args);
    }
};

TEST_F(WallClockTest, TheCalendarCountsDaysMonthsAndLeapYears) {
    struct Case {
        LocalDateTime at;
        std::int64_t seconds;
    };
    // Each pair is checked in both directions. Moments before 1970 count as negative, and
    // 2147483648 is one more than a signed 32-bit integer holds, so the count needs 64 bits.
    for (Case c : {
             Case{{1970, 1, 1, 0, 0, 0}, 0},
             Case{{1969, 12, 31, 23, 59, 59}, -1},
             Case{{2000, 2, 29, 12, 0, 0}, 951825600},
             Case{{2024, 3, 1, 0, 0, 0}, 1709251200},  // the day after a leap day
             Case{{2038, 1, 19, 3, 14, 8}, 2147483648},
         }) {
        SCOPED_TRACE(WallClock::formatIso(c.at));
        EXPECT_EQ(WallClock::toSeconds(c.at), c.seconds);
        EXPECT_EQ(WallClock::fromSeconds(c.seconds), c.at);
    }
    // Sums run on through the calendar: a day after 28 February 2023 is 1 March, month 13 is January.
    EXPECT_EQ(WallClock::fromSeconds(WallClock::toSeconds({2023, 2, 28, 12, 0, 0}) + 86400),
              (LocalDateTime{2023, 3, 1, 12, 0, 0}));
    EXPECT_EQ(WallClock::toSeconds({2023, 13, 1, 0, 0, 0}), WallClock::toSeconds({2024, 1, 1, 0, 0, 0}));
}

TEST_F(WallClockTest, OnlyRealMomentsInTheOneFormatParse) {
    EXPECT_EQ(WallClock::parseIso("2024-02-29T23:59:59"), (LocalDateTime{2024, 2, 29, 23, 59, 59}));
    // A space is accepted in place of the T, though formatIso writes the T.
    EXPECT_EQ(WallClock::parseIso("2024-02-29 08:00:00"), (LocalDateTime{2024, 2, 29, 8, 0, 0}));
    // Parsing is stricter than toSeconds, which carries a month 13 into the next year: here a
    // field out of range, a missing zero or seconds, or a trailing zone gives no value.
    for (const char* bad :
         {"2023-02-29T00:00:00", "2024-13-01T00:00:00", "2024-04-31T00:00:00", "2024-01-01T24:00:00",
          "2024-01-01T00:60:00", "2024-1-01T00:00:00", "2024-01-01T00:00", "2024-01-01T00:00:00Z", "", "tomorrow"})
        EXPECT_FALSE(WallClock::parseIso(bad)) << bad;
    EXPECT_EQ(WallClock::formatIso({2024, 3, 9, 7, 5, 3}), "2024-03-09T07:05:03");
}

TEST_F(WallClockTest, AHeldClockStandsStillMovesOnWhenAdvancedAndRunsOnFromThere) {
    const std::int64_t t = WallClock::toSeconds({2024, 3, 13, 23, 59, 59});
    WallClock::hold(t);
    EXPECT_TRUE(WallClock::held());
    EXPECT_EQ(WallClock::localSeconds(), t);
    WallClock::advance(1);
    EXPECT_EQ(WallClock::now(), (LocalDateTime{2024, 3, 14, 0, 0, 0}));
    // One second forward and 86400 back leave the clock at t - 86399, the value expected again
    // once it runs.
    WallClock::advance(-86400);
    EXPECT_EQ(WallClock::now(), (LocalDateTime{2024, 3, 13, 0, 0, 0}));
    // Running on keeps the time where it stood (give or take the second ticking over).
    WallClock::run();
    EXPECT_FALSE(WallClock::held());
    EXPECT_NEAR(static_cast<double>(WallClock::localSeconds()), static_cast<double>(t - 86399), 2.0);
    // Running on from a held time leaves an offset from the device's clock; reset drops it.
    WallClock::reset();
    EXPECT_EQ(WallClock::offsetSeconds(), 0);
}

TEST_F(WallClockTest, TheConsoleSetsAdvancesAndRunsTheClockAndSaysWhatIsWrong) {
    EXPECT_TRUE(clock({"set", "2024-01-31T23:00:00"}).ok);
    // An hour after 23:00 on 31 January is midnight on 1 February, so the amount is in seconds.
    EXPECT_TRUE(clock({"advance", "3600"}).ok);
    EXPECT_EQ(WallClock::now(), (LocalDateTime{2024, 2, 1, 0, 0, 0}));
    EXPECT_EQ(clock({}).output, "2024-02-01T00:00:00 (held)");
    // The older spellings: a time on its own, and hours ahead.
    EXPECT_TRUE(clock({"2024-02-28T12:00:00"}).ok);
    // Here the amount is in hours: 12 of the 36 reach 29 February and the other 24 pass that leap
    // day.
    EXPECT_TRUE(clock({"+36"}).ok);
    EXPECT_EQ(WallClock::now(), (LocalDateTime{2024, 3, 1, 0, 0, 0}));
    // Each section is a callable that builds its text when called; front() relies on the clock's
    // being the first one.
    const std::string state = platform::Automation::dumpSections("state").front()();
    EXPECT_EQ(state, R"({"clock":{"local":"2024-03-01T00:00:00","held":true}})");
    EXPECT_TRUE(clock({"run"}).ok);
    EXPECT_FALSE(WallClock::held());

    for (std::vector<std::string> bad : {std::vector<std::string>{"set", "2024-02-30T00:00:00"},
                                         {"advance", "1.5"},
                                         {"advance", "soon"},
                                         {"advance"},
                                         {"+x"},
                                         {"later"}}) {
        // Bad input comes back as a failed result with an error text: an impossible date, a
        // fraction, a word or nothing as the amount, and an unknown word.
        auto r = clock(bad);
        EXPECT_FALSE(r.ok) << bad.front();
        EXPECT_FALSE(r.error.empty());
    }
}

}  // namespace
