// Replays: what recording a match's inputs adds to a frame (the same frames, recording and not),
// and a whole recorded bot match played back headless from the game's start, next to the same
// match played by the bot (bench/match's measure): both should run at about the same speed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "autoplay/BotMatch.h"
#include "autoplay/ReplayPlayer.h"
#include "game/match/MainGameView.h"
#include "game/match/ReplayRecorder.h"
#include "platform/core/DataDir.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"

namespace {

// Frames of a bare engine with a tap every half second, recorded (1) or not (0): the difference
// is the recording's cost per frame (the frame length noted, each event kept, the end checked).
void BM_FrameWithRecording(benchmark::State& state) {
    namespace fs = std::filesystem;
    platform::Log::setStderrLevel(platform::LogLevel::Error);
    const fs::path dir = fs::current_path() / ("bench-replay-" + std::to_string(::getpid()));
    platform::setDataDir(dir);
    platform::Store::openShared(dir / platform::Store::kFileName);
    {
        platform::Engine engine;
        platform::Input& input = platform::Input::get();
        auto* view = platform::GameObject::create("Match")->addComponent<MainGameView>();
        ReplayRecorder& recorder = ReplayRecorder::get();
        if (state.range(0)) recorder.begin(*view);
        long long frames = 0;
        for (auto _ : state) {
            if (state.range(0) && frames % 100000 == 0) {
                // A match is half an hour at most: a fresh one every 100,000 frames.
                state.PauseTiming();
                recorder.begin(*view);
                state.ResumeTiming();
            }
            if (++frames % 30 == 0) {
                input.pointerDown(0, {640, 360});
                input.pointerUp(0, {640, 360});
            }
            engine.frame(1.0 / 60);
        }
        if (state.range(0) && !recorder.recording()) state.SkipWithError("the recording stopped");
        state.counters["events"] = static_cast<double>(recorder.current().events.size());
    }
    platform::Store::closeShared();
    fs::remove_all(dir);
}
BENCHMARK(BM_FrameWithRecording)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole league match played back headless (the match's frames, as bench/match measures the
// bot's; the game's start before it is not counted), and the bot's own match it was recorded from.
void BM_ReplayWholeMatch(benchmark::State& state) {
    platform::Log::setStderrLevel(platform::LogLevel::Error);
    autoplay::MatchSetup setup;
    setup.seed = 1;
    const autoplay::MatchOutcome played = autoplay::playBotMatch(setup);
    if (!played.replay) {
        state.SkipWithError("the bot match was not recorded");
        return;
    }
    double wall = 0, game = 0;
    for (auto _ : state) {
        const autoplay::ReplayOutcome out = autoplay::playReplayHeadless(*played.replay);
        if (!out.same) state.SkipWithError(out.message.c_str());
        state.SetIterationTime(out.wallSeconds);
        wall += out.wallSeconds;
        game += played.gameSeconds;
    }
    state.counters["x_real_time"] = wall > 0 ? game / wall : 0;
    state.counters["bot_match_ms"] = played.wallSeconds * 1000;
}
BENCHMARK(BM_ReplayWholeMatch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
