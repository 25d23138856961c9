/*
 * Carries the rules that screens share over the live profile and the current match. LoadData must
 * run first: it points m_UserInfo into the save record, and the coin, ball and league methods read
 * and change the profile through that pointer without a null check. Their changes stay in memory
 * until OnPause stores the record. The match score, mode and cup live in the manager itself and
 * are not part of what OnPause hands over. Balance changes and refused spends go out through the
 * event bus, and missions are reached through two callbacks that may be unset.
 */
#include "game/shell/GameManager.h"

#include <cmath>
#include <cstdio>

#include "game/services/SaveDataManager.h"
#include "game/shell/AppConst.h"
#include "game/shell/EventsMgr.h"
#include "game/shell/GameEvents.h"
#include "game/shell/GameSounds.h"
#include "game/shell/Persistence.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

// The three tables run in parallel, indexed by league level modulo 7: level 0 is rank F, takes 2
// steps and has 200 coins.
GameManager::GameManager()
    : m_lvCoins{200, 300, 400, 600, 800, 1000, 1000}, m_lvSteps{2, 4, 6, 6, 8, 10, 20}, m_lvStrs{"F", "E", "D", "C",
                                                                                                 "B", "A", "S"} {}

// The listener holds no state and looks up the manager on each call, so one static object keeps
// working if the manager is rebuilt.
AccountListener& GameManager::accountSide() {
    struct GameState final : AccountListener {
        void onUserModel(const UserModel& model) override { GameManager::Instance().userModel = model; }
        void onLoggedIn() override { GameManager::Instance().isUserLoggedIn = true; }
        void onVersionChecked(bool sameVersion) override {
            // Only ever raises the flag; a differing version leaves it as it was.
            if (sameVersion) Global::canShowSign = true;
        }
    };
    static GameState side;
    return side;
}

void GameManager::Init() { LoadData(); }

void GameManager::LoadData() {
    auto& save = SaveDataManager::Instance();
    save.ReadData();
    // Taken after ReadData, so the check below works on the stored values.
    m_UserInfo = &save.getUserInfo();
    if (m_UserInfo->check()) save.setUserInfo(*m_UserInfo);
}

// Needs a loaded profile, since m_UserInfo is dereferenced unchecked.
bool GameManager::OnPause() {
    auto& save = SaveDataManager::Instance();
    save.setUserInfo(*m_UserInfo);
    return save.SaveDate();
}

void GameManager::saveOnQuit() {
    // Existing() avoids building a manager just to quit, and the pointer test covers one whose
    // LoadData has not run.
    if (auto* game = Existing(); game && game->m_UserInfo) game->OnPause();
}

void GameManager::initGame() { m_userPoint = m_aiPoint = 0; }
// Takes one point back from the opponent and writes nothing to the store. An opponent at 3 drops
// to 2, so addPoint no longer reports that side as the winner.
void GameManager::saveGame() { m_aiPoint -= 1; }
// The steps gained within the current level, not the level itself.
int GameManager::getLeagueNow() const { return m_UserInfo->m_leagueLvStep; }

// The totals keep adding up until initGame clears them, so a decided match reports its result
// again on further calls. From 2:2, addPoint(1, 0) gives 3:2 and returns 1.
int GameManager::addPoint(int urP, int aiP) {
    m_userPoint += urP;
    m_aiPoint += aiP;
    if (m_userPoint >= 3) return 1;
    if (m_aiPoint >= 3) return 2;
    return 0;
}

// m_missInd may exceed the roster length; rosterIndex folds it back into range.
const AiInfos& GameManager::pickedEntry() const {
    return AppConst::m_AiInfos()[static_cast<std::size_t>(AppConst::rosterIndex(m_UserInfo->m_missInd))];
}

std::string GameManager::getNickName() const { return pickedEntry().m_nickName; }

// Unlike pickedEntry, this does not wrap: 31 and above give "player", and a negative index gives
// an empty name.
std::string GameManager::getAiName(int ind) const {
    if (ind >= AppConst::kRosterSize) return "player";
    if (ind < 0) return "";
    return AppConst::m_AiInfos()[static_cast<std::size_t>(ind)].m_nickName;
}

