/*
 * Checks the cup rules without screens: the draw, the group points, the knock-out slots, the
 * opponent of each stage and the saving of the bracket. A cup goes from randMatchInfo through
 * nextLoop, once for each stage, to endCup, and the brackets live in the save record itself. Many
 * tests overwrite places, points or slots by hand after the draw, so that the expected order can
 * be worked out on paper. Random results are checked by rules that hold for any seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "../GameFixture.h"
#include "game/career/MatchManager.h"
#include "game/services/SaveDataManager.h"
#include "game/shell/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/json/Json.h"

namespace {

class MatchManagerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        platform::Random::shared().setSeed(7);
    }
    MatchManager& mm() { return MatchManager::Instance(); }
    MatchListInfo& cup(int c) { return mm().cup(c); }
    int points(int c, int team) { return cup(c).m_teamIndSrcs[static_cast<std::size_t>(team)]; }
    int self(int c) { return cup(c).m_selfInd; }
    /// The eight teams of stage 3.
    std::vector<int> eight(int c) {
        // Slots are numbered from 1 here, while getOpponSelfInd counts from 0.
        std::vector<int> out;
        for (int k = 1; k <= 8; ++k) out.push_back(MatchManager::elimSlot(cup(c), 1, k));
        return out;
    }
    /// Plays the three group stages with the player's results.
    void groups(int c, std::array<bool, 3> wins) {
        // Each group stage answers true whatever the result, because nobody leaves the cup before
        // the third match is counted.
        for (bool w : wins) EXPECT_TRUE(mm().nextLoop(c, w));
    }
};

TEST_F(MatchManagerTest, EveryDrawHasSixteenDifferentTeamsAndOpponents) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        platform::Random::shared().setSeed(seed);
        // Forty seeds spread over the six cups, so each cup comes round several times. A running
        // cup is not drawn again, so endCup must come before randMatchInfo.
        const int c = static_cast<int>(seed % 6);
        mm().endCup(c);
        mm().randMatchInfo(c);
        const MatchListInfo& b = cup(c);
        EXPECT_TRUE(mm().inProgress(c));
        EXPECT_EQ(b.m_loopInd, 0);
        EXPECT_GE(b.m_selfInd, 0);
        EXPECT_LT(b.m_selfInd, 16);
        // Sets drop duplicates, so a size of 16 proves that all entries differ. The places must be
        // exactly 0 to 15; the opponents may be any 16 different numbers from 0 to 30.
        std::set<int> places, opponents(b.m_teamInds.begin(), b.m_teamInds.end());
        for (int p = 0; p < 16; ++p) places.insert(MatchManager::groupPlace(b, p));
        EXPECT_EQ(places.size(), 16u) << seed;
        EXPECT_EQ(*places.begin(), 0);
        EXPECT_EQ(*places.rbegin(), 15);
        EXPECT_EQ(opponents.size(), 16u) << seed;
        EXPECT_GE(*opponents.begin(), 0);
        EXPECT_LE(*opponents.rbegin(), 30);
        EXPECT_EQ(b.m_teamIndSrcs, std::vector<int>(16, 0));
    }
}

TEST_F(MatchManagerTest, ACupInProgressIsNeverRedrawn) {
    mm().randMatchInfo(2);
    // One stage is played first, so a redraw would show both in the teams and in the lost
    // progress.
    mm().nextLoop(2, true);
    const std::string before = platform::toJson(cup(2));
    mm().randMatchInfo(2);
    EXPECT_EQ(platform::toJson(cup(2)), before);
    mm().endCup(2);
    EXPECT_FALSE(mm().inProgress(2));
    EXPECT_EQ(cup(2).m_loopInd, 0);
    mm().randMatchInfo(2);
    EXPECT_NE(platform::toJson(cup(2)), before);
}

TEST_F(MatchManagerTest, TheSameSeedGivesTheSameBracketAndTheSameResults) {
    std::string runs[2];
    for (std::string& run : runs) {
        mm().endCup(4);
        // Seeded after the old cup is ended and before the draw, so both runs take the same random
        // numbers from the same starting point.
        platform::Random::shared().setSeed(1234);
        mm().randMatchInfo(4);
        groups(4, {true, false, true});
        mm().nextLoop(4, true);
        run = platform::toJson(cup(4));
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(MatchManagerTest, GroupPointsDecideWhoGoesOnAndTheQualifiedFillTheKnockOut) {
    struct Case {
        std::array<bool, 3> wins;
        int points;
        bool qualified;
    };
    const Case cases[] = {{{false, false, false}, 0, false},
                          {{true, false, false}, 3, false},
                          {{false, true, true}, 6, true},
                          {{true, true, true}, 9, true}};
    for (const Case& k : cases) {
        mm().endCup(0);
        mm().randMatchInfo(0);
        groups(0, k.wins);
        EXPECT_EQ(cup(0).m_loopInd, 3);
        EXPECT_EQ(points(0, self(0)), k.points);
        // Every group played six matches of 3 points.
        for (int g = 1; g <= 4; ++g) {
            int total = 0;
            for (int t : MatchManager::sortedGroup(cup(0), g)) total += points(0, t);
            EXPECT_EQ(total, 18);
        }
        const std::vector<int> slots = eight(0);
        const bool playerIn = std::find(slots.begin(), slots.end(), self(0)) != slots.end();
        EXPECT_EQ(playerIn, k.qualified) << k.points;
        if (k.qualified) {
            // Eight different teams fill the slots. Slots pair up as 0 and 1, 2 and 3 and so on,
            // so flipping the lowest bit gives the opponent's: 4 meets 5, and 5 meets 4.
            EXPECT_EQ(std::set<int>(slots.begin(), slots.end()).size(), 8u);
            EXPECT_EQ(mm().getMatchOpponInd(0), cup(0).m_teamInds[static_cast<std::size_t>(
                                                    slots[static_cast<std::size_t>(mm().getOpponSelfInd(0) ^ 1)])]);
        } else {
            EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));  // left as they were
        }
    }
}

TEST_F(MatchManagerTest, TablesListThePlayerAboveALevelTeamAndTheKnockOutPairsAcrossGroups) {
    MatchListInfo& b = cup(1);
    b.m_selfInd = 6;
    for (int p = 0; p < 16; ++p) MatchManager::setGroupPlace(b, p, p);
    // Group 1: 9, 6, 3, 0; group 2: 6 (team 5) level with the player (team 6), who is listed first.
    b.m_teamIndSrcs = {9, 6, 3, 0, /**/ 3, 6, 6, 3, /**/ 0, 3, 6, 9, /**/ 6, 6, 6, 0};
    EXPECT_EQ(MatchManager::sortedGroup(b, 1), (std::array<int, 4>{0, 1, 2, 3}));
    EXPECT_EQ(MatchManager::sortedGroup(b, 2), (std::array<int, 4>{6, 5, 4, 7}));
    EXPECT_EQ(MatchManager::sortedGroup(b, 3), (std::array<int, 4>{11, 10, 9, 8}));
    // Three computer teams level: the exchange sort's order.
    EXPECT_EQ(MatchManager::sortedGroup(b, 4), (std::array<int, 4>{12, 13, 14, 15}));
    // The first of one group meets the second of its neighbour. Groups 1 and 2 lead with 0, 1 and
    // 6, 5, giving the pairs 0-5 and 6-1; groups 3 and 4 lead with 11, 10 and 12, 13, giving 11-13
    // and 12-10.
    MatchManager::fillKnockout(b);
    EXPECT_EQ(eight(1), (std::vector<int>{0, 5, 6, 1, 11, 13, 12, 10}));
}

