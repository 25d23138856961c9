// The wiring a scene editor would hold, checked by running it: both scenes, every prefab of the
// resource folder, and a league match the bot plays from the menu's start button to the result
// collected. Names bound as strings that lead nowhere (a timer, a button, a resource path) show as
// a fault in the log, and any one fails the test.
#include <gtest/gtest.h>

#include <string>

#include "autoplay/AutoplayBot.h"
#include "game/GameEntry.h"
#include "game/match/MainGameView.h"
#include "game/scenes/GameScenes.h"
#include "game/shell/GameManager.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiSystem.h"
#include "tests/game/GameFixture.h"

namespace {

class WiringTest : public GameFixture {
protected:
    /// Frames until `done` holds; false after `seconds` of frames.
    template <class F>
    bool until(F done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    bool press(const char* handler) {
        auto r = platform::UiSystem::get().press(handler);
        EXPECT_TRUE(r.ok) << handler << ": " << r.error;
        frames(3);  // the click lands
        return r.ok;
    }
};

TEST_F(WiringTest, BothScenesEveryPrefabAndABotMatchLogNoWiringFault) {
    platform::LogCapture log;
    game::install(*engine_);
    ASSERT_TRUE(until([&] { return engine_->scenes().activeName() == game::scenes::kMainGame; }, 10));
    frames(10);

    int prefabs = 0;
    for (const auto& entry : platform::Resources::catalogue()) {
        if (entry.kind != platform::ResourceKind::Prefab) continue;
        SCOPED_TRACE(entry.path);
        auto prefab = platform::Resources::loadPrefab(entry.path);
        ASSERT_TRUE(prefab);
        platform::GameObject* made = prefab->instantiate(nullptr);
        EXPECT_TRUE(made);
        frames(1);  // its components start and run a frame
        if (made) platform::destroy(made);
        ++prefabs;
    }
    EXPECT_GT(prefabs, 0);
    frames(1);

    // The day's reward left for later, the missions and the wheel opened and left, as a player would.
    ASSERT_TRUE(until([&] { return platform::UiSystem::get().viewShown("DailyReward"); }, 2));
    ASSERT_TRUE(press("DailyReward.clickBack"));
    for (auto [open, back] : {std::pair{"MainMenuView.clickMission", "MissionView.clickBack"},
                              std::pair{"MainMenuView.clickTurn", "TurnView.clickBack"}}) {
        frames(40);  // the menu's side buttons have slid in
        ASSERT_TRUE(press(open));
        frames(40);
        ASSERT_TRUE(press(back));
    }
    frames(40);

    // A league match as a player starts one, the bot tapping; then the result collected.
    auto& bot = engine_->service<autoplay::AutoplayBot>();
    bot.setSeed(7);
    bot.start(autoplay::skillFor(0.5f));
    ASSERT_TRUE(press("MainMenuView.clickStartGame"));
    GameManager& gm = GameManager::Instance();
    ASSERT_TRUE(until([&] { return gm.m_userPoint >= 3 || gm.m_aiPoint >= 3; }, 600));
    bot.stop();
    const bool won = gm.m_userPoint >= 3;
    const char* screen = won ? "WinView" : "FailView";
    ASSERT_TRUE(until([&] { return platform::UiSystem::get().viewShown(screen); }, 5)) << screen;
    frames(60 * (won ? 1 : 11));  // the screen pops in (a loss: the second chance runs out first)
    press(won ? "WinView.getBtn" : "FailView.getBtn");
    EXPECT_TRUE(until([&] { return platform::UiSystem::get().viewShown("MainMenuView"); }, 5));

    for (const char* fault : {"not an exposed method", "couldn't be called", "Resource not found"}) {
        EXPECT_EQ(log.count(fault), 0) << fault;
        for (const auto& line : log.lines())
            if (line.text.find(fault) != std::string::npos) ADD_FAILURE() << line.text;
    }
}

}  // namespace
