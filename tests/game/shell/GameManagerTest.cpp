/*
 * Drives the game manager and the mission manager through their rules for coins, league steps,
 * opponent strength, shop markers and daily missions. Each test writes straight into the live user
 * or mission record, calls one rule and reads the result back from the return value, the record or
 * an event counter. The tables sit on the edges of each rule, where a changed comparison would
 * show first.
 */
#include <gtest/gtest.h>

#include <any>

#include "../GameFixture.h"
#include "game/economy/MissionManager.h"
#include "game/shell/EventsMgr.h"
#include "game/shell/GameManager.h"

namespace {

class GameManagerTest : public GameFixture {
protected:
    GameManager& gm() { return GameManager::Instance(); }
    // Dereferences m_UserInfo unchecked, so the manager must already hold a record when a test
    // calls it.
    UserInfo& user() { return *GameManager::Instance().m_UserInfo; }
};

// The unit is chosen before rounding: 999999 is below a million, so it is divided by 1000 and
// 999.999 prints as "1000.00k". Negative values stay unshortened, and a billion gives an empty
// text.
TEST_F(GameManagerTest, CoinCountShortText) {
    struct Case {
        std::int64_t val;
        const char* text;
    } cases[] = {{999, "999"},       {-5000, "-5000"},   {1000, "1.00k"},         {1500, "1.50k"}, {999999, "1000.00k"},
                 {1000000, "1.00m"}, {2345678, "2.35m"}, {999999999, "1000.00m"}, {1000000000, ""}};
    for (const Case& c : cases) EXPECT_EQ(gm().changeValToStr(c.val), c.text) << c.val;
}

TEST_F(GameManagerTest, SpendingDownToZeroWorksOneCoinShortRaisesTheTip) {
    struct Counter {
        int tips = 0, redraws = 0;
        void tip(std::any) { ++tips; }
        void redraw(std::any) { ++redraws; }
    } counter;
    auto& bus = Engine::EventsMgr::Instance();
    bus.AttachEvent("Tips_Reflush", Engine::CommonEvent::bind(&counter, &Counter::tip));
    bus.AttachEvent("Diamond_Reflush", Engine::CommonEvent::bind(&counter, &Counter::redraw));

    // 299 - 300 would go below zero, so the balance stays put and only the tip event fires. 300 -
    // 300 is exactly zero, which is allowed and fires the redraw instead.
    user().m_coins = 299;
    EXPECT_FALSE(gm().addCoins(-300));
    EXPECT_EQ(user().m_coins, 299);
    EXPECT_EQ(counter.tips, 1);
    EXPECT_EQ(counter.redraws, 0);

    user().m_coins = 300;
    EXPECT_TRUE(gm().addCoins(-300));
    EXPECT_EQ(user().m_coins, 0);
    EXPECT_EQ(counter.redraws, 1);
    // Neither stores the profile: only OnPause does.
    EXPECT_FALSE(store().has("SaveData"));
}

// The names repeat every seven levels: the remainder picks the last letter, the win count and the
// coins, and each full round puts one more "S" in front. Level 13 is 1 * 7 + 6, so "S" + "S";
// level 14 is 2 * 7 + 0, so "SS" + "F".
TEST_F(GameManagerTest, LeagueLadder) {
    struct Case {
        int lv;
        const char* text;
        int max;
        float coins;
    } cases[] = {{0, "F", 2, 200},     {5, "A", 10, 1000},  {6, "S", 20, 1000},   {7, "SF", 2, 200},
                 {13, "SS", 20, 1000}, {14, "SSF", 2, 200}, {20, "SSS", 20, 1000}};
    for (const Case& c : cases) {
        user().m_leagueLv = c.lv;
        EXPECT_EQ(gm().getLeagueStr(), c.text) << c.lv;
        EXPECT_EQ(gm().getLeagueMax(), c.max) << c.lv;
        EXPECT_EQ(gm().getLvCoins(), c.coins) << c.lv;
    }
    // Level 0 needs 2 wins, so step 1 + 1 completes it: the level rises, the step restarts at 0
    // and the call returns true. The next win only moves the step.
    user().m_leagueLv = 0;
    user().m_leagueLvStep = 1;
    EXPECT_TRUE(gm().addLeagueLv(1));  // the last win of "F"
    EXPECT_EQ(user().m_leagueLvStep, 0);
    EXPECT_EQ(user().m_leagueLv, 1);
    EXPECT_FALSE(gm().addLeagueLv(1));
    EXPECT_EQ(user().m_leagueLvStep, 1);
}

TEST_F(GameManagerTest, OpponentDifficultyFollowsTheRosterAndTheCupBands) {
    struct Case {
        int mode, missInd, sceneInd;
        float loop, speed, skill;
    } cases[] = {
        {0, 1, 0, 0.5f, 5, 0},      // "Yellow Swag"
        {0, 6, 0, 0.45f, 6, 0},     // "Peasant"
        {0, 11, 0, 0.4f, 7, 0},     // "The Musician"
        {0, 60, 0, 0.5f, 10, 100},  // folds to "XMAN"
        {0, 61, 0, 0.5f, 5, 0},     // folds to entry 1
        {1, 1, 7, 0.5f, 10, 100},   // a cup outside the six bands
    };
    for (const Case& c : cases) {
        gm().m_gameMode = c.mode;
        gm().m_sceneInd = c.sceneInd;
        user().m_missInd = c.missInd;
        EXPECT_FLOAT_EQ(gm().getLoopTimes(), c.loop) << c.missInd;
        EXPECT_FLOAT_EQ(gm().getSpeedTimes(), c.speed) << c.missInd;
        EXPECT_FLOAT_EQ(gm().getSkillTimes(), c.skill) << c.missInd;
    }
    // Cup 5 draws among entries 25 to 29 (or 30 at r = 1): all react at 0.4.
    gm().m_gameMode = 1;
    gm().m_sceneInd = 5;
    // The opponent is drawn at random, so one call could hit a right entry by luck; fifty make a
    // wrong band likely to show.
    for (int i = 0; i < 50; ++i) EXPECT_FLOAT_EQ(gm().getLoopTimes(), 0.4f);
}

TEST_F(GameManagerTest, NamesPricesAndScores) {
    // The two lookups treat an index past the roster differently: getAiName(31) falls back to
    // "player", while getNickName wraps 31 round to entry 1.
    EXPECT_EQ(gm().getAiName(30), "Santa");
    EXPECT_EQ(gm().getAiName(31), "player");
    user().m_missInd = 31;
    EXPECT_EQ(gm().getNickName(), "Yellow Swag");
    EXPECT_EQ(gm().getRoleCost(9), 5000);
    EXPECT_EQ(gm().getRoleCost(22), 5000);
    EXPECT_EQ(gm().getRoleCost(1), 200);

    // Points add up from zero after initGame: 1:0 is undecided (0), 1:3 goes to the opponent (2).
    // Adding 2 makes it 3:3, where both sides have enough and the player's win (1) is returned.
    gm().initGame();
    EXPECT_EQ(gm().addPoint(1, 0), 0);
    EXPECT_EQ(gm().addPoint(0, 3), 2);
    EXPECT_EQ(gm().addPoint(2, 0), 1);  // the player's test comes first
}

TEST_F(GameManagerTest, RandomBallsAndShopMarkers) {
    // A 1 marks a ball as owned. With none left to draw, randBallSkin gives -1; with only entry 17
    // free the random draw has a single possible result.
    std::fill(user().m_ballInfos.begin(), user().m_ballInfos.end(), 1);
    EXPECT_EQ(gm().randBallSkin(), -1);
    EXPECT_EQ(gm().getRandSkin(), 0);
    user().m_ballInfos[17] = 0;
    EXPECT_EQ(gm().randBallSkin(), 17);

    gm().addBallSkin(17);
    EXPECT_EQ(user().m_ballInfos[17], 1);
    EXPECT_EQ(user().m_ballInd, 17);

    // The limit is inclusive: exactly 200 coins light the marker.
    user().m_coins = 199;
    EXPECT_FALSE(gm().canBuy());
    user().m_coins = 200;
    EXPECT_TRUE(gm().canBuy());
}

TEST_F(GameManagerTest, MissionMarkerLightsForAReadyMissionUntilItIsClaimed) {
    auto& missions = MissionManager::Instance();
    EXPECT_FALSE(gm().canMission());
    missions.addMissionVal(2, 0);  // the video mission's target is 1
    EXPECT_TRUE(gm().canMission());
    // Kind 2 fills daily slot 1, so the two indexes differ. Setting the slot's claimed flag puts
    // the marker out although the progress is still complete.
    missions.m_MissionInfo->m_DayTp[1] = 1;
    EXPECT_FALSE(gm().canMission());
}

TEST_F(GameManagerTest, MissionsCountCapAndResetOnANewDay) {
    auto& missions = MissionManager::Instance();
    // Each call counts one win whatever the second argument is, so four calls with 99 make 4. The
    // daily value is capped at its target, the achievement value is not.
    for (int i = 0; i < 4; ++i) missions.addMissionVal(0, 99);
    missions.addMissionVal(7, 0);                  // an unknown kind counts nothing
    EXPECT_EQ(missions.getDayMissionDeVal(0), 3);  // 4 wins show as 3/3
    EXPECT_EQ(missions.getAchMissionDeVal(0), 4);
    EXPECT_EQ(missions.getAchMissionDeVal(4), 4);
    EXPECT_EQ(missions.getAchMissionDeVal(1), 0);  // battles are not tournaments

    MissionInfo& m = *missions.m_MissionInfo;
    m.m_DayTp[0] = 1;
    missions.initDayOf(m.LastSigninDay);  // same day: nothing changes
    EXPECT_EQ(m.m_DayTp[0], 1);
    // Gives a day from 1 to 28 that differs from the stored one for every day of a month: 5
    // becomes 6, 28 becomes 1, 31 becomes 4.
    missions.initDayOf(m.LastSigninDay % 28 + 1);
    EXPECT_EQ(m.m_DayTp[0], 0);
    EXPECT_EQ(m.m_DayVal[0], 0);
    EXPECT_EQ(m.DayBallteNum, 0);
    EXPECT_EQ(m.m_AchVal[0], 4);  // achievements keep their progress
}

}  // namespace
