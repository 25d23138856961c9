/*
 * Restores the claim count and the last claim time in awake(), then lets UpdatePanel() decide
 * whether a day is due. A claim runs from OnBtnClaim() through payment, hiding the popup and
 * storing the new claim, and ends in UpdatePanel() again. That second pass finds the fresh claim
 * less than a day old and destroys the panel's object, so a panel serves at most one claim in the
 * normal course.
 */
#include "game/economy/DailyReward.h"

#include "game/shell/GameManager.h"
#include "game/shell/Persistence.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

using platform::Log;
using platform::strCat;
using platform::WallClock;

namespace {

constexpr std::array<const char*, DailyReward::kDays> kDayTexts = {"Day 1", "Day 2", "Day 3", "Day 4",
                                                                   "Day 5", "Day 6", "Day 7"};
constexpr std::int64_t kDaySeconds = 86400;
const platform::Color kGray{0.42f, 0.42f, 0.42f, 1};

// An ISO date fills the first ten characters, so index 10 holds the "T" before the time; a space
// reads better in the log.
std::string logTime(const platform::LocalDateTime& t) {
    std::string text = WallClock::formatIso(t);
    text[10] = ' ';
    return text;
}

}  // namespace

void DailyReward::awake() {
    ViewBase<DailyReward>::awake();
    platform::Store& store = platform::Store::shared();
    const platform::LocalDateTime now = WallClock::now();
    // A claim time that is no real date (a hand-edited store) counts on as a calendar would.
    lastClaim = WallClock::fromSeconds(
        WallClock::toSeconds({store.getInt(Year, now.year), store.getInt(Month, now.month), store.getInt(Day, 13),
                              store.getInt(Hour, 0), store.getInt(Minute, 0), store.getInt(Second, 1)}));
    // Without any claim stored the built time above lies on the 13th of this month, in the future
    // for a player who starts before it: a new player is offered the first day at once instead.
    m_neverClaimed = !store.has(SIGNNUM);
    signNum = store.getInt(SIGNNUM, 0);
    Log::info(strCat("signNum : ", signNum));
    if (signNum < 0 || signNum > kDays) {
        Log::warning(strCat("DailyReward: a stored count of ", signNum, " claims is outside 0..7; a new cycle begins"));
        signNum = kDays;
    }
    // A finished cycle starts over at day 1, but the last claim time is kept, so that day still
    // waits its 24 hours. A stored 9 takes the same path: it is first set to 7 and then to 0.
    if (signNum == kDays) {
        signNum = 0;
        store.setInt(SIGNNUM, 0);
    }
    UpdatePanel();
}

void DailyReward::UpdatePanel() {
    // A fraction of days, compared strictly: after a claim at 20:00:00, the next day at 20:00:00
    // gives exactly 1.0 and is too early, one second later is enough. A clock set back gives a
    // negative value and nothing is due.
    const double days = static_cast<double>(WallClock::localSeconds() - WallClock::toSeconds(lastClaim)) /
                        static_cast<double>(kDaySeconds);
    isDailyReawardAvailable = (m_neverClaimed || days > 1.0) && signNum < kDays;
    Log::info(strCat("avaiable : ", isDailyReawardAvailable ? "True" : "False",
                     ", last claim time : ", m_neverClaimed ? std::string("none") : logTime(lastClaim)));
    if (!isDailyReawardAvailable) {
        Global::canShowSign = false;
        Close();
        return;
    }
    for (std::size_t i = 0; i < rewardClaimButtons.size(); ++i) {
        platform::Button* b = rewardClaimButtons[i];
        if (!b) continue;
        // With signNum 2, button 2 (day 3) is the one enabled, and the marks of indexes 0 and 1
        // are shown.
        const bool due = static_cast<int>(i) == signNum;
        b->setInteractable(due);
        if (platform::Graphic* g = b->targetGraphic()) g->setColor(due ? platform::Color::white() : kGray);
    }
    for (std::size_t i = 0; i < m_claimedMarks.size(); ++i)
        if (platform::GameObject* mark = m_claimedMarks[i]) mark->setActive(static_cast<int>(i) < signNum);
}

// An available claim implies signNum below 7, so an i equal to it is a valid index into both
// arrays. The reward is looked up before UpdateDailyRewardClaimData() raises signNum, or the next
// day's coins would be paid.
void DailyReward::OnBtnClaim(int i) {
    if (!isDailyReawardAvailable) return;
    if (i != signNum) return;
    Log::info(kDayTexts[static_cast<std::size_t>(i)]);
    GameManager::Instance().addCoins(kRewards[static_cast<std::size_t>(i)]);
    clickBack();
    UpdateDailyRewardClaimData();
    UpdatePanel();
}

// All six date parts are written, because awake() rebuilds the claim time from these separate
// keys.
void DailyReward::UpdateDailyRewardClaimData() {
    platform::Store& store = platform::Store::shared();
    lastClaim = WallClock::now();
    m_neverClaimed = false;
    signNum += 1;
    store.setInt(SIGNNUM, signNum);
    store.setInt(Year, lastClaim.year);
    store.setInt(Month, lastClaim.month);
    store.setInt(Day, lastClaim.day);
    store.setInt(Hour, lastClaim.hour);
    store.setInt(Minute, lastClaim.minute);
    store.setInt(Second, lastClaim.second);
}

void DailyReward::clickBack() {
    GameManager::Instance().OnPause();
    platform::GameObject* popup = m_dailyRewardPopup.get();
    (popup ? popup : &gameObject())->setActive(false);
}

void DailyReward::Close() { platform::destroy(&gameObject()); }

const platform::MethodTable& DailyReward::methods() const {
    static const platform::MethodTable table(
        Component::methods(),
        {
            platform::method("OnBtnClaim", &DailyReward::OnBtnClaim),
            platform::method("clickBack", &DailyReward::clickBack),
            platform::method("UpdatePanel", &DailyReward::UpdatePanel),
            platform::method("UpdateDailyRewardClaimData", &DailyReward::UpdateDailyRewardClaimData),
            platform::method("Close", &DailyReward::Close),
        });
    return table;
}
