// The save step players trigger after every purchase and reward, and the cold start to the splash.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

#include "game/GameEntry.h"
#include "game/shell/GameManager.h"
#include "platform/core/DataDir.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"

namespace {

/// A data folder on the real disk, so the durable write includes its fsync.
std::filesystem::path benchDir() {
    auto dir = std::filesystem::current_path() / ("bench-game-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    platform::setDataDir(dir);
    return dir;
}

void BM_OnPause(benchmark::State& state) {
    auto dir = benchDir();
    platform::Log::setStderrLevel(platform::LogLevel::Error);
    platform::Store::openShared(dir / platform::Store::kFileName);
    GameManager& gm = GameManager::Instance();
    std::int64_t coins = 0;
    for (auto _ : state) {
        gm.m_UserInfo->m_coins = ++coins;  // a real change each time
        gm.OnPause();
    }
    game::shutdown();
    platform::Store::closeShared();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OnPause)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartToLoadingViewFirstFrame(benchmark::State& state) {
    auto dir = benchDir();
    platform::Log::setStderrLevel(platform::LogLevel::Error);
    for (auto _ : state) {
        platform::Store::openShared(dir / platform::Store::kFileName);
        {
            platform::Engine engine;
            game::install(engine);
            engine.frame(1.0 / 60);
        }
        game::shutdown();
        platform::Store::closeShared();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartToLoadingViewFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
