// The menu headless, in the game's own scene: launch until the menu takes taps (the splash's 3 s of
// game time, then the scene's build and first frames, whose wall time is what is measured), and
// one frame of the menu over the idle court; then menu and rally frames drawn at 1280 x 720.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "autoplay/AutoplayBot.h"
#include "game/GameEntry.h"
#include "game/career/MainMenuView.h"
#include "game/economy/DailyReward.h"
#include "game/match/MainGameView.h"
#include "platform/core/DataDir.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/store/Store.h"

namespace {

struct Launch {
    std::filesystem::path dir;
    std::unique_ptr<platform::Engine> engine;

    Launch() {
        dir = std::filesystem::current_path() / ("bench-menu-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        platform::setDataDir(dir);
        platform::Log::setStderrLevel(platform::LogLevel::Error);
        platform::Store::openShared(dir / platform::Store::kFileName);
        engine = std::make_unique<platform::Engine>();
        MainMenuView::m_isFirst = true;
        game::install(*engine);
    }
    ~Launch() {
        game::shutdown();
        engine.reset();
        platform::Store::closeShared();
        std::filesystem::remove_all(dir);
    }
    void frame() { engine->frame(1.0 / 60); }
    /// The menu has run its start: it is registered, the court is idle and taps reach it.
    static bool menuReady() { return MainMenuView::get() && !MainMenuView::m_isFirst; }
};

void BM_LaunchToMenu(benchmark::State& state) {
    double gameSeconds = 0;
    for (auto _ : state) {
        Launch launch;
        // Wall time from the frame that switches to the game scene (its build included) until
        // the menu takes taps; the splash frames before it are not counted.
        double wall = 0;
        int n = 0;
        while (!Launch::menuReady() && n++ < 900) {
            const bool splash = launch.engine->scenes().activeName() != "MainGame";
            const auto t0 = std::chrono::steady_clock::now();
            launch.frame();
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (!splash || launch.engine->scenes().activeName() == "MainGame") wall += took;
        }
        if (!Launch::menuReady()) state.SkipWithError("the menu never started");
        state.SetIterationTime(wall);
        gameSeconds += launch.engine->clock().time;
    }
    state.counters["menu_ready_game_s"] = gameSeconds / double(state.iterations());
}
BENCHMARK(BM_LaunchToMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

/// The whole launch in wall time: the splash frames, the scene switch and the menu's first frames.
void BM_LaunchToMenuWholeWall(benchmark::State& state) {
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        {
            Launch launch;
            int n = 0;
            while (!Launch::menuReady() && n++ < 900) launch.frame();
            if (!Launch::menuReady()) state.SkipWithError("the menu never started");
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
    }
}
BENCHMARK(BM_LaunchToMenuWholeWall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

/// Launches to the menu and lets it settle for a second (the side buttons slid in).
void settleOnMenu(Launch& launch) {
    int n = 0;
    while (!Launch::menuReady() && n++ < 900) launch.frame();
    for (int i = 0; i < 60; ++i) launch.frame();
}

void BM_MenuFrame(benchmark::State& state) {
    Launch launch;
    settleOnMenu(launch);
    for (auto _ : state) launch.frame();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

/// Times frames drawn at 1280 x 720 on the offscreen path (Mesa llvmpipe with two raster threads,
/// as on the test machines): the game's frame plus the drawing, waited for; one untimed frame
/// first, so the renderer's own set-up is not counted. Median and 99th percentile.
void timeDrawnFrames(benchmark::State& state, Launch& launch) {
    std::string error;
    auto renderer = platform::makeOffscreenRenderer(1280, 720, error);
    if (!renderer) {
        state.SkipWithError(("no offscreen renderer: " + error).c_str());
        return;
    }
    renderer->render(*launch.engine);
    renderer->finish();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        launch.frame();
        renderer->render(*launch.engine);
        renderer->finish();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(took);
        ms.push_back(took * 1000);
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) state.counters["p99_ms"] = ms[static_cast<std::size_t>(0.99 * double(ms.size() - 1))];
}

/// A menu frame drawn. On a first launch the day's reward is up over the menu, its panel over a
/// dimmed court.
void BM_MenuFrameDrawn1280x720(benchmark::State& state) {
    ::setenv("LP_NUM_THREADS", "2", 0);
    Launch launch;
    settleOnMenu(launch);
    timeDrawnFrames(state, launch);
}
BENCHMARK(BM_MenuFrameDrawn1280x720)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

/// The menu alone drawn, the day's reward left for later (its close button), as a player sees it
/// on every launch after the first claim.
void BM_MenuAloneFrameDrawn1280x720(benchmark::State& state) {
    ::setenv("LP_NUM_THREADS", "2", 0);
    Launch launch;
    settleOnMenu(launch);
    if (!DailyReward::Instance()) {
        state.SkipWithError("the day's reward was never shown");
        return;
    }
    DailyReward::Instance()->clickBack();
    for (int i = 0; i < 60; ++i) launch.frame();
    timeDrawnFrames(state, launch);
}
BENCHMARK(BM_MenuAloneFrameDrawn1280x720)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

/// A rally frame drawn, as the player sees it: the match started by the menu's start button, the
/// menu gone, the match camera, the bot playing the player's side.
void BM_RallyFrameDrawn1280x720(benchmark::State& state) {
    ::setenv("LP_NUM_THREADS", "2", 0);
    Launch launch;
    settleOnMenu(launch);
    if (!MainMenuView::get()) {
        state.SkipWithError("no menu");
        return;
    }
    launch.engine->service<autoplay::AutoplayBot>().start(autoplay::skillFor(0.5f));
    MainMenuView::get()->clickStartGame();
    for (int i = 0; i < 120; ++i) launch.frame();  // the menu slides away, the serve goes up
    MainGameView* match = MainGameView::get();
    if (!match || !match->m_isStartGame) {
        state.SkipWithError("the match did not start from the menu");
        return;
    }
    timeDrawnFrames(state, launch);
}
BENCHMARK(BM_RallyFrameDrawn1280x720)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
