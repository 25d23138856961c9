// The one holder of the live game state: the profile, the score of the match in progress, the
// kind of match, and the small rules many screens share (coins, ranks, opponent difficulty).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/services/AccountListener.h"
#include "game/services/UserInfo.h"
#include "game/services/UserModel.h"
#include "game/shell/Singleton.h"

class GameManager : public Util::Singleton<GameManager> {
public:
    /// The backend's account record: empty until a registration reply or the stored text is read.
    std::optional<UserModel> userModel;
    /// The stored account record was taken this run.
    bool isUserLoggedIn = false;
    /// The live profile: the very object the save record holds.
    UserInfo* m_UserInfo = nullptr;
    int m_userPoint = 0;
    int m_aiPoint = 0;
    int m_gameMode = 0;  ///< 0 league match, 1 cup match
    int m_sceneInd = 0;  ///< the cup (0 to 5) of a cup match
    static constexpr std::array<int, 10> m_roleCostInfos = {0, 200, 500, 500, 1000, 1000, 1000, 2000, 2000, 5000};
    std::array<float, 7> m_lvCoins{};
    std::array<int, 7> m_lvSteps{};
    std::array<std::string, 7> m_lvStrs{};

    /// Whether a mission can be collected: the missions (a layer up) answer once they are built;
    /// until then nothing can be.
    static inline std::function<bool()> missionsToCollect;
    /// Counts a mission event (0 a battle won, 1 a tournament won, 2 a rewarded video watched)
    /// for the screens that cannot reach the missions, a layer up beside them: set by
    /// `MissionManager` when it is built.
    static inline std::function<void(int tp, int val)> missionEvent;
    /// Counts through `missionEvent`; without missions, logged once and dropped.
    static void countMission(int tp, int val);

    /// How the account reaches the game state: the record it reads becomes `userModel`, the
    /// stored one sets `isUserLoggedIn`, and an equal version lets the daily reward show
    /// (`Global::canShowSign`). The game hands it to ApiFunctions as it installs.
    static AccountListener& accountSide();

    void Init() override;
    void LoadData();
    /// Makes the profile durable; false when the store refused it (logged, retried at the next save).
    bool OnPause();
    /// A clean quit stores the record, so nothing paid or won since the last save is lost;
    /// does nothing when the game state was never loaded.
    static void saveOnQuit();

    void initGame();
    void saveGame();
    int getLeagueNow() const;
    /// Scores a rally: 1 when the player has 3 or more, else 2 when the opponent has, else 0.
    int addPoint(int urP, int aiP);
    std::string getNickName() const;
    std::string getAiName(int ind) const;
    float getLoopTimes() const;
    float getSpeedTimes() const;
    float getSkillTimes() const;
    int getRoleCost(int ind) const;
    /// Short text of a coin count: 999, 1.50k, 2.00m.
    std::string changeValToStr(std::int64_t val) const;
    bool addCoins(int vals);
    bool enableCoins(int vals) const;
    void addBallSkin(int ind);
    int randBallSkin() const;
    int getRandSkin() const;
    bool canBuy() const;
    bool canMission() const;
    std::string getLeagueStr() const;
    int getLeagueMax() const;
    bool addLeagueLv(int nums);
    float getLvCoins() const;

    const platform::MethodTable& methods() const override;

private:
    friend class Util::Singleton<GameManager>;
    GameManager();
    const struct AiInfos& pickedEntry() const;
    std::vector<int> unownedBalls() const;
};