// A league match uses the picked opponent's factor, while a cup match draws a new one on each
// call, so two calls in the same match can differ.
float GameManager::getLoopTimes() const {
    if (m_gameMode == 0) return pickedEntry().m_loopTimes * AppConst::m_loopMax;
    if (m_sceneInd >= 0 && m_sceneInd <= 5) {
        double r = platform::Random::shared().value();
        // Each cup has its own block of five entries. For cup 2 and r = 0.5, k = 10 + 2 = 12,
        // whose loop factor 0.8 gives 0.4.
        int k = 5 * m_sceneInd + static_cast<int>(std::trunc(5 * r));
        return AppConst::m_AiInfos()[static_cast<std::size_t>(AppConst::rosterIndex(k))].m_loopTimes *
               AppConst::m_loopMax;
    }
    return 1 * AppConst::m_loopMax;
}

// A cup match takes the full 10; a league opponent with factor 0.5 gets 5.
float GameManager::getSpeedTimes() const {
    return (m_gameMode == 0 ? pickedEntry().m_speed : 1.0f) * AppConst::m_speedMax;
}

// A cup match takes the full 100. In a league match, roster entries with skill 0 give 0.
float GameManager::getSkillTimes() const {
    return (m_gameMode == 0 ? pickedEntry().m_skill : 1.0f) * AppConst::m_skillMax;
}

int GameManager::getRoleCost(int ind) const {
    if (ind >= 0 && ind < static_cast<int>(m_roleCostInfos.size()))
        return m_roleCostInfos[static_cast<std::size_t>(ind)];
    // An index outside the table costs as much as its last entry.
    return 5000;
}

// The unit is chosen before rounding, so 1234567 gives "1.23m" while 999999 gives "1000.00k".
// Negative counts take the first branch and are printed in full.
std::string GameManager::changeValToStr(std::int64_t val) const {
    auto shortForm = [](float v, const char* unit) {
        char text[48];
        std::snprintf(text, sizeof text, "%.2f%s", static_cast<double>(v), unit);
        return std::string(text);
    };
    if (val <= 999) return std::to_string(val);
    if (val <= 999999) return shortForm(static_cast<float>(val) / 1000.0f, "k");
    if (val <= 999999999) return shortForm(static_cast<float>(val) / 1000000.0f, "m");
    return "";
}

// A negative value is a spend. A refused one leaves the balance alone and raises only the tip
// event.
bool GameManager::addCoins(int vals) {
    if (!enableCoins(vals)) {
        Engine::EventsMgr::Instance().TriggerEvent(GameEvents::kTipsReflush);
        return false;
    }
    // Held at the most the record keeps, so no prize can wrap the balance or be lost at the next read.
    std::int64_t& coins = m_UserInfo->m_coins;
    // Subtracting from the limit, rather than adding to the balance, keeps the comparison itself
    // from overflowing.
    if (vals > 0 && coins > UserInfo::kMaxCoins - vals) {
        coins = UserInfo::kMaxCoins;
        platform::Log::once(platform::LogLevel::Warning, "GameManager.maxCoins",
                            platform::strCat("GameManager: the balance is held at its most, ", UserInfo::kMaxCoins));
    } else {
        coins += vals;
    }
    // Raised after the balance has changed, because the handlers run inside this call and would
    // otherwise read the old amount.
    Engine::EventsMgr::Instance().TriggerEvent(GameEvents::kDiamondReflush);
    GameSounds::playEffect("claim");
    return true;
}

bool GameManager::enableCoins(int vals) const {
    // Widened before negating, since the lowest int has no positive counterpart. With 200 coins,
    // -200 passes and -201 does not.
    return vals >= 0 || m_UserInfo->m_coins >= -static_cast<std::int64_t>(vals);
}

// Marks the ball as owned and also selects it; an index outside the stored array changes nothing.
void GameManager::addBallSkin(int ind) {
    auto& balls = m_UserInfo->m_ballInfos;
    if (ind < 0 || ind >= static_cast<int>(balls.size())) {
        platform::Log::error(platform::strCat("GameManager.addBallSkin: no ball ", ind));
        return;
    }
    balls[static_cast<std::size_t>(ind)] = 1;
    m_UserInfo->m_ballInd = ind;
    GameSounds::playEffect("claim");
}

std::vector<int> GameManager::unownedBalls() const {
    std::vector<int> free;
    const auto& balls = m_UserInfo->m_ballInfos;
    for (std::size_t i = 0; i < balls.size() && i < UserInfo::kBalls; ++i)  // a longer stored array names no more balls
        if (balls[i] == 0) free.push_back(static_cast<int>(i));
    return free;
}

// Returns -1 when no ball is left to win, so callers must test before using the result as an
// index.
int GameManager::randBallSkin() const {
    auto free = unownedBalls();
    if (free.empty()) return -1;
    return free[static_cast<std::size_t>(platform::Random::shared().range(0, static_cast<int>(free.size())))];
}

