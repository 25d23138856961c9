// What the game can hold in each field of the save record. A stored value outside it (a hand-edited
// file, a record from a broken build) would start a match that never ends, lose every match or
// build a rank text of hundreds of megabytes; such a field takes its default instead, and the
// reader keeps the stored text aside and names the field.
#include <string>
#include <vector>

#include "game/services/SaveDataManager.h"
#include "platform/core/Log.h"

using platform::strCat;

namespace {

class Limits {
public:
    explicit Limits(std::vector<std::string>& problems) : problems_(problems) {}

    template <class T>
    void range(const std::string& path, T& value, T lo, T hi, T fallback) {
        if (value >= lo && value <= hi) return;
        problems_.push_back(
            strCat(path, ": ", value, " is out of range (", lo, " to ", hi, "); it takes its default ", fallback));
        value = fallback;
    }

    /// Entries outside lo..hi take the default of their place (`fallback(i)`); with `length` set
    /// the array is also cut or filled to it, keeping the stored entries.
    template <class Default>
    void entries(const std::string& path, std::vector<int>& a, std::size_t length, int lo, int hi, Default fallback) {
        if (length != 0 && a.size() != length) {
            problems_.push_back(
                strCat(path, ": ", a.size(), " entries stored, ", length, " expected; ",
                       a.size() < length ? "the rest take their defaults" : "the extra ones are dropped"));
            const std::size_t had = a.size();
            a.resize(length);
            for (std::size_t i = had; i < length; ++i) a[i] = fallback(i);
        }
        std::string bad;
        int count = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] >= lo && a[i] <= hi) continue;
            if (++count <= 5) bad += strCat(count > 1 ? ", " : "", "[", i, "] = ", a[i]);
            a[i] = fallback(i);
        }
        if (count > 0)
            problems_.push_back(strCat(path, ": ", count, " entr", count == 1 ? "y" : "ies", " out of range (", lo,
                                       " to ", hi, "): ", bad, count > 5 ? ", ..." : "",
                                       "; each takes the default of its place"));
    }

private:
    std::vector<std::string>& problems_;
};

constexpr int kCount = UserInfo::kMaxCount;
const auto zero = [](std::size_t) { return 0; };

void userLimits(UserInfo& u, Limits& l) {
    const UserInfo d;
    const std::string p = "UserData.";
    l.range<std::int64_t>(p + "m_coins", u.m_coins, 0, UserInfo::kMaxCoins, d.m_coins);
    l.range(p + "m_missInd", u.m_missInd, 1, kCount, d.m_missInd);
    l.range(p + "m_skinInd", u.m_skinInd, 0, kCount, d.m_skinInd);
    l.range(p + "m_hightSrc", u.m_hightSrc, 0, kCount, d.m_hightSrc);
    l.range<std::int64_t>(p + "m_cointimes", u.m_cointimes, 0, kCount, d.m_cointimes);
    l.range(p + "m_roleInd", u.m_roleInd, 0, UserInfo::kRoles - 1, d.m_roleInd);
    l.range(p + "m_ballInd", u.m_ballInd, 0, UserInfo::kBalls - 1, d.m_ballInd);
    l.range(p + "m_leagueLv", u.m_leagueLv, 0, UserInfo::kMaxLeagueLv, d.m_leagueLv);
    // The step is reset on reaching the rank's count of wins, so it is always below it.
    const int steps = UserInfo::kLeagueSteps[u.m_leagueLv % 7];
    l.range(p + "m_leagueLvStep", u.m_leagueLvStep, 0, steps - 1, d.m_leagueLvStep);
    l.entries(p + "m_guidSteps", u.m_guidSteps, d.m_guidSteps.size(), 0, kCount, zero);
    // Ownership flags; a longer array than the game's is kept as stored, a shorter one is grown
    // by UserInfo::check().
    const auto owned = [](std::size_t i) { return i == 0 ? 1 : 0; };
    l.entries(p + "m_ballInfos", u.m_ballInfos, 0, 0, 1, owned);
    l.entries(p + "m_roleInfos", u.m_roleInfos, 0, 0, 1, owned);
}

