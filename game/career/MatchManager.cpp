/*
 * Runs a cup from its draw to the final on brackets that live inside the save record, which
 * LoadData must fetch before the other methods mean anything. randMatchInfo fills the team, point
 * and group arrays, and nextLoop then drives each stage: addScore settles its matches through
 * doResult or doTResult, and only afterwards does the stage number m_loopInd move on. Group
 * results build up points, which sortedGroup ranks and fillKnockout turns into knock-out slots;
 * knock-out winners are written straight into the next round's slots. All chance comes from
 * draw(), so adding, removing or reordering a call changes what a given seed produces.
 */
#include "game/career/MatchManager.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "game/services/SaveDataManager.h"
#include "game/shell/AppConst.h"
#include "game/shell/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace {

constexpr int kTeams = MatchManager::kTeams;
// Groups times places per group must stay equal to kTeams (4 * 4 = 16), because a place number is
// split into group and position by dividing by kPerGroup.
constexpr int kGroups = 4;
constexpr int kPerGroup = 4;

/// The group stages' schedule, 0-based places within a group: stage 0 plays 1-2 and 3-4, stage 1
/// 1-3 and 2-4, stage 2 1-4 and 2-3; the first-listed side first.
constexpr int kSchedule[3][2][2] = {{{0, 1}, {2, 3}}, {{0, 2}, {1, 3}}, {{0, 3}, {1, 2}}};

// Maps a flat place to its named field, so that reading and writing share one table. The order of
// the list is the rule p = 4 * (group - 1) + (position - 1): p = 6 gives m_groupTourInd_2_3. The
// pointer refers into c and is valid only as long as c is; a place outside 0..15 gives null, which
// both callers test.
int* groupField(MatchListInfo& c, int p) {
    int* fields[kTeams] = {
        &c.m_groupTourInd_1_1, &c.m_groupTourInd_1_2, &c.m_groupTourInd_1_3, &c.m_groupTourInd_1_4,
        &c.m_groupTourInd_2_1, &c.m_groupTourInd_2_2, &c.m_groupTourInd_2_3, &c.m_groupTourInd_2_4,
        &c.m_groupTourInd_3_1, &c.m_groupTourInd_3_2, &c.m_groupTourInd_3_3, &c.m_groupTourInd_3_4,
        &c.m_groupTourInd_4_1, &c.m_groupTourInd_4_2, &c.m_groupTourInd_4_3, &c.m_groupTourInd_4_4,
    };
    return p >= 0 && p < kTeams ? fields[p] : nullptr;
}

// The knock-out counterpart of groupField. Rounds and slots count from 1 here, hence slots[k - 1];
// a round or slot that does not exist gives null, so elimSlot answers -1 and setElimSlot writes
// nothing.
int* elimField(MatchListInfo& c, int round, int k) {
    switch (round) {
        case 1: {
            int* slots[8] = {&c.m_elimTourInd_1_1, &c.m_elimTourInd_1_2, &c.m_elimTourInd_1_3, &c.m_elimTourInd_1_4,
                             &c.m_elimTourInd_1_5, &c.m_elimTourInd_1_6, &c.m_elimTourInd_1_7, &c.m_elimTourInd_1_8};
            return k >= 1 && k <= 8 ? slots[k - 1] : nullptr;
        }
        case 2: {
            int* slots[4] = {&c.m_elimTourInd_2_1, &c.m_elimTourInd_2_2, &c.m_elimTourInd_2_3, &c.m_elimTourInd_2_4};
            return k >= 1 && k <= 4 ? slots[k - 1] : nullptr;
        }
        case 3: {
            int* slots[2] = {&c.m_elimTourInd_3_1, &c.m_elimTourInd_3_2};
            return k >= 1 && k <= 2 ? slots[k - 1] : nullptr;
        }
        case 4: return k == 1 ? &c.m_elimTourInd_4_1 : nullptr;
        default: return nullptr;
    }
}

/// How many slots knock-out round r has.
int slotsOf(int round) { return round == 1 ? 8 : round == 2 ? 4 : round == 3 ? 2 : round == 4 ? 1 : 0; }

/// The knock-out round stage s plays: stage 3 round 1, stage 4 round 2, the final round 3.
int roundOf(int stage) { return stage >= 3 && stage <= 5 ? stage - 2 : 0; }

/// A team's points; 0 for a team number the record has no entry for.
int pointsOf(const MatchListInfo& c, int team) {
    // The bounds test matters because groupPlace and elimSlot answer -1 for a place that does not
    // exist, and that value can arrive here as a team number.
    return team >= 0 && team < static_cast<int>(c.m_teamIndSrcs.size())
               ? c.m_teamIndSrcs[static_cast<std::size_t>(team)]
               : 0;
}

