/*
 * Brings the two per-cup arrays of a stored record to exactly six entries and reports each one it
 * had to change.
 */
#include "game/services/MatchInfo.h"

#include "platform/core/Log.h"

namespace {
template <class T>
void fitToCups(std::vector<T>& perCup, const char* name, std::vector<std::string>& problems) {
    if (perCup.size() == static_cast<std::size_t>(MatchInfo::kCups)) return;
    // Worked out before the resize, while the stored count is still known. With 4 entries, 0 to 3
    // stay and 4 and 5 become defaults; with 9, entries 6 to 8 are dropped.
    const bool few = perCup.size() < static_cast<std::size_t>(MatchInfo::kCups);
    problems.push_back(platform::strCat("MatchData.", name, ": ", perCup.size(), " entries stored, ", MatchInfo::kCups,
                                        " expected (one per cup); ",
                                        few ? "the stored ones are kept and the rest filled with defaults"
                                            : "the first six are kept and the rest dropped"));
    perCup.resize(MatchInfo::kCups);
}
}  // namespace

std::vector<std::string> MatchInfo::check() {
    std::vector<std::string> problems;
    fitToCups(m_matchTp, "m_matchTp", problems);
    fitToCups(m_matchListInfo, "m_matchListInfo", problems);
    return problems;
}
