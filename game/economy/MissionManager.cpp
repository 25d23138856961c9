/*
 * Counts reported game events into the mission arrays of the save record and answers for each
 * mission's progress, target, reward and claim state. Init loads the record, then gives
 * GameManager two callbacks: one takes events in, the other tells whether a reward waits to be
 * claimed. m_MissionInfo points into the record and is null until LoadData has run, so loading
 * comes before progress, claims or the daily reset. Stored counts run on past a target; the
 * getters cap them.
 */
#include "game/economy/MissionManager.h"

#include <algorithm>

#include "game/services/SaveDataManager.h"
#include "game/shell/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/WallClock.h"

using platform::Log;
using platform::strCat;

void MissionManager::Init() {
    LoadData();
    // The game state asks the missions through this from now on (also after a relaunch builds a
    // fresh manager).
    GameManager::missionsToCollect = [] { return MissionManager::Instance().anyToCollect(); };
    GameManager::missionEvent = [](int tp, int val) { MissionManager::Instance().addMissionVal(tp, val); };
}

// Progress is capped at the target, so done means equal: 3 of 3 with claim state 0 lights the
// marker, and a mission in state 1 is passed over.
bool MissionManager::anyToCollect() const {
    // Only missions not yet claimed: a claimed one has nothing left to collect, and the menu's
    // marker would otherwise stay lit for good after the first claim.
    for (int i = 0; i < kDays; ++i)
        if (getDayMissionTp(i) == 0 && getDayMissionDeVal(i) >= getDayMissionDeMaxVal(i)) return true;
    for (int i = 0; i < kAchs; ++i)
        if (getAchMissionTp(i) == 0 && getAchMissionDeVal(i) >= getAchMissionDeMaxVal(i)) return true;
    return false;
}

void MissionManager::LoadData() {
    auto& save = SaveDataManager::Instance();
    // Read before the address is taken. The pointer is to the record's own part, so counts and
    // claims written through it are in the record without copying back.
    save.ReadData();
    m_MissionInfo = &save.getMissionInfo();
}

void MissionManager::initDay() { initDayOf(platform::WallClock::now().day); }

void MissionManager::initDayOf(int dayOfMonth) {
    MissionInfo& m = *m_MissionInfo;
    // With 14 recorded, a start on day 14 keeps progress and claims, while day 15 clears them; the
    // achievement arrays are not touched either way.
    if (m.LastSigninDay == dayOfMonth) return;
    m.DayBallteNum = 0;
    m.DayTourNums = 0;
    m.DayVedioNums = 0;
    std::fill(m.m_DayTp.begin(), m.m_DayTp.end(), 0);
    // Without these two the daily missions would pay again after every start.
    std::fill(m.m_DayVal.begin(), m.m_DayVal.end(), 0);
    m.LastSigninDay = dayOfMonth;
}

// Gate for the getters: the std::array tables are indexed without a bounds check, so a bad index
// is stopped here and gets the getter's empty or 0 answer.
bool MissionManager::validDay(int ind) {
    if (ind >= 0 && ind < kDays) return true;
    Log::error(strCat("MissionManager: no daily mission ", ind));
    return false;
}

bool MissionManager::validAch(int ind) {
    if (ind >= 0 && ind < kAchs) return true;
    Log::error(strCat("MissionManager: no achievement ", ind));
    return false;
}

std::string MissionManager::getDayMissionName(int ind) const { return validDay(ind) ? m_dayNames[ind] : ""; }
std::string MissionManager::getAchMissionName(int ind) const { return validAch(ind) ? m_achNames[ind] : ""; }
int MissionManager::getDayMissionDeVal(int ind) const {
    // Five stored wins against a target of 3 read as 3; an array too short for the index reads as
    // 0 through at().
    return validDay(ind) ? std::min(at(m_MissionInfo->m_DayVal, ind), m_dayValMaxs[ind]) : 0;
}
int MissionManager::getAchMissionDeVal(int ind) const {
    return validAch(ind) ? std::min(at(m_MissionInfo->m_AchVal, ind), m_achValMaxs[ind]) : 0;
}
int MissionManager::getDayMissionDeMaxVal(int ind) const { return validDay(ind) ? m_dayValMaxs[ind] : 0; }
int MissionManager::getAchMissionDeMaxVal(int ind) const { return validAch(ind) ? m_achValMaxs[ind] : 0; }
int MissionManager::getDayMissionMoney(int ind) const { return validDay(ind) ? m_dayMoneys[ind] : 0; }
int MissionManager::getAchMissionMoney(int ind) const { return validAch(ind) ? m_achMoneys[ind] : 0; }
// A bad index gives 0, which reads as unclaimed, and its progress and target are 0 as well, so 0
// >= 0 looks done. Callers check the index first, as MissionView::showTips does.
int MissionManager::getDayMissionTp(int ind) const { return validDay(ind) ? at(m_MissionInfo->m_DayTp, ind) : 0; }
int MissionManager::getAchMissionTp(int ind) const { return validAch(ind) ? at(m_MissionInfo->m_AchTp, ind) : 0; }

void MissionManager::raise(std::vector<int>& a, int i) {
    // With size 2 and i = 4 the array grows to 5 entries, the new ones 0, before entry 4 becomes
    // 1; existing counts stay.
    if (static_cast<int>(a.size()) <= i) a.resize(static_cast<std::size_t>(i) + 1, 0);
    ++a[static_cast<std::size_t>(i)];
}

void MissionManager::addMissionVal(int tp, int /*val: every call counts one*/) {
    MissionInfo& m = *m_MissionInfo;
    switch (tp) {
        case 0:
            ++m.DayBallteNum;
            raise(m.m_DayVal, 0);
            // The battle achievements count side by side, not in turn: the tenth win completes
            // target 10 and leaves the next at 10 of 20.
            for (int i : {0, 4, 5, 6, 7}) raise(m.m_AchVal, i);
            break;
        case 1:
            ++m.DayTourNums;
            for (int i : {1, 2, 3}) raise(m.m_AchVal, i);
            break;
        case 2:
            ++m.DayVedioNums;
            raise(m.m_DayVal, 1);
            break;
        default: break;
    }
}

const platform::MethodTable& MissionManager::methods() const {
    static const platform::MethodTable table(
        Exposed::methods(), {
                                platform::method("LoadData", &MissionManager::LoadData),
                                platform::method("initDay", &MissionManager::initDay),
                                platform::method("initDayOf", &MissionManager::initDayOf),
                                platform::method("getDayMissionName", &MissionManager::getDayMissionName),
                                platform::method("getAchMissionName", &MissionManager::getAchMissionName),
                                platform::method("getDayMissionDeVal", &MissionManager::getDayMissionDeVal),
                                platform::method("getAchMissionDeVal", &MissionManager::getAchMissionDeVal),
                                platform::method("getDayMissionDeMaxVal", &MissionManager::getDayMissionDeMaxVal),
                                platform::method("getAchMissionDeMaxVal", &MissionManager::getAchMissionDeMaxVal),
                                platform::method("getDayMissionMoney", &MissionManager::getDayMissionMoney),
                                platform::method("getAchMissionMoney", &MissionManager::getAchMissionMoney),
                                platform::method("getDayMissionTp", &MissionManager::getDayMissionTp),
                                platform::method("getAchMissionTp", &MissionManager::getAchMissionTp),
                                platform::method("addMissionVal", &MissionManager::addMissionVal),
                            });
    return table;
}
