// The focus ring on the game's own menu, headless: one move along the reading order (which lays
// the screen out and finds the buttons a click could reach) and the ring's drawing (/0); for
// comparison the layout pass alone (/1), which every drawn frame makes anyway, and finding the
// targets with it (/2).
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
        for (int i = 0; i < 60; ++i) engine->frame(1.0 / 60);
        // A fresh data folder is offered the day's reward first; the player leaves it for later.
        if (platform::UiSystem::get().viewShown("DailyReward")) {
            platform::UiSystem::get().press("DailyReward.clickBack");
            for (int i = 0; i < 60; ++i) engine->frame(1.0 / 60);
        }
        // The player's first Tab: the ring is in sight from here.
        platform::Input& input = platform::Input::get();
        input.keyDown(platform::Key::Tab);
        input.keyUp(platform::Key::Tab);
        for (int i = 0; i < 3; ++i) engine->frame(1.0 / 60);
        platform::FocusRing& ring = platform::UiSystem::get().focus();
        if (!ring.visible()) state.SkipWithError("the ring is not shown");
        platform::DrawList2D out;
        if (ring.targets().size() < 2) state.SkipWithError("the menu has no buttons to move between");
        const int part = static_cast<int>(state.range(0));
        for (auto _ : state) {
            if (part == 1) {
                platform::UiSystem::get().refresh();
                continue;
            }
            if (part == 2) {
                benchmark::DoNotOptimize(ring.targets().size());
                continue;
            }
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
BENCHMARK(BM_FocusMoveAndDraw)->ArgName("part")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