void signinLimits(SigninInfo& s, Limits& l) {
    const SigninInfo d;
    const std::string p = "SigninData.";
    l.range(p + "ConSigninDays", s.ConSigninDays, 0, kCount, d.ConSigninDays);
    l.range(p + "NoConSigninDays", s.NoConSigninDays, 0, kCount, d.NoConSigninDays);
    l.range(p + "LastSigninYaer", s.LastSigninYaer, 0, 9999, d.LastSigninYaer);
    l.range(p + "LastSigninMonth", s.LastSigninMonth, 0, 12, d.LastSigninMonth);
    l.range(p + "LastSigninDay", s.LastSigninDay, 0, 31, d.LastSigninDay);
}

void missionLimits(MissionInfo& m, Limits& l) {
    const MissionInfo d;
    const std::string p = "MissioninData.";
    l.range(p + "LastSigninDay", m.LastSigninDay, 0, 31, d.LastSigninDay);
    l.range(p + "DayBallteNum", m.DayBallteNum, 0, kCount, d.DayBallteNum);
    l.range(p + "DayTourNums", m.DayTourNums, 0, kCount, d.DayTourNums);
    l.range(p + "DayVedioNums", m.DayVedioNums, 0, kCount, d.DayVedioNums);
    l.range(p + "AllBallteNum", m.AllBallteNum, 0, kCount, d.AllBallteNum);
    l.range(p + "AllTourNums", m.AllTourNums, 0, kCount, d.AllTourNums);
    l.entries(p + "m_DayTp", m.m_DayTp, d.m_DayTp.size(), 0, 1, zero);
    l.entries(p + "m_AchTp", m.m_AchTp, d.m_AchTp.size(), 0, 1, zero);
    l.entries(p + "m_DayVal", m.m_DayVal, d.m_DayVal.size(), 0, kCount, zero);
    l.entries(p + "m_AchVal", m.m_AchVal, d.m_AchVal.size(), 0, kCount, zero);
}

// The int fields of a record, by name, in its own order.
struct IntFields {
    std::vector<std::pair<const char*, int*>> all;
    void operator()(const char* name, int& v) { all.emplace_back(name, &v); }
    template <class T>
    void operator()(const char*, T&) {}
};

// Team numbers are 0 to 15; a bracket never drawn holds its defaults, which run to 16.
constexpr int kTeamSlotMax = 16;

void bracketLimits(MatchListInfo& b, const std::string& p, Limits& l) {
    const MatchListInfo d;
    l.range(p + "m_selfInd", b.m_selfInd, 0, 15, d.m_selfInd);
    l.entries(p + "m_teamInds", b.m_teamInds, d.m_teamInds.size(), 0, 30,
              [](std::size_t i) { return static_cast<int>(i); });
    l.entries(p + "m_teamIndSrcs", b.m_teamIndSrcs, d.m_teamIndSrcs.size(), 0, kCount, zero);
    l.range(p + "m_loopInd", b.m_loopInd, 0, 5, d.m_loopInd);
    // Every place and slot field, against the same field of a default bracket.
    IntFields live, defaults;
    b.fields(live);
    MatchListInfo fresh;
    fresh.fields(defaults);
    for (std::size_t i = 0; i < live.all.size(); ++i) {
        const std::string name = live.all[i].first;
        if (name.rfind("m_groupTourInd_", 0) != 0 && name.rfind("m_elimTourInd_", 0) != 0) continue;
        l.range(p + name, *live.all[i].second, 0, kTeamSlotMax, *defaults.all[i].second);
    }
}

void cupLimits(MatchInfo& c, Limits& l) {
    const std::string p = "MatchData.";
    l.entries(p + "m_matchTp", c.m_matchTp, 0, 0, 1, zero);  // its length is MatchInfo::check()'s
    for (std::size_t i = 0; i < c.m_matchListInfo.size(); ++i)
        bracketLimits(c.m_matchListInfo[i], strCat(p, "m_matchListInfo[", i, "]."), l);
}

}  // namespace

std::vector<std::string> SaveDataManager::keepWithinLimits(Data& record) {
    std::vector<std::string> problems;
    Limits limits(problems);
    userLimits(record.UserData, limits);
    signinLimits(record.SigninData, limits);
    missionLimits(record.MissioninData, limits);
    cupLimits(record.MatchData, limits);
    return problems;
}
