// A whole league match headless, the bot against roster entry 1: wall time of the match's frames
// (from its start to 3 points, scene set-up excluded), how many times faster than real time that is,
// and the 99th percentile of one frame's game and physics time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "autoplay/BotMatch.h"
#include "platform/core/Log.h"

namespace {

void BM_WholeBotMatch(benchmark::State& state) {
    platform::Log::setStderrLevel(platform::LogLevel::Error);
    std::uint64_t seed = 1;
    double game = 0, wall = 0;
    std::vector<float> frames;
    for (auto _ : state) {
        autoplay::MatchSetup setup;
        setup.seed = seed++;
        setup.timeFrames = true;
        const autoplay::MatchOutcome out = autoplay::playBotMatch(setup);
        if (!out.ended) state.SkipWithError("the match did not end");
        state.SetIterationTime(out.wallSeconds);
        game += out.gameSeconds;
        wall += out.wallSeconds;
        frames.insert(frames.end(), out.frameMicros.begin(), out.frameMicros.end());
    }
    if (frames.empty() || wall <= 0) return;
    std::sort(frames.begin(), frames.end());
    auto pct = [&](double p) { return frames[static_cast<std::size_t>(p * double(frames.size() - 1))]; };
    state.counters["x_real_time"] = game / wall;
    state.counters["frame_p50_us"] = pct(0.5);
    state.counters["frame_p99_us"] = pct(0.99);
    state.counters["frame_max_us"] = frames.back();
    state.counters["game_s_per_match"] = game / double(state.iterations());
}
BENCHMARK(BM_WholeBotMatch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
