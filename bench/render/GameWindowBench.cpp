// The game itself in a real window, as a player starts it: the time from exec to the first frame
// on screen, and the process's peak memory over a bot match played in the window. The display is
// the one in DISPLAY, else a private Xvfb started for the run; with neither the benchmarks skip.
// Drawing is Mesa's llvmpipe with two threads, as in the other drawn figures.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

/// Starts `args` (a name looked up on PATH, or a path) with `env` (nullptr: this process's own),
/// its output thrown away unless `stdoutFd` takes its standard output. 0 when it could not start.
pid_t spawn(std::vector<std::string> args, std::vector<std::string>* env, int stdoutFd = -1) {
    auto argv = pointers(args);
    std::vector<char*> envp = env ? pointers(*env) : std::vector<char*>{};
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    if (stdoutFd >= 0) {
        posix_spawn_file_actions_adddup2(&io, stdoutFd, 1);
        posix_spawn_file_actions_addclose(&io, stdoutFd);
    } else {
        posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, argv[0], &io, nullptr, argv.data(), env ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&io);
    return rc == 0 ? pid : 0;
}

/// Where the game's windows go: DISPLAY if set, else an Xvfb of our own for the whole run.
class Display {
public:
    static Display& shared() {
        static Display d;
        return d;
    }
    /// The display's name, or nothing (with why() saying so).
    const std::optional<std::string>& name() const { return name_; }
    const std::string& why() const { return why_; }
    ~Display() {
        if (xvfb_ > 0) {
            ::kill(xvfb_, SIGTERM);
            ::waitpid(xvfb_, nullptr, 0);
        }
    }

private:
    Display() {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            name_ = d;
            return;
        }
        // Xvfb picks a free display number and writes it to the pipe once it accepts clients.
        int fds[2];
        if (::pipe(fds) != 0) {
            why_ = "no pipe for Xvfb";
            return;
        }
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        xvfb_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
                      nullptr);
        ::close(fds[1]);
        if (xvfb_ == 0) {
            ::close(fds[0]);
            why_ = "no DISPLAY and no Xvfb to start (apt-get install xvfb)";
            return;
        }
        std::string number;
        char c = 0;
        pollfd p{fds[0], POLLIN, 0};
        while (::poll(&p, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) {
            why_ = "Xvfb started but offered no display";
            return;
        }
        name_ = ":" + number;
    }
    std::optional<std::string> name_;
    std::string why_;
    pid_t xvfb_ = 0;
};

/// This process's environment with the display, the assets and two raster threads set.
std::vector<std::string> gameEnvironment(const std::string& display, const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view v(*e);
        if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("SPIKE_RALLY_", 0) == 0 || v.rfind("LP_NUM_THREADS=", 0) == 0)
            continue;
        env.emplace_back(v);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("SPIKE_RALLY_ASSETS=" SPIKE_SOURCE_DIR "/assets");
    env.push_back("LP_NUM_THREADS=2");
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

/// Reads one byte or one line from `fd`, waiting at most `seconds`; false on timeout or end.
bool readLine(int fd, double seconds, std::string* line) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    char c = 0;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) != 1) return false;
        if (::read(fd, &c, 1) != 1) return false;
        if (!line) return true;
        if (c == '\n') return true;
        *line += c;
    }
}

/// Ends the child politely (the game saves and leaves between frames) and answers its peak
/// memory in kB.
long stopAndPeakKb(pid_t pid) {
    ::kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss;
}

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("spike-bench-window-" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Exec to the first frame presented in the game's window (the loading view's splash), for a player
// who has played before: the data folder is made by an untimed first start.
void BM_GameExecToFirstWindowFrame(benchmark::State& state) {
    const Display& display = Display::shared();
    if (!display.name()) {
        state.SkipWithError(("no display for the game's window: " + display.why()).c_str());
        return;
    }
    TempDir dir;
    const std::string data = (dir.path / "data").string();
    long peakKb = 0;
    auto start = [&](bool timed) -> bool {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        std::vector<std::string> env = gameEnvironment(*display.name(),
                                                       {"SPIKE_RALLY_FIRST_FRAME_FD=" + std::to_string(fds[1])});
        const auto t0 = Clock::now();
        const pid_t pid = spawn({SPIKE_GAME_EXE, "--data-dir", data, "--seed", "1"}, &env);
        ::close(fds[1]);
        const bool shown = pid != 0 && readLine(fds[0], 20, nullptr);
        const auto t1 = Clock::now();
        ::close(fds[0]);
        if (pid != 0) peakKb = std::max(peakKb, stopAndPeakKb(pid));
        if (shown && timed) state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        return shown;
    };
    if (!start(false)) {
        state.SkipWithError("the game showed no frame in its window (its log is in the data folder)");
        return;
    }
    for (auto _ : state) {
        if (!start(true)) {
            state.SkipWithError("the game showed no frame in its window");
            return;
        }
    }
    state.counters["peak_rss_mb"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_GameExecToFirstWindowFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Peak memory of the game over a bot match in its window. The match is recorded first by the bot
// in a headless run (menu, PLAY, the match), then played back in the window from the same start
// — splash, menu, the match drawn frame by frame in real time — and the process is ended when it
// says the replay is over.
void BM_GameWindowBotMatchPeakMemory(benchmark::State& state) {
    const Display& display = Display::shared();
    if (!display.name()) {
        state.SkipWithError(("no display for the game's window: " + display.why()).c_str());
        return;
    }
    TempDir dir;
    const fs::path script = dir.path / "match.txt";
    std::ofstream(script) << "until scene MainGame 5\nuntil shown DailyReward 1\npress DailyReward.clickBack\n"
                             "frames 30\nautoplay on average\npress MainMenuView.clickStartGame\n"
                             "until match_over 900\nquit\n";
    const fs::path recorded = dir.path / "recorded";
    {
        std::vector<std::string> env{"SPIKE_RALLY_ASSETS=" SPIKE_SOURCE_DIR "/assets"};
        const pid_t pid = spawn(
            {SPIKE_GAME_EXE, "--headless", "--data-dir", recorded.string(), "--seed", "1", "--script", script.string()},
            &env);
        int status = 0;
        if (pid != 0) ::waitpid(pid, &status, 0);
    }
    fs::path replay;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(recorded / "replays", ec))
        if (e.path().extension() == ".txt") replay = e.path();
    if (replay.empty()) {
        state.SkipWithError("the headless bot match kept no replay");
        return;
    }
    long peakKb = 0;
    for (auto _ : state) {
        int fds[2];
        if (::pipe(fds) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        std::vector<std::string> env = gameEnvironment(*display.name(), {});
        const auto t0 = Clock::now();
        const pid_t pid = spawn({SPIKE_GAME_EXE, "--replay", replay.string()}, &env, fds[1]);
        ::close(fds[1]);
        // The replay's verdict is the first thing the game prints, once the match is over.
        std::string said;
        const bool over = pid != 0 && readLine(fds[0], 300, &said);
        const auto t1 = Clock::now();
        ::close(fds[0]);
        const long kb = pid != 0 ? stopAndPeakKb(pid) : 0;
        if (!over) {
            state.SkipWithError("the match in the window did not come to its end");
            return;
        }
        peakKb = std::max(peakKb, kb);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["peak_rss_mb"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_GameWindowBotMatchPeakMemory)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
