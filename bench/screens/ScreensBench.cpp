// Opening a result screen, the pause dialog or the prize panel headless: the opening call plus the
// frame it first shows in (layout of the whole result canvas, the pop-in tweens starting).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <functional>

#include "game/GameEntry.h"
#include "game/economy/FailView.h"
#include "game/economy/TipsView.h"
#include "game/economy/WinView.h"
#include "game/match/MainGameView.h"
#include "game/match/PauseView.h"
#include "game/prefabs/GamePrefabs.h"
#include "game/scenes/ResultScreens.h"
#include "game/shell/GameManager.h"
#include "platform/core/DataDir.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"

namespace {

// Holds one headless game for a whole benchmark run: a private data folder, the engine, and the
// result canvas whose screens the benchmarks open and close.
struct ResultScene {
    std::filesystem::path dir;
    std::unique_ptr<platform::Engine> engine;
    game::scenes::ResultScreens screens;

    ResultScene() {
        dir = std::filesystem::current_path() / ("bench-screens-" + std::to_string(::getpid()));
        // A folder left behind by an earlier process with the same id would bring its stored
        // settings into this run.
        std::filesystem::remove_all(dir);
        platform::setDataDir(dir);
        platform::Log::setStderrLevel(platform::LogLevel::Error);
        platform::Store::openShared(dir / platform::Store::kFileName);
        engine = std::make_unique<platform::Engine>();
        game::prefabs::registerAll();
        auto* match = platform::GameObject::create("MainGameView")->addComponent<MainGameView>();
        screens = game::scenes::buildResultCanvas(*match);
        GameManager::Instance();
        // One frame runs here, outside the timed loop, so the canvas's first frame is not charged
        // to the first opening.
        frame();
    }
    // The order matters: game::shutdown() saves on quit, so it runs while the engine and the store
    // still exist. The folder goes last, once the store is closed.
    ~ResultScene() {
        game::shutdown();
        engine.reset();
        platform::Store::closeShared();
        std::filesystem::remove_all(dir);
    }
    void frame() { engine->frame(1.0 / 60); }
};

/// Times `open` and the frame after it; between rounds the screen is closed and left to settle.
void measureOpen(benchmark::State& state, const std::function<void(ResultScene&)>& open,
                 const std::function<void(ResultScene&)>& close) {
    ResultScene scene;
    for (auto _ : state) {
        open(scene);
        scene.frame();
        // Closing and settling stay off the clock. The 30 frames advance the game by 30/60 = 0.5 s
        // before the next opening.
        state.PauseTiming();
        close(scene);
        for (int i = 0; i < 30; ++i) scene.frame();
        state.ResumeTiming();
    }
}

void BM_OpenWinView(benchmark::State& state) {
    measureOpen(
        state,
        [](ResultScene& s) {
            // Set again before each opening, so each round shows the same amount whatever the last
            // one left behind.
            s.screens.win->m_coins = 600;
            s.screens.win->showView();
        },
        [](ResultScene& s) {
            s.screens.win->gameObject().setActive(false);
            // The effect background is a separate object with its own active flag, so hiding the
            // view is followed by switching this off too.
            s.screens.win->m_effBg->setActive(false);
        });
}
BENCHMARK(BM_OpenWinView)->Unit(benchmark::kMicrosecond);

void BM_OpenFailView(benchmark::State& state) {
    measureOpen(
        state,
        [](ResultScene& s) {
            s.screens.fail->m_coins = 300;
            s.screens.fail->showView();
        },
        [](ResultScene& s) {
            // Withdraws the call scheduled under this name before the settling frames run, so it
            // cannot come due in them.
            s.screens.fail->cancelInvoke("saveEnd");
            s.screens.fail->gameObject().setActive(false);
        });
}
BENCHMARK(BM_OpenFailView)->Unit(benchmark::kMicrosecond);

void BM_OpenPauseView(benchmark::State& state) {
    measureOpen(
        state, [](ResultScene& s) { s.screens.pause->showView(); },
        [](ResultScene& s) { s.screens.pause->gameObject().setActive(false); });
}
BENCHMARK(BM_OpenPauseView)->Unit(benchmark::kMicrosecond);

/// The prize panel stores the record as it opens, so this one includes a durable write.
void BM_OpenPrizePanel(benchmark::State& state) {
    measureOpen(
        state,
        [](ResultScene& s) {
            // The win screen is just activated, not opened with showView(), which keeps its
            // opening work out of the figure. The activation itself is timed.
            s.screens.win->gameObject().setActive(true);
            s.screens.winTips->m_tipTp = 1;
            s.screens.winTips->m_rwNum = 500;
            s.screens.winTips->showView();
        },
        [](ResultScene& s) {
            s.screens.winTips->gameObject().setActive(false);
            s.screens.win->gameObject().setActive(false);
        });
}
BENCHMARK(BM_OpenPrizePanel)->Unit(benchmark::kMicrosecond);

}  // namespace
