// The career screens headless: a frame while coins fly into the counter and the balance types in,
// a frame while the level card's opponent cards slide, and opening the level card (its three
// cards made afresh) with the frame it first shows in.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

#include "game/GameEntry.h"
#include "game/career/LvView.h"
#include "game/career/PublicView.h"
#include "game/prefabs/GamePrefabs.h"
#include "game/scenes/CareerLayouts.h"
#include "game/shell/GameManager.h"
#include "game/shell/UiBuild.h"
#include "platform/core/DataDir.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"

namespace {

// Builds the top bar and level card on one canvas, over a store in a throwaway folder named after
// the process id, and removes it all again on destruction. Each benchmark makes its own scene
// before its timed loop, triggers an animation or opening through the bar or level view, and
// advances the engine with fixed steps of simulated time.
struct CareerScene {
    std::filesystem::path dir;
    std::unique_ptr<platform::Engine> engine;
    PublicView* bar = nullptr;
    LvView* lv = nullptr;

    CareerScene() {
        dir = std::filesystem::current_path() / ("bench-career-" + std::to_string(::getpid()));
        // The library may call a benchmark function several times in one process, giving the same
        // path each time, so each scene starts by emptying it.
        std::filesystem::remove_all(dir);
        platform::setDataDir(dir);
        platform::Log::setStderrLevel(platform::LogLevel::Error);
        platform::Store::openShared(dir / platform::Store::kFileName);
        engine = std::make_unique<platform::Engine>();
        game::prefabs::registerAll();
        GameManager::Instance();
        auto* canvas = game::ui::canvas("CareerCanvas", 20);
        bar = game::scenes::buildTopBar(*canvas);
        lv = game::scenes::buildLvView(*canvas);
        // One frame here keeps the scene's first-frame work out of the timed loops.
        frame();
    }
    ~CareerScene() {
        game::shutdown();
        engine.reset();
        // The store's file lies in the folder, so it is closed before the folder is deleted.
        platform::Store::closeShared();
        std::filesystem::remove_all(dir);
    }
    void frame() { engine->frame(1.0 / 60); }
};

void BM_FrameWithCoinsFlying(benchmark::State& state) {
    CareerScene scene;
    int n = 0;
    for (auto _ : state) {
        // Frames 0, 60, 120 and so on start a new flight, one per simulated second; the pause
        // leaves the cost of starting it out of the result.
        if (n++ % 60 == 0) {
            state.PauseTiming();
            scene.bar->moveMoney(1234, {640, 300, 0});
            state.ResumeTiming();
        }
        scene.frame();
    }
}
BENCHMARK(BM_FrameWithCoinsFlying)->Unit(benchmark::kMicrosecond);

void BM_FrameWithCardsSliding(benchmark::State& state) {
    CareerScene scene;
    int n = 0;
    for (auto _ : state) {
        // 120 frames of 1/60 s give each showing two simulated seconds before the next.
        if (n++ % 120 == 0) {
            state.PauseTiming();
            scene.lv->showView();
            state.ResumeTiming();
        }
        scene.frame();
    }
}
BENCHMARK(BM_FrameWithCardsSliding)->Unit(benchmark::kMicrosecond);

void BM_OpenLevelCard(benchmark::State& state) {
    CareerScene scene;
    for (auto _ : state) {
        scene.lv->showView();
        scene.frame();
        state.PauseTiming();
        // Closing and five settling frames, about 83 ms of simulated time, go untimed, so the next
        // iteration opens the card from its closed state.
        scene.lv->clickClose();
        for (int i = 0; i < 5; ++i) scene.frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLevelCard)->Unit(benchmark::kMicrosecond);

}  // namespace