TEST_F(MatchManagerTest, TheOpponentIsTheTeamTheScheduleSetsAgainstThePlayer) {
    MatchListInfo& b = cup(3);
    // The reference is taken before the draw and used after it, so randMatchInfo has to fill the
    // record in place.
    mm().randMatchInfo(3);
    for (int p = 0; p < 16; ++p) MatchManager::setGroupPlace(b, p, p);
    b.m_selfInd = 5;                   // group 2, place 2
    const int against[3] = {4, 7, 6};  // 1 against 2, 2 against 4, 2 against 3
    for (int s = 0; s < 3; ++s) {
        b.m_loopInd = s;
        EXPECT_EQ(mm().getMatchOpponInd(3), b.m_teamInds[static_cast<std::size_t>(against[s])]) << s;
        EXPECT_EQ(mm().getGroupSelfInd(3), 5);
    }
    b.m_loopInd = 4;
    // The pairs are 9-2 and 11-5. The player, team 5, is in the last slot, index 3, so the
    // opponent is team 11 at index 2.
    b.m_elimTourInd_2_1 = 9, b.m_elimTourInd_2_2 = 2, b.m_elimTourInd_2_3 = 11, b.m_elimTourInd_2_4 = 5;
    EXPECT_EQ(mm().getOpponSelfInd(3), 3);
    EXPECT_EQ(mm().getMatchOpponInd(3), b.m_teamInds[11]);
    b.m_loopInd = 5;
    b.m_elimTourInd_3_1 = 2, b.m_elimTourInd_3_2 = 5;
    EXPECT_EQ(mm().getOpponSelfInd(3), 1);
    EXPECT_EQ(mm().getMatchOpponInd(3), b.m_teamInds[2]);
    // Not in the final: any team of the cup, and the first slot highlighted.
    b.m_elimTourInd_3_2 = 8;
    EXPECT_EQ(mm().getOpponSelfInd(3), 0);
    const int anyone = mm().getMatchOpponInd(3);
    EXPECT_NE(std::find(b.m_teamInds.begin(), b.m_teamInds.end(), anyone), b.m_teamInds.end());
}

