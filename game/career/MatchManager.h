// The cups: six tournaments of 16 teams (the player and 15 computer opponents), each played in
// three group stages of four groups, two knock-out stages and the final. MatchManager draws a
// cup's bracket, names the player's next opponent, plays out every computer match of a stage on
// the engine's seeded random source (so `--seed` replays a cup exactly), records the player's
// result and moves the cup on. The brackets are the MatchInfo inside the save record: every save
// of the record writes them.
//
// Team numbers are 0..15; team t is played by roster entry m_teamInds[t] (the player's team
// m_selfInd aside). Group places p = 4 (g - 1) + (n - 1) hold the team in place n of group g.
// Stages: 0, 1, 2 the group stages; 3 the eight in the knock-out, 4 the four, 5 the final.
#pragma once

#include <array>
#include <string>

#include "game/services/MatchInfo.h"
#include "game/shell/Singleton.h"

class MatchManager : public Util::Singleton<MatchManager> {
public:
    static constexpr int kCups = MatchInfo::kCups;
    static constexpr int kTeams = 16;
    /// Points a player needs after the group stages to go on into the knock-out: two wins.
    static constexpr int kQualifyingPoints = 4;

    /// The cup record of the loaded save record (never null once built).
    MatchInfo* m_MatchInfo = nullptr;

    void Init() override;
    /// Takes the cup record of the loaded save record: the very object every save writes.
    void LoadData();
    void initMatch() {}

    /// Draws cup `ind`'s bracket, unless that cup is in progress (it is continued then).
    void randMatchInfo(int ind);
    /// The roster index of the player's next opponent in the cup's current stage.
    int getMatchOpponInd(int matchInd);
    /// Records the player's result of the current stage, plays the stage out and moves on; true
    /// when the player plays on (always in the group stages; at the final, false: the cup screen
    /// settles it).
    bool nextLoop(int matchInd, bool isWin);
    /// Plays every match of the current stage; `tmpInd` is the player's team.
    void addScore(int matchInd, int tmpInd, bool isWin);
    /// One group match between the teams `ind1` and `ind2`: the winner gets 3 points.
    void doResult(int matchInd, int ind1, int ind2, int selfInd, bool isWin);
    /// One knock-out match of stage 3 or 4; its winner goes to slot `teamInd` (1..4) of the next.
    void doTResult(int matchInd, int ind1, int ind2, int teamInd, int selfInd, bool isWin);
    /// The player's group place 0..15 (0 when not found).
    int getGroupSelfInd(int matchInd) const;
    /// The player's slot in the current knock-out stage, 0-based (0 when not found or not there).
    int getOpponSelfInd(int matchInd) const;
    /// "user" for the player's team, else the roster name of team `teamInd`.
    std::string getMatchUserName(int matchInd, int teamInd) const;
    /// Points of team `teamInd` in decimal.
    std::string getMatchUserSrc(int matchInd, int teamInd) const;

    // ---- reading a bracket ------------------------------------------------------------------

    /// A valid cup number.
    static bool validCup(int matchInd) { return matchInd >= 0 && matchInd < kCups; }
    /// Cup `matchInd`'s bracket (cup 0's for a number out of range, which is logged).
    MatchListInfo& cup(int matchInd);
    const MatchListInfo& cup(int matchInd) const;
    /// Whether cup `matchInd` is being played.
    bool inProgress(int matchInd) const;
    /// Ends cup `matchInd`: idle again, stage 0; the next ticket draws a new bracket.
    void endCup(int matchInd);
    /// The team at group place p (0..15).
    static int groupPlace(const MatchListInfo& c, int p);
    static void setGroupPlace(MatchListInfo& c, int p, int team);
    /// Slot k (1-based) of knock-out round r: 1 the eight of stage 3, 2 the four of stage 4, 3 the
    /// final's two; round 4 is the stored field no rule uses.
    static int elimSlot(const MatchListInfo& c, int round, int k);
    static void setElimSlot(MatchListInfo& c, int round, int k, int team);
    /// Group g's (1..4) teams as its table lists them: by points, the player above a computer team
    /// level with it, computer teams level with each other in the exchange sort's order.
    static std::array<int, 4> sortedGroup(const MatchListInfo& c, int g);
    /// After the group stages of a qualified player: the first and second of each group into the
    /// eight slots of stage 3, paired across groups (1st of 1 against 2nd of 2, 1st of 2 against
    /// 2nd of 1, then the same for groups 3 and 4).
    static void fillKnockout(MatchListInfo& c);

    const platform::MethodTable& methods() const override;

private:
    friend class Util::Singleton<MatchManager>;
    MatchManager() = default;
    /// Uniform in [0, 1): the shared source can answer exactly 1.
    static float draw();
    /// The group place scheduled against place `p` in group stage `stage`.
    static int groupOpponentPlace(int p, int stage);

    MatchInfo fresh_;  ///< the default record until the save record is taken
};
