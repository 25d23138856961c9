// The shop as a player uses it, in the game's own scene: opened from the menu's button, a page
// turned with a key, the court redrawing the browsed character behind it.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/GameEntry.h"
#include "game/career/MainMenuView.h"
#include "game/economy/ShopView.h"
#include "game/match/MainGameView.h"
#include "game/widgets/ScrollViewListener2.h"
#include "platform/core/DataDir.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/store/Store.h"
#include "platform/ui/UiSystem.h"

namespace {

struct Shop {
    std::filesystem::path dir;
    std::unique_ptr<platform::Engine> engine;
    ShopView* shop = nullptr;

    explicit Shop(benchmark::State& state) {
        dir = std::filesystem::current_path() / ("bench-shop-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        platform::setDataDir(dir);
        platform::Log::setStderrLevel(platform::LogLevel::Error);
        platform::Store::openShared(dir / platform::Store::kFileName);
        engine = std::make_unique<platform::Engine>();
        MainMenuView::m_isFirst = true;
        game::install(*engine);
        for (int n = 0; n < 900 && !(MainMenuView::get() && !MainMenuView::m_isFirst); ++n) frame();
        for (int i = 0; i < 60; ++i) frame();  // the menu's entry is over
        MainMenuView* menu = MainMenuView::get();
        // A fresh data folder is offered the day's reward first; the player leaves it for later.
        if (platform::UiSystem::get().viewShown("DailyReward")) {
            platform::UiSystem::get().press("DailyReward.clickBack");
            for (int i = 0; i < 3; ++i) frame();
        }
        if (!menu || !platform::UiSystem::get().press("MainMenuView.clickShop").ok) {
            state.SkipWithError("the menu's shop button did not open the shop");
            return;
        }
        for (int i = 0; i < 60; ++i) frame();
        shop = dynamic_cast<ShopView*>(menu->m_ShopView);
        if (!shop || !shop->gameObject().activeInHierarchy()) state.SkipWithError("the shop is not shown");
    }
    ~Shop() {
        game::shutdown();
        engine.reset();
        platform::Store::closeShared();
        std::filesystem::remove_all(dir);
    }
    void frame() { engine->frame(1.0 / 60); }
    /// The right key, or the left one on the last page, as a player turning through the list.
    void pressTurnKey() {
        const bool last = shop->m_playerScroll->CurIndex >= shop->m_playerScroll->lastPage();
        const platform::Key key = last ? platform::Key::Left : platform::Key::Right;
        platform::Input::get().keyDown(key);
        platform::Input::get().keyUp(key);
    }
};

/// A page turn by key, headless: the frames until the page lands, and the time of the frame in
/// which it lands (the character browsed is rebuilt on the court in it).
void BM_PageTurnLandingFrame(benchmark::State& state) {
    Shop s(state);
    if (!s.shop) return;
    double turnFrames = 0;
    for (auto _ : state) {
        const int from = s.shop->m_roleInd;
        s.pressTurnKey();
        double landing = 0;
        int n = 0;
        while (s.shop->m_roleInd == from && n++ < 120) {
            const auto t0 = std::chrono::steady_clock::now();
            s.frame();
            landing = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
        if (s.shop->m_roleInd == from) {
            state.SkipWithError("the page never turned");
            return;
        }
        state.SetIterationTime(landing);
        turnFrames += n;
    }
    state.counters["frames_per_turn"] = turnFrames / double(state.iterations());
}
BENCHMARK(BM_PageTurnLandingFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

/// A shop frame headless while nothing turns: the court idles behind the shop.
void BM_ShopFrame(benchmark::State& state) {
    Shop s(state);
    if (!s.shop) return;
    for (auto _ : state) s.frame();
}
BENCHMARK(BM_ShopFrame)->Unit(benchmark::kMicrosecond);

/// The shop drawn at 1280 x 720 on the offscreen path (Mesa llvmpipe with two raster threads, as
/// on the test machines), a locked character browsed on the court behind it; arg 1: the ball tab.
void BM_ShopFrameDrawn1280x720(benchmark::State& state) {
    ::setenv("LP_NUM_THREADS", "2", 0);
    Shop s(state);
    if (!s.shop) return;
    if (state.range(0) == 1) platform::UiSystem::get().press("ShopView.clickBallTab");
    for (int i = 0; i < 2; ++i) {
        s.pressTurnKey();
        for (int f = 0; f < 30; ++f) s.frame();
    }
    std::string error;
    auto renderer = platform::makeOffscreenRenderer(1280, 720, error);
    if (!renderer) {
        state.SkipWithError(("no offscreen renderer: " + error).c_str());
        return;
    }
    renderer->render(*s.engine);
    renderer->finish();
    for (auto _ : state) {
        s.frame();
        renderer->render(*s.engine);
        renderer->finish();
    }
}
BENCHMARK(BM_ShopFrameDrawn1280x720)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
