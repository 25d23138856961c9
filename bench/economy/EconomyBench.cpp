// The economy screens headless, in the game's own scene: opening the missions and the wheel from
// the menu's buttons and the daily reward as the menu opens it, each with the frame it first shows
// in; and the wheel's model alone, 10,000 spins drawn and paid.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "game/GameEntry.h"
#include "game/career/MainMenuView.h"
#include "game/economy/DailyReward.h"
#include "game/economy/MissionView.h"
#include "game/economy/TurnView.h"
#include "game/scenes/EconomyLayouts.h"
#include "game/shell/GameManager.h"
#include "platform/core/DataDir.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/store/Store.h"

namespace {

/// A fresh data folder and engine; with `launch`, the game up to its menu, the day's reward left.
struct Game {
    std::filesystem::path dir;
    std::unique_ptr<platform::Engine> engine;

    explicit Game(bool launch) {
        dir = std::filesystem::current_path() / ("bench-economy-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        platform::setDataDir(dir);
        platform::Log::setStderrLevel(platform::LogLevel::Error);
        platform::Store::openShared(dir / platform::Store::kFileName);
        engine = std::make_unique<platform::Engine>();
        if (!launch) return;
        MainMenuView::m_isFirst = true;
        game::install(*engine);
        for (int n = 0; n < 900 && !(MainMenuView::get() && !MainMenuView::m_isFirst); ++n) frame();
        for (int i = 0; i < 60; ++i) frame();  // past the menu's entry animation
        if (auto* popup = menu() ? menu()->m_dailyRewardPopup.get() : nullptr) popup->setActive(false);
    }
    ~Game() {
        game::shutdown();
        engine.reset();
        platform::Store::closeShared();
        std::filesystem::remove_all(dir);
    }
    void frame() { engine->frame(1.0 / 60); }
    static MainMenuView* menu() { return MainMenuView::get(); }
};

/// Times `open` and the frame after it; between rounds the screen is left and the menu settles.
void measureOpen(benchmark::State& state, const std::function<void(Game&)>& open,
                 const std::function<void(Game&)>& close) {
    Game game(true);
    if (!Game::menu()) {
        state.SkipWithError("the menu never started");
        return;
    }
    for (auto _ : state) {
        open(game);
        game.frame();
        state.PauseTiming();
        close(game);
        for (int i = 0; i < 40; ++i) game.frame();
        state.ResumeTiming();
    }
}

void BM_OpenMissionView(benchmark::State& state) {
    measureOpen(
        state, [](Game&) { Game::menu()->clickMission(); },
        [](Game&) { static_cast<MissionView*>(Game::menu()->m_MissionView)->clickBack(); });
}
BENCHMARK(BM_OpenMissionView)->Unit(benchmark::kMicrosecond);

void BM_OpenTurnView(benchmark::State& state) {
    measureOpen(
        state, [](Game&) { Game::menu()->clickTurn(); },
        [](Game&) { static_cast<TurnView*>(Game::menu()->m_TurnView)->clickBack(); });
}
BENCHMARK(BM_OpenTurnView)->Unit(benchmark::kMicrosecond);

/// The popup as each start of the game first shows it: a panel built afresh (untimed) decides from
/// the settings store what is due and greys the other days.
void BM_OpenDailyReward(benchmark::State& state) {
    measureOpen(
        state, [](Game&) { Game::menu()->showDailyRewardPopup(); },
        [](Game&) {
            MainMenuView* menu = Game::menu();
            if (auto* old = menu->m_dailyRewardPopup.get()) platform::destroy(old);
            platform::BuildScope scope;
            menu->m_dailyRewardPopup = &game::scenes::buildDailyRewardPopup(menu->gameObject())->gameObject();
        });
}
BENCHMARK(BM_OpenDailyReward)->Unit(benchmark::kMicrosecond);

/// The wheel's model: each spin draws the six slots (a ball not owned for each ball slot), rolls
/// the prize and pays it through the game state (coins added, or the ball owned and selected).
void BM_TenThousandSpinsDrawnAndPaid(benchmark::State& state) {
    Game game(false);
    GameManager& gm = GameManager::Instance();
    auto* wheel = platform::GameObject::create("TurnView")->addComponent<TurnView>();
    platform::Random::shared().setSeed(7);
    for (auto _ : state) {
        state.PauseTiming();
        gm.m_UserInfo->m_coins = 0;
        std::fill(gm.m_UserInfo->m_ballInfos.begin() + 1, gm.m_UserInfo->m_ballInfos.end(), 0);
        state.ResumeTiming();
        for (int i = 0; i < 10000; ++i) {
            wheel->randRw();
            wheel->drawPrize();
            if (wheel->m_rwTp == 0) gm.addBallSkin(wheel->m_rwInd);
            else gm.addCoins(wheel->m_rwNum);
        }
    }
    benchmark::DoNotOptimize(gm.m_UserInfo->m_coins);
}
BENCHMARK(BM_TenThousandSpinsDrawnAndPaid)->Unit(benchmark::kMillisecond);

}  // namespace
