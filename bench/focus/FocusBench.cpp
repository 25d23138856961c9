// The focus ring on the game's own menu, headless: one move along the reading order (which lays
// the screen out and finds the buttons a click could reach) and the ring's drawing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "game/GameEntry.h"
#include "game/career/MainMenuView.h"
#include "platform/core/DataDir.h"
#include "platform/core/Log.h"
#include "platform/gfx/DrawList2D.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"
#include "platform/ui/UiSystem.h"

namespace {

void BM_FocusMoveAndDraw(benchmark::State& state) {
    namespace fs = std::filesystem;
    platform::Log::setStderrLevel(platform::LogLevel::Error);
    const fs::path dir = fs::current_path() / ("bench-focus-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    platform::setDataDir(dir);
    platform::Store::openShared(dir / platform::Store::kFileName);
    {
        auto engine = std::make_unique<platform::Engine>();
        game::install(*engine);
        for (int i = 0; i < 900 && !(MainMenuView::get() && !MainMenuView::m_isFirst); ++i) engine->frame(1.0 / 60);
        for (int i = 0; i < 120; ++i) engine->frame(1.0 / 60);
        // The player's first Tab: the ring is in sight from here.
        platform::Input& input = platform::Input::get();
        input.keyDown(platform::Key::Tab);
        input.keyUp(platform::Key::Tab);
        for (int i = 0; i < 3; ++i) engine->frame(1.0 / 60);
        platform::FocusRing& ring = platform::UiSystem::get().focus();
        if (!ring.visible()) state.SkipWithError("the ring is not shown");
        platform::DrawList2D out;
        if (ring.targets().size() < 2) state.SkipWithError("the menu has no buttons to move between");
        for (auto _ : state) {
            ring.move(platform::Action::Next);
            out.clear();
            ring.draw(out);
            if (out.vertices.empty()) state.SkipWithError("no ring was drawn");
            benchmark::DoNotOptimize(out.vertices.data());
        }
        state.counters["targets"] = static_cast<double>(ring.targets().size());
        game::shutdown();
        engine.reset();
    }
    platform::Store::closeShared();
    fs::remove_all(dir);
}
BENCHMARK(BM_FocusMoveAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