// The same draw as randBallSkin, but falls back to ball 0, so the result alone does not tell
// whether anything was free.
int GameManager::getRandSkin() const {
    auto free = unownedBalls();
    if (free.empty()) return 0;
    return free[static_cast<std::size_t>(platform::Random::shared().range(0, static_cast<int>(free.size())))];
}

// True as soon as one unowned role costs no more than the balance; nothing is bought. Roles beyond
// the cost table count as 5000.
bool GameManager::canBuy() const {
    const auto& roles = m_UserInfo->m_roleInfos;
    for (std::size_t i = 0; i < roles.size(); ++i)
        if (roles[i] == 0 && getRoleCost(static_cast<int>(i)) <= m_UserInfo->m_coins) return true;
    return false;
}

// The callback is tested first because calling an empty std::function throws.
bool GameManager::canMission() const { return missionsToCollect && missionsToCollect(); }

void GameManager::countMission(int tp, int val) {
    if (missionEvent) {
        missionEvent(tp, val);
        return;
    }
    platform::Log::once(platform::LogLevel::Warning, "GameManager.missionEvent",
                        platform::strCat("GameManager: no missions to count event ", tp));
}

// The letter repeats every 7 levels, with one leading S for each full round: 6 gives "S", 7 gives
// "SF", 13 gives "SS" and 14 gives "SSF".
std::string GameManager::getLeagueStr() const {
    int lv = std::max(0, m_UserInfo->m_leagueLv);
    std::string text = m_lvStrs[static_cast<std::size_t>(lv % 7)];
    if (lv > 6) text = std::string(static_cast<std::size_t>(lv / 7), 'S') + text;
    return text;
}

int GameManager::getLeagueMax() const {
    // Negative levels are raised to 0 before the remainder, which would otherwise be negative and
    // become a huge index.
    return m_lvSteps[static_cast<std::size_t>(std::max(0, m_UserInfo->m_leagueLv) % 7)];
}

// Rises at most one level per call and drops surplus steps: at level 0 with 1 step, adding 1 or 5
// both lead to level 1 with 0 steps. The limit is read before the level changes, so it is the old
// level's.
bool GameManager::addLeagueLv(int nums) {
    m_UserInfo->m_leagueLvStep += nums;
    if (m_UserInfo->m_leagueLvStep >= getLeagueMax()) {
        m_UserInfo->m_leagueLvStep = 0;
        m_UserInfo->m_leagueLv += 1;
        return true;
    }
    return false;
}

float GameManager::getLvCoins() const {
    return m_lvCoins[static_cast<std::size_t>(std::max(0, m_UserInfo->m_leagueLv) % 7)];
}

// These strings are the names methods are called by from outside C++, so renaming one breaks such
// callers. The table is built once, on top of the base class's own.
const platform::MethodTable& GameManager::methods() const {
    static const platform::MethodTable table(Exposed::methods(),
                                             {
                                                 platform::method("LoadData", &GameManager::LoadData),
                                                 platform::method("OnPause", &GameManager::OnPause),
                                                 platform::method("initGame", &GameManager::initGame),
                                                 platform::method("saveGame", &GameManager::saveGame),
                                                 platform::method("getLeagueNow", &GameManager::getLeagueNow),
                                                 platform::method("addPoint", &GameManager::addPoint),
                                                 platform::method("getNickName", &GameManager::getNickName),
                                                 platform::method("getAiName", &GameManager::getAiName),
                                                 platform::method("getLoopTimes", &GameManager::getLoopTimes),
                                                 platform::method("getSpeedTimes", &GameManager::getSpeedTimes),
                                                 platform::method("getSkillTimes", &GameManager::getSkillTimes),
                                                 platform::method("getRoleCost", &GameManager::getRoleCost),
                                                 platform::method("changeValToStr", &GameManager::changeValToStr),
                                                 platform::method("addCoins", &GameManager::addCoins),
                                                 platform::method("enableCoins", &GameManager::enableCoins),
                                                 platform::method("addBallSkin", &GameManager::addBallSkin),
                                                 platform::method("randBallSkin", &GameManager::randBallSkin),
                                                 platform::method("getRandSkin", &GameManager::getRandSkin),
                                                 platform::method("canBuy", &GameManager::canBuy),
                                                 platform::method("canMission", &GameManager::canMission),
                                                 platform::method("getLeagueStr", &GameManager::getLeagueStr),
                                                 platform::method("getLeagueMax", &GameManager::getLeagueMax),
                                                 platform::method("addLeagueLv", &GameManager::addLeagueLv),
                                                 platform::method("getLvCoins", &GameManager::getLvCoins),
                                             });
    return table;
}