/// A team's roster index; -1 for a team number the record has no entry for.
int rosterOf(const MatchListInfo& c, int team) {
    return team >= 0 && team < static_cast<int>(c.m_teamInds.size()) ? c.m_teamInds[static_cast<std::size_t>(team)]
                                                                     : -1;
}

/// A stored bracket whose per-team arrays are not one entry per team is fitted to 16 (defaults for
/// what is missing), so no rule reads past them. Says what was fitted.
void fitTeams(MatchListInfo& c, int cupInd) {
    // A default-built record supplies both the expected length and the values used for filling.
    const MatchListInfo defaults;
    auto fit = [&](std::vector<int>& a, const std::vector<int>& d, const char* name) {
        if (a.size() == d.size()) return;
        platform::Log::warning(platform::strCat("MatchData.m_matchListInfo[", cupInd, "].", name, ": ", a.size(),
                                                " entries stored, ", d.size(), " expected (one per team); fitted"));
        // Copying only the shorter length serves both cases: with 16 expected, 10 stored entries
        // keep those 10 and take the last 6 from the defaults, while 20 stored entries lose their
        // last 4.
        const std::size_t kept = std::min(a.size(), d.size());
        std::vector<int> fitted = d;
        std::copy_n(a.begin(), kept, fitted.begin());
        a = std::move(fitted);
    };
    fit(c.m_teamInds, defaults.m_teamInds, "m_teamInds");
    fit(c.m_teamIndSrcs, defaults.m_teamIndSrcs, "m_teamIndSrcs");
}

}  // namespace

// ---- the record ---------------------------------------------------------------------------

void MatchManager::Init() {
    // The pointer is set to the default record first, so it is not null while LoadData is still
    // reading.
    m_MatchInfo = &fresh_;
    LoadData();
}

// The order counts: the record is read, then its address is taken, then check() reports on the
// arrays as they were loaded, and only then does fitTeams change their lengths. m_MatchInfo points
// into the save manager's own object, so later changes to a bracket need no copying back.
void MatchManager::LoadData() {
    SaveDataManager& save = SaveDataManager::Instance();
    save.ReadData();
    m_MatchInfo = &save.getMatchInfo();
    for (const std::string& problem : m_MatchInfo->check()) platform::Log::warning(problem);
    for (int i = 0; i < kCups; ++i) fitTeams(m_MatchInfo->m_matchListInfo[static_cast<std::size_t>(i)], i);
}

// An out-of-range number falls back to cup 0, so a reader still gets a bracket. For a writer it
// means that cup 0 is changed, which is why randMatchInfo and endCup test validCup before they
// come here. The warning is keyed by the number and so logged once for each bad value.
MatchListInfo& MatchManager::cup(int matchInd) {
    if (!validCup(matchInd)) {
        platform::Log::once(platform::LogLevel::Warning, platform::strCat("MatchManager.cup", matchInd),
                            platform::strCat("MatchManager: no cup ", matchInd, "; cup 0 is used"));
        matchInd = 0;
    }
    return m_MatchInfo->m_matchListInfo[static_cast<std::size_t>(matchInd)];
}

// Shares the lookup and its fallback with the version above. Casting const away is sound because
// that version changes no member, and the result is handed out as const again.
const MatchListInfo& MatchManager::cup(int matchInd) const { return const_cast<MatchManager*>(this)->cup(matchInd); }

bool MatchManager::inProgress(int matchInd) const {
    return validCup(matchInd) && m_MatchInfo->m_matchTp[static_cast<std::size_t>(matchInd)] != 0;
}

// Only the progress mark and the stage are reset. The teams, points and group places stay readable
// until randMatchInfo overwrites them for the next cup.
void MatchManager::endCup(int matchInd) {
    if (!validCup(matchInd)) return;
    m_MatchInfo->m_matchTp[static_cast<std::size_t>(matchInd)] = 0;
    cup(matchInd).m_loopInd = 0;
}

// The const_cast only lets groupField serve both directions; the field is read here and never
// written. elimSlot does the same.
int MatchManager::groupPlace(const MatchListInfo& c, int p) {
    const int* f = groupField(const_cast<MatchListInfo&>(c), p);
    return f ? *f : -1;
}

void MatchManager::setGroupPlace(MatchListInfo& c, int p, int team) {
    if (int* f = groupField(c, p)) *f = team;
}