TEST_F(MatchManagerTest, NextLoopAtEveryStage) {
    struct Case {
        int stage;
        bool isWin;
        bool answer;
        int next;
    };
    // In the group stages a defeat still answers true. In stages 3 and 4 it answers false, yet the
    // stage moves on. The final answers false for a win as well, since no further match follows,
    // and leaves the bracket as it was.
    const Case cases[] = {{0, false, true, 1},  {1, true, true, 2}, {2, false, true, 3},  {3, true, true, 4},
                          {3, false, false, 4}, {4, true, true, 5}, {4, false, false, 5}, {5, true, false, 5},
                          {5, false, false, 5}, {6, true, true, 6}};
    for (const Case& k : cases) {
        mm().endCup(5);
        mm().randMatchInfo(5);
        MatchListInfo& b = cup(5);
        // The untouched slots hold 1 to 8, so team 15 can turn up in a later round only by being
        // moved there.
        b.m_selfInd = 15;  // in none of the knock-out slots' starting values
        b.m_loopInd = k.stage;
        // The third slot of the eight belongs to pair 2, whose winner goes to the second slot of
        // the four. The second slot of the four belongs to pair 1, whose winner takes the first
        // place in the final. After a defeat in stage 3 the player's number already written there
        // must be overwritten.
        b.m_elimTourInd_1_3 = b.m_selfInd;
        b.m_elimTourInd_2_2 = b.m_selfInd;
        const std::string before = platform::toJson(b);
        EXPECT_EQ(mm().nextLoop(5, k.isWin), k.answer) << k.stage << k.isWin;
        EXPECT_EQ(b.m_loopInd, k.next) << k.stage;
        if (k.stage >= 5) {
            EXPECT_EQ(platform::toJson(b), before) << k.stage;
        }
        // The player's result decides the player's pair; the winner moves on in pair order.
        if (k.stage == 3) {
            EXPECT_EQ(b.m_elimTourInd_2_2 == b.m_selfInd, k.isWin);
        }
        if (k.stage == 4) {
            EXPECT_EQ(b.m_elimTourInd_3_1 == b.m_selfInd, k.isWin);
        }
    }
}

TEST_F(MatchManagerTest, NamesAndPointsOfTheTable) {
    mm().randMatchInfo(0);
    MatchListInfo& b = cup(0);
    // The team after the player, going round from 15 to 0, is sure to be a computer team.
    const int other = (b.m_selfInd + 1) % 16;
    b.m_teamInds[static_cast<std::size_t>(other)] = 30;
    b.m_teamIndSrcs[static_cast<std::size_t>(other)] = 6;
    EXPECT_EQ(mm().getMatchUserName(0, b.m_selfInd), "user");
    EXPECT_EQ(mm().getMatchUserName(0, other), "Santa");
    EXPECT_EQ(mm().getMatchUserSrc(0, other), "6");
    EXPECT_EQ(mm().getMatchUserName(0, 16), "");  // a team the cup does not have
}

TEST_F(MatchManagerTest, TheBracketsAreTheSaveRecordsAndEverySaveWritesThem) {
    mm().randMatchInfo(3);
    mm().nextLoop(3, true);
    const std::string bracket = platform::toJson(cup(3));
    // The addresses are compared, not the contents: manager and save must share one record, or a
    // save would write a bracket the manager no longer uses.
    EXPECT_EQ(&mm().m_MatchInfo->m_matchListInfo[3], &SaveDataManager::Instance().getMatchInfo().m_matchListInfo[3]);
    ASSERT_TRUE(GameManager::Instance().OnPause());
    relaunch();
    EXPECT_TRUE(mm().inProgress(3));
    EXPECT_EQ(cup(3).m_loopInd, 1);
    EXPECT_EQ(platform::toJson(cup(3)), bracket);
}

TEST_F(MatchManagerTest, AStoredBracketWithShortTeamListsIsFittedAndSaidSo) {
    store().setString("SaveData", R"({"MatchData":{"m_matchTp":[1,0,0,0,0,0],"m_matchListInfo":[{"m_selfInd":2,)"
                                  R"("m_teamInds":[4,5,6],"m_teamIndSrcs":[3]}]}})");
    // Capturing starts before the first call to cup, because the record is read and fitted on that
    // first use and the messages would otherwise be missed.
    platform::LogCapture log;
    EXPECT_EQ(cup(0).m_teamInds.size(), 16u);
    EXPECT_EQ(cup(0).m_teamInds[2], 6);
    // Stored entries stay, and a missing one is filled with its own index: entry 3 becomes 3, and
    // entry 15 becomes 15, which the name check at the end relies on.
    EXPECT_EQ(cup(0).m_teamInds[3], 3);
    EXPECT_EQ(cup(0).m_teamIndSrcs.size(), 16u);
    EXPECT_TRUE(log.contains("m_teamInds: 3 entries stored, 16 expected"));
    EXPECT_TRUE(log.contains("m_matchListInfo: 1 entries stored"));
    EXPECT_EQ(mm().getMatchUserName(0, 15), GameManager::Instance().getAiName(15));
}

}  // namespace
