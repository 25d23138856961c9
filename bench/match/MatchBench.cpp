// A whole league match headless, started by the menu's start button, the bot against roster entry 1,
// 40 in one process: wall time of the match's frames
// (from its start to 3 points, scene set-up excluded), how many times faster than real time that is,
// and the 99th percentile of one frame's game and physics time. Then the same match as a player
// starts it, in a process of its own: exec, the splash (in virtual time), the menu's start button,
// the match to its end and the exit, in wall time and peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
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
        setup.fromMenu = true;  // as a player starts it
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
BENCHMARK(BM_WholeBotMatch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_WholeMatchProcess(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("spike-bench-process-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "match.txt";
    // What a player does: wait for the menu, leave the day's reward for later, press the start
    // button, play to the end, leave.
    std::ofstream(script) << "until scene MainGame 5\nuntil shown DailyReward 1\npress DailyReward.clickBack\n"
                             "frames 30\nautoplay on average\npress MainMenuView.clickStartGame\n"
                             "until match_over 900\nquit\n";
    const std::string assets = "SPIKE_RALLY_ASSETS=" SPIKE_SOURCE_DIR "/assets";
    long peakKb = 0;
    int run = 0;
    for (auto _ : state) {
        const std::string data = (dir / ("data" + std::to_string(run++))).string();
        std::vector<std::string> args{SPIKE_GAME_EXE, "--headless", "--data-dir", data,
                                      "--seed",       "1",          "--script",   script.string()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::string env = assets;
        char* envp[] = {env.data(), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = ::posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), envp);
        int status = 0;
        rusage usage{};
        if (rc == 0) ::wait4(pid, &status, 0, &usage);
        const auto t1 = std::chrono::steady_clock::now();
        posix_spawn_file_actions_destroy(&quiet);
        if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the match process failed (its script did not finish the match)");
            break;
        }
        peakKb = std::max(peakKb, usage.ru_maxrss);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["peak_rss_mb"] = static_cast<double>(peakKb) / 1024.0;
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_WholeMatchProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
