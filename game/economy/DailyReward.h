// The seven-day sign-in panel inside the menu's daily-reward popup: seven day buttons with rising
// coin rewards, the next day claimable once more than 24 hours have passed since the last claim.
// Its state lives in the settings store under its own keys, apart from the save record. Whether a
// claim is due is decided when the panel is first shown and right after a claim; whenever nothing
// is due the panel's object goes.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/shell/ViewBase.h"
#include "platform/core/Object.h"
#include "platform/core/WallClock.h"

namespace platform {
class Button;
class GameObject;
}  // namespace platform

class DailyReward : public ViewBase<DailyReward> {
public:
    static constexpr int kDays = 7;
    /// Coins of each day, day 1 first.
    static constexpr std::array<int, kDays> kRewards = {50, 100, 200, 300, 400, 500, 1000};

    // The settings keys.
    std::string SIGNNUM = "SIGNNUM";
    std::string Year = "Year_STR";
    std::string Month = "Month_STR";
    std::string Day = "Day_STR";
    std::string Hour = "Hour_STR";
    std::string Minute = "Minute_STR";
    std::string Second = "Second_STR";

    int signNum = 0;                       ///< claims in this cycle, 0..7: the index of the next day
    platform::LocalDateTime lastClaim;     ///< the last claim, local time
    bool isDailyReawardAvailable = false;  ///< a claim is allowed now
    /// The seven day buttons in day order; button i calls OnBtnClaim(i).
    std::vector<platform::Button*> rewardClaimButtons;
    /// A check on each day already claimed in this cycle (scene art; may be empty).
    std::vector<platform::GameObject*> m_claimedMarks;
    /// The menu's popup that holds the panel; the scene wires it (the panel's own object if not).
    platform::Ref<platform::GameObject> m_dailyRewardPopup;

    void OnBtnClaim(int i);
    void clickBack();
    void UpdatePanel();
    void UpdateDailyRewardClaimData();
    void Close();

    /// No claim was ever stored ("SIGNNUM" missing): the first day is due at once.
    bool neverClaimed() const { return m_neverClaimed; }

    /// Creation, when the popup is first shown: reads the stored claim and decides what is due.
    void awake() override;
    const platform::MethodTable& methods() const override;

private:
    bool m_neverClaimed = false;
};
