// Loading every resource of the shipped folder with an empty cache: what a cold start pays.
#include <benchmark/benchmark.h>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

using namespace platform;

// Both benchmarks read the catalogue once, untimed, then empty the resource cache at the start of
// each timed pass and walk the whole list, so no pass profits from the one before. The first
// counts the loads that return something and fails the run on a shortfall. The second also asks
// sprites for their pixels and clips for their samples, passes over the other kinds, and reports
// the bytes that came out.
static void BM_LoadEveryAssetCold(benchmark::State& state) {
    Log::setStderrLevel(LogLevel::Error);
    Resources::setRoot(SPIKE_SOURCE_DIR "/assets");
    const auto all = Resources::catalogue();
    std::size_t loaded = 0;
    for (auto _ : state) {
        Resources::clearCache();
        // Reset per pass because the check after the loop compares one pass with the catalogue:
        // two passes over 3 assets would otherwise give 6 against 3.
        loaded = 0;
        for (const auto& e : all) {
            switch (e.kind) {
                // The comparison adds 1 for a loaded asset and 0 for null.
                case ResourceKind::Sprite: loaded += Resources::load<Sprite>(e.path) != nullptr; break;
                case ResourceKind::AudioClip: loaded += Resources::load<AudioClip>(e.path) != nullptr; break;
                case ResourceKind::Prefab: loaded += Resources::load<Prefab>(e.path) != nullptr; break;
                case ResourceKind::TextAsset: loaded += Resources::load<TextAsset>(e.path) != nullptr; break;
            }
        }
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["assets"] = static_cast<double>(all.size());
    if (loaded != all.size()) state.SkipWithError("some assets failed to load");
}
BENCHMARK(BM_LoadEveryAssetCold)->Unit(benchmark::kMillisecond);

// The same with every picture drawn and every sound made: what warming all the art would cost.
static void BM_LoadAndMakeEveryAssetCold(benchmark::State& state) {
    Log::setStderrLevel(LogLevel::Error);
    Resources::setRoot(SPIKE_SOURCE_DIR "/assets");
    const auto all = Resources::catalogue();
    double bytes = 0;
    for (auto _ : state) {
        Resources::clearCache();
        bytes = 0;
        for (const auto& e : all) {
            if (e.kind == ResourceKind::Sprite) {
                if (auto s = Resources::load<Sprite>(e.path)) bytes += static_cast<double>(s->texture->pixels().size());
            } else if (e.kind == ResourceKind::AudioClip) {
                // Samples are 16-bit, hence two bytes each: 44100 samples add 88200.
                if (auto c = Resources::load<AudioClip>(e.path))
                    bytes += 2.0 * static_cast<double>(c->samples().size());
            }
        }
    }
    state.counters["made_mb"] = bytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadAndMakeEveryAssetCold)->Unit(benchmark::kMillisecond);