int MatchManager::elimSlot(const MatchListInfo& c, int round, int k) {
    const int* f = elimField(const_cast<MatchListInfo&>(c), round, k);
    return f ? *f : -1;
}

void MatchManager::setElimSlot(MatchListInfo& c, int round, int k, int team) {
    if (int* f = elimField(c, round, k)) *f = team;
}

// Capping at the largest float below 1 keeps floor(n * draw()) inside 0..n-1. An uncapped 1 would
// give 16 for 16 teams, one past the end of the arrays indexed with it.
float MatchManager::draw() { return std::min(platform::Random::shared().value(), std::nextafter(1.0f, 0.0f)); }

// ---- the draw -----------------------------------------------------------------------------

void MatchManager::randMatchInfo(int ind) {
    if (!validCup(ind)) {
        platform::Log::warning(platform::strCat("MatchManager.randMatchInfo: no cup ", ind));
        return;
    }
    // A cup in progress is continued as it stands.
    if (inProgress(ind)) return;
    // The mark is set before drawing, and from here on inProgress answers true, so a second call
    // leaves this bracket alone until endCup clears the mark.
    m_MatchInfo->m_matchTp[static_cast<std::size_t>(ind)] = 1;
    MatchListInfo& c = cup(ind);
    c.m_loopInd = 0;
    // The random calls run in a fixed order: the player's team number, 16 roster entries, then 16
    // group places. Changing that order changes the bracket a seed yields.
    c.m_selfInd = static_cast<int>(std::floor(kTeams * draw()));
    c.m_teamIndSrcs.assign(kTeams, 0);
    // Sixteen different opponents from the whole roster, entry 0 included.
    std::vector<int> roster(AppConst::kRosterSize);
    // Each drawn entry is erased, so none can come up twice, and the factor shrinks with the list.
    // The roster therefore needs at least 16 entries. All 16 teams get one, including the player's
    // own number.
    std::iota(roster.begin(), roster.end(), 0);
    c.m_teamInds.assign(kTeams, 0);
    for (int j = 0; j < kTeams; ++j) {
        const auto at = static_cast<std::size_t>(std::floor(draw() * static_cast<float>(roster.size())));
        c.m_teamInds[static_cast<std::size_t>(j)] = roster[at];
        roster.erase(roster.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // The groups: the team numbers in a random order, place by place.
    std::vector<int> teams(kTeams);
    // Drawing without replacement again makes the places a permutation of 0..15, so the player's
    // team stands in exactly one. If the first two draws are both 0.5, index 8 puts team 8 in
    // place 0, then floor(0.5 * 15) = 7 puts team 7 in place 1.
    std::iota(teams.begin(), teams.end(), 0);
    for (int p = 0; p < kTeams; ++p) {
        const auto at = static_cast<std::size_t>(std::floor(draw() * static_cast<float>(teams.size())));
        setGroupPlace(c, p, teams[at]);
        teams.erase(teams.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

// ---- the schedule and the stages ----------------------------------------------------------

int MatchManager::groupOpponentPlace(int p, int stage) {
    // Works inside the group and then adds the group's offset back. For p = 6 in stage 1, g = 1
    // and n = 2; the match 0-2 holds n, so the opponent is 1 * 4 + 0 = 4. The stage must be 0..2,
    // as it indexes kSchedule unchecked.
    const int g = p / kPerGroup, n = p % kPerGroup;
    for (const auto& match : kSchedule[stage])
        if (match[0] == n || match[1] == n) return g * kPerGroup + (match[0] == n ? match[1] : match[0]);
    // Each stage of kSchedule lists all four positions once, so for a valid place the loop has
    // already returned.
    return p;
}

// Finds the player's place or slot in the current stage and looks up the team across from it.
// Knock-out partners are an odd slot and the even one after it: slot 3 meets 4, and 4 meets 3. The
// result is a roster index, not a team number. The fallback at the end uses up a random draw, so
// asking then is not free of side effects.
int MatchManager::getMatchOpponInd(int matchInd) {
    const MatchListInfo& c = cup(matchInd);
    const int s = c.m_loopInd;
    if (s >= 0 && s <= 2) {
        for (int p = 0; p < kTeams; ++p)
            if (groupPlace(c, p) == c.m_selfInd) return rosterOf(c, groupPlace(c, groupOpponentPlace(p, s)));
    } else if (const int round = roundOf(s)) {
        for (int k = 1; k <= slotsOf(round); ++k)
            if (elimSlot(c, round, k) == c.m_selfInd) return rosterOf(c, elimSlot(c, round, k % 2 ? k + 1 : k - 1));
    }
    // The player stands nowhere in this stage: any team of the cup.
    return rosterOf(c, static_cast<int>(std::floor(kTeams * draw())));
}

// isWin counts only if one of the two teams is selfInd. Between computer teams, the floor gives
// 0..99 and 0..50 goes to ind1, so the first-listed side wins 51 times in 100. There is no drawn
// match: the winner gains 3 points and the loser none.
void MatchManager::doResult(int matchInd, int ind1, int ind2, int selfInd, bool isWin) {
    MatchListInfo& c = cup(matchInd);
    int winner;
    if (ind1 == selfInd) winner = isWin ? ind1 : ind2;
    else if (ind2 == selfInd) winner = isWin ? ind2 : ind1;
    else winner = static_cast<int>(std::floor(100 * draw())) <= 50 ? ind1 : ind2;
    if (winner >= 0 && winner < static_cast<int>(c.m_teamIndSrcs.size()))
        c.m_teamIndSrcs[static_cast<std::size_t>(winner)] += 3;
}

// Picks the winner by the same rule as doResult but records it as a slot of the next round instead
// of as points. The target round is derived from m_loopInd, so the stage must not have been
// advanced yet.
void MatchManager::doTResult(int matchInd, int ind1, int ind2, int teamInd, int selfInd, bool isWin) {
    MatchListInfo& c = cup(matchInd);
    int winner;
    if (ind1 == selfInd) winner = isWin ? ind1 : ind2;
    else if (ind2 == selfInd) winner = isWin ? ind2 : ind1;
    else winner = static_cast<int>(std::floor(100 * draw())) <= 50 ? ind1 : ind2;
    // Stage 3 fills the four of stage 4, stage 4 the final's two.
    if (c.m_loopInd == 3 || c.m_loopInd == 4) setElimSlot(c, roundOf(c.m_loopInd) + 1, teamInd, winner);
}

// Settles the stage without advancing it, so calling it twice in one group stage would award the
// points twice; nextLoop pairs each call with one step of m_loopInd.
void MatchManager::addScore(int matchInd, int tmpInd, bool isWin) {
    MatchListInfo& c = cup(matchInd);
    const int s = c.m_loopInd;
    if (s >= 0 && s <= 2) {
        for (int g = 0; g < kGroups; ++g)
            for (const auto& match : kSchedule[s])
                doResult(matchInd, groupPlace(c, g * kPerGroup + match[0]), groupPlace(c, g * kPerGroup + match[1]),
                         tmpInd, isWin);
    } else if (s == 3 || s == 4) {
        // Pair n takes slots 2n-1 and 2n, and its winner goes to slot n of the next round. Stage 3
        // has 8 slots and thus 4 pairs: pair 3 plays slots 5 and 6 and fills slot 3 of round 2.
        const int round = roundOf(s);
        for (int pair = 1; pair <= slotsOf(round) / 2; ++pair)
            doTResult(matchInd, elimSlot(c, round, 2 * pair - 1), elimSlot(c, round, 2 * pair), pair, tmpInd, isWin);
    }
}

bool MatchManager::nextLoop(int matchInd, bool isWin) {
    MatchListInfo& c = cup(matchInd);
    const int s = c.m_loopInd;
    if (s >= 0 && s <= 2) {
        // A group defeat costs points but never ends the cup at once.
        addScore(matchInd, c.m_selfInd, isWin);
        // Advanced only after addScore, which reads the old stage to choose the matches. The
        // points are compared once the third group stage is counted: one win gives 3 and falls
        // short of 4, two give 6 and pass. Below that the stage still becomes 3 and the answer is
        // still true, but the knock-out slots are left as they were.
        c.m_loopInd = s + 1;
        if (c.m_loopInd == 3 && pointsOf(c, c.m_selfInd) >= kQualifyingPoints) fillKnockout(c);
        return true;
    }
    if (s == 3 || s == 4) {
        addScore(matchInd, c.m_selfInd, isWin);
        // The stage advances after a defeat too, with the slots of the next round already filled
        // by the winners; only the returned value tells the caller that the player is out.
        c.m_loopInd = s + 1;
        return isWin;
    }
    // The final is settled by the cup screen; past it nothing is left to play.
    return s != 5;
}

// ---- the tables ---------------------------------------------------------------------------

std::array<int, 4> MatchManager::sortedGroup(const MatchListInfo& c, int g) {
    // Teams and points are parallel arrays and must be swapped together. g counts from 1, so group
    // 2 covers places 4..7.
    std::array<int, 4> team{}, points{};
    for (int n = 0; n < kPerGroup; ++n) {
        team[static_cast<std::size_t>(n)] = groupPlace(c, (g - 1) * kPerGroup + n);
        points[static_cast<std::size_t>(n)] = pointsOf(c, team[static_cast<std::size_t>(n)]);
    }
    // With points 3, 6, 6, 3 and the player third, the first pass lifts the second team and then
    // the player above it on the tie, and the next pass puts that team second. The order of level
    // computer teams depends on these exact exchanges, so another sort could change who reaches
    // the knock-out.
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = i + 1; j < 4; ++j)
            if (points[j] > points[i] || (points[j] == points[i] && team[j] == c.m_selfInd)) {
                std::swap(team[i], team[j]);
                std::swap(points[i], points[j]);
            }
    return team;
}

// A player with two wins is sure of a slot: two teams of one group cannot both win all three
// matches, and the player ranks first among teams level on points.
void MatchManager::fillKnockout(MatchListInfo& c) {
    const std::array<int, 4> g1 = sortedGroup(c, 1), g2 = sortedGroup(c, 2), g3 = sortedGroup(c, 3),
                             g4 = sortedGroup(c, 4);
    // Neighbours in this list meet in stage 3. Groups 1 and 2 fill slots 1-4 and groups 3 and 4
    // fill 5-8, so teams from the two halves can meet only in the final.
    const int slots[8] = {g1[0], g2[1], g2[0], g1[1], g3[0], g4[1], g4[0], g3[1]};
    for (int k = 1; k <= 8; ++k) setElimSlot(c, 1, k, slots[k - 1]);
}

// ---- queries ------------------------------------------------------------------------------

int MatchManager::getGroupSelfInd(int matchInd) const {
    const MatchListInfo& c = cup(matchInd);
    for (int p = 0; p < kTeams; ++p)
        if (groupPlace(c, p) == c.m_selfInd) return p;
    return 0;
}

int MatchManager::getOpponSelfInd(int matchInd) const {
    const MatchListInfo& c = cup(matchInd);
    const int s = c.m_loopInd;
    if (s == 3 || s == 4) {
        const int round = roundOf(s);
        // Slots count from 1 in the record but from 0 in the answer, so slot 5 is returned as 4.
        for (int k = 1; k <= slotsOf(round); ++k)
            if (elimSlot(c, round, k) == c.m_selfInd) return k - 1;
        return 0;
    }
    // The second slot is reported only if the player is there and not in the first as well;
    // everything else gives 0.
    if (s == 5) return c.m_elimTourInd_3_2 == c.m_selfInd && c.m_elimTourInd_3_1 != c.m_selfInd ? 1 : 0;
    return 0;
}

std::string MatchManager::getMatchUserName(int matchInd, int teamInd) const {
    const MatchListInfo& c = cup(matchInd);
    // This test must come first, because the player's team number has a drawn roster entry too and
    // would otherwise be given a computer opponent's name.
    if (teamInd == c.m_selfInd) return "user";
    return GameManager::Instance().getAiName(rosterOf(c, teamInd));
}

std::string MatchManager::getMatchUserSrc(int matchInd, int teamInd) const {
    return std::to_string(pointsOf(cup(matchInd), teamInd));
}

const platform::MethodTable& MatchManager::methods() const {
    // Built once, on the first call, on top of the base class's table. A method added to the class
    // is not in this table until it is listed here.
    static const platform::MethodTable table(Exposed::methods(),
                                             {
                                                 platform::method("randMatchInfo", &MatchManager::randMatchInfo),
                                                 platform::method("getMatchOpponInd", &MatchManager::getMatchOpponInd),
                                                 platform::method("nextLoop", &MatchManager::nextLoop),
                                                 platform::method("addScore", &MatchManager::addScore),
                                                 platform::method("doResult", &MatchManager::doResult),
                                                 platform::method("doTResult", &MatchManager::doTResult),
                                                 platform::method("getGroupSelfInd", &MatchManager::getGroupSelfInd),
                                                 platform::method("getOpponSelfInd", &MatchManager::getOpponSelfInd),
                                                 platform::method("getMatchUserName", &MatchManager::getMatchUserName),
                                                 platform::method("getMatchUserSrc", &MatchManager::getMatchUserSrc),
                                                 platform::method("initMatch", &MatchManager::initMatch),
                                                 platform::method("inProgress", &MatchManager::inProgress),
                                             });
    return table;
}
