// Missions: two daily ones and eight achievements, counted from events other screens report.
#pragma once

#include <array>
#include <string>

#include "game/services/MissionInfo.h"
#include "game/shell/Singleton.h"

class MissionManager : public Util::Singleton<MissionManager> {
public:
    static constexpr int kDays = 2;
    static constexpr int kAchs = 8;
    static constexpr std::array<const char*, kDays> m_dayNames = {"win 3 battle", "watch 1 video"};
    static constexpr std::array<int, kDays> m_dayMoneys = {200, 300};
    static constexpr std::array<int, kDays> m_dayValMaxs = {3, 1};
    static constexpr std::array<const char*, kAchs> m_achNames = {
        "win 10 battles", "win 1 tournament", "win 3 tournaments", "win 5 tournaments",
        "win 20 battles", "win 40 battles",   "win 60 battles",    "win 100 battles"};
    static constexpr std::array<int, kAchs> m_achMoneys = {500, 500, 1000, 3000, 5000, 7000, 10000, 30000};
    static constexpr std::array<int, kAchs> m_achValMaxs = {10, 1, 3, 5, 20, 40, 60, 100};

    /// The mission part of the save record (held inside it, so a save writes it).
    MissionInfo* m_MissionInfo = nullptr;

    void Init() override;
    void LoadData();
    /// The daily reset, once per start: a new day of the month clears the daily counters, the
    /// daily claims and the daily progress, and records the day.
    void initDay();
    /// The same with the day given (the console and tests set the day).
    void initDayOf(int dayOfMonth);

    std::string getDayMissionName(int ind) const;
    std::string getAchMissionName(int ind) const;
    int getDayMissionDeVal(int ind) const;
    int getAchMissionDeVal(int ind) const;
    int getDayMissionDeMaxVal(int ind) const;
    int getAchMissionDeMaxVal(int ind) const;
    int getDayMissionMoney(int ind) const;
    int getAchMissionMoney(int ind) const;
    int getDayMissionTp(int ind) const;
    int getAchMissionTp(int ind) const;
    /// Counts one event: 0 a battle won, 1 a tournament won, 2 a rewarded video watched.
    void addMissionVal(int tp, int val);
    /// A mission done and not yet claimed (the menu's marker, through GameManager.canMission).
    bool anyToCollect() const;

    const platform::MethodTable& methods() const override;

private:
    friend class Util::Singleton<MissionManager>;
    MissionManager() = default;
    static bool validDay(int ind);
    static bool validAch(int ind);
    /// The stored entry, or 0 when an older save holds a shorter array.
    static int at(const std::vector<int>& a, int i) { return i < static_cast<int>(a.size()) ? a[i] : 0; }
    static void raise(std::vector<int>& a, int i);
};
