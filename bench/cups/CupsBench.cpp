// The cups: the bracket model alone (a draw and a stage played out), the cup screen opened from
// the entry view in the game's own scene headless (the call and the frame it first shows in), and
// a finger dragging the cup list drawn at 1280 x 720 on the offscreen path.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/GameEntry.h"
#include "game/career/MainMenuView.h"
#include "game/career/MatchCupView.h"
#include "game/career/MatchManager.h"
#include "game/career/MatchView.h"
#include "game/shell/GameManager.h"
#include "platform/core/DataDir.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/store/Store.h"

namespace {

/// A data folder and settings store of the benchmark's own.
struct Folder {
    std::filesystem::path dir;
    explicit Folder(const char* name) {
        dir = std::filesystem::current_path() / (std::string(name) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        platform::setDataDir(dir);
        platform::Log::setStderrLevel(platform::LogLevel::Error);
        platform::Store::openShared(dir / platform::Store::kFileName);
    }
    ~Folder() {
        game::shutdown();
        platform::Store::closeShared();
        std::filesystem::remove_all(dir);
    }
};

/// A new cup's bracket drawn and its first group stage played out (every computer match of it).
void BM_DrawBracketAndPlayAStage(benchmark::State& state) {
    Folder folder("bench-cups");
    platform::Engine engine;
    MatchManager& mm = MatchManager::Instance();
    platform::Random::shared().setSeed(1);
    bool won = false;
    for (auto _ : state) {
        mm.endCup(3);
        mm.randMatchInfo(3);
        benchmark::DoNotOptimize(mm.nextLoop(3, won = !won));
    }
}
BENCHMARK(BM_DrawBracketAndPlayAStage)->Unit(benchmark::kMicrosecond);

/// One knock-out stage of eight played out (the tables sorted and the eight filled first).
void BM_PlayTheKnockOutStage(benchmark::State& state) {
    Folder folder("bench-cups");
    platform::Engine engine;
    MatchManager& mm = MatchManager::Instance();
    platform::Random::shared().setSeed(2);
    mm.randMatchInfo(1);
    for (int s = 0; s < 3; ++s) mm.nextLoop(1, true);
    const MatchListInfo start = mm.cup(1);
    for (auto _ : state) {
        mm.cup(1) = start;
        MatchManager::fillKnockout(mm.cup(1));
        benchmark::DoNotOptimize(mm.nextLoop(1, true));
    }
}
BENCHMARK(BM_PlayTheKnockOutStage)->Unit(benchmark::kMicrosecond);

/// The game launched to its menu, headless.
struct Game {
    Folder folder{"bench-cups-game"};
    std::unique_ptr<platform::Engine> engine;

    Game() {
        engine = std::make_unique<platform::Engine>();
        MainMenuView::m_isFirst = true;
        game::install(*engine);
        int n = 0;
        while (!(MainMenuView::get() && !MainMenuView::m_isFirst) && n++ < 900) frame();
        for (int i = 0; i < 60; ++i) frame();
    }
    ~Game() {
        game::shutdown();
        engine.reset();
    }
    void frame() { engine->frame(1.0 / 60); }
    MatchView& entry() { return *MainMenuView::get()->m_MatchView; }
};

/// The cup screen opened as the player opens it from the entry view, and the frame it first
/// shows in: `new` buys a ticket (the bracket drawn), otherwise the cup in progress goes on. Both
/// store the record, so each includes a durable write.
void BM_OpenCupScreen(benchmark::State& state) {
    const bool ticket = state.range(0) == 1;
    Game game;
    if (!MainMenuView::get() || !MainMenuView::get()->m_MatchView) {
        state.SkipWithError("no cup entry in the scene");
        return;
    }
    MatchView& entry = game.entry();
    MatchCupView& cups = *entry.m_MatchCupView;
    MainMenuView::get()->clickMatch();
    for (int i = 0; i < 30; ++i) game.frame();
    GameManager::Instance().addCoins(1000);
    entry.clickMatch();  // cup 0 in progress for the runs that go on with it
    for (auto _ : state) {
        if (ticket) entry.clickMatch();
        else entry.clickPlayMatch();
        game.frame();
        state.PauseTiming();
        if (!cups.gameObject().activeSelf()) state.SkipWithError("the cup screen did not open");
        cups.clickBack();
        if (ticket) {
            MatchManager::Instance().endCup(0);
            GameManager::Instance().addCoins(300);
        }
        for (int i = 0; i < 40; ++i) game.frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenCupScreen)->Arg(0)->Arg(1)->ArgName("new")->Unit(benchmark::kMicrosecond);

/// A finger dragging the cup list back and forth, one frame per iteration, drawn at 1280 x 720
/// on the offscreen path (Mesa llvmpipe with two raster threads, as on the test machines) and
/// waited for. "over_16.7ms" counts the frames that missed a 60 Hz beat.
void BM_CupListDragDrawn1280x720(benchmark::State& state) {
    ::setenv("LP_NUM_THREADS", "2", 0);
    Game game;
    if (!MainMenuView::get() || !MainMenuView::get()->m_MatchView) {
        state.SkipWithError("no cup entry in the scene");
        return;
    }
    MainMenuView::get()->clickMatch();
    for (int i = 0; i < 60; ++i) game.frame();
    std::string error;
    auto renderer = platform::makeOffscreenRenderer(1280, 720, error);
    if (!renderer) {
        state.SkipWithError(("no offscreen renderer: " + error).c_str());
        return;
    }
    renderer->render(*game.engine);
    renderer->finish();
    platform::Input& input = platform::Input::get();
    // A stroke: press, 24 moves of 12 pixels, release, a few frames for the turn; leftwards to
    // the last card, then rightwards back.
    int frameInStroke = 0, direction = -1;
    float x = 900;
    long over = 0, frames = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (frameInStroke == 0) {
            x = direction < 0 ? 900.0f : 380.0f;
            input.pointerDown(0, {x, 380});
        } else if (frameInStroke <= 24) {
            x += 12.0f * static_cast<float>(direction);
            input.pointerMove({x, 380});
        } else if (frameInStroke == 25) {
            input.pointerUp(0, {x, 380});
        }
        game.frame();
        renderer->render(*game.engine);
        renderer->finish();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(took);
        over += took > 1.0 / 60 ? 1 : 0;
        ++frames;
        if (++frameInStroke == 40) {
            frameInStroke = 0;
            const int page = game.entry().m_ind;
            if (page >= 5) direction = 1;
            if (page <= 0) direction = -1;
        }
    }
    state.counters["over_16.7ms"] = benchmark::Counter(static_cast<double>(over));
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames));
}
BENCHMARK(BM_CupListDragDrawn1280x720)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
