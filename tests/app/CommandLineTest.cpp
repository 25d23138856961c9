// The command line as parsed, and the executable's answers to it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// posix_spawn takes the child's environment as an argument, so the tests below pass this one on to
// start the game with the variables they run under.
extern char** environ;

#include "app/App.h"
#include "app/CommandLine.h"
#include "platform/core/Settings.h"

namespace {

using app::parseCommandLine;

// The second argument of parseCommandLine says whether a window is built. Values are read both as
// the next argument and after an equals sign, as with --data-dir=/tmp/x.
TEST(CommandLine, GoodFlagsAreRead) {
    auto r = parseCommandLine(
        {"--headless", "--script", "-", "--data-dir=/tmp/x", "--seed", "42", "--frames", "10", "--backend",
         "http://127.0.0.1:8080", "--ads", "nofill", "--screenshot", "s.png", "--push", "unavailable", "--fps"},
        false);
    ASSERT_TRUE(r.ok()) << r.error;
    const auto& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.frames, 10);
    // Flags without a field of their own become name and value pairs. Comparing whole vectors also
    // pins their order, which is the order on the command line, and shows that a bare --fps is
    // stored as "1".
    EXPECT_EQ(o.settings, (std::vector<std::pair<std::string, std::string>>{{"backend", "http://127.0.0.1:8080"},
                                                                            {"ads", "nofill"},
                                                                            {"screenshot", "s.png"},
                                                                            {"push", "unavailable"},
                                                                            {"fps", "1"}}));
    EXPECT_TRUE(parseCommandLine({"--backend", ""}, false).ok());  // empty: offline
    // The window flags parse here because the second argument is true; the refusal table below
    // passes --window with false and expects an unknown option.
    auto w = parseCommandLine({"--window", "1000x1000", "--fullscreen"}, true);
    ASSERT_TRUE(w.ok()) << w.error;
    EXPECT_TRUE(w.options.fullscreen);
}

TEST(CommandLine, BadFlagsAndValuesAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::string why;
    };
    // Each row pairs the arguments with a piece of the expected reason, so the wording around it
    // may change freely. Numbers must be whole and complete: "12abc" is refused, not read as 12.
    // The first argument also labels a failed check, so a row needs at least one.
    const std::vector<Case> cases = {
        {{"--nope"}, "unknown option '--nope'"},
        {{"--seed"}, "--seed needs"},
        {{"--seed", "-1"}, "--seed needs"},
        {{"--seed", "12abc"}, "--seed needs"},
        {{"--frames", "ten"}, "--frames needs"},
        {{"--script"}, "--script needs"},
        {{"--data-dir", ""}, "--data-dir needs"},
        {{"--ads", "always"}, "--ads mode must be"},
        {{"--audio", "loud"}, "--audio must be"},
        {{"--push", "never"}, "--push mode must be"},
        {{"--backend", "ftp://x"}, "http:// or https://"},
        {{"--headless=yes"}, "takes no value"},
        {{"--fps=2"}, "takes no value"},
        {{"--window", "1280x720"}, "unknown option"},  // no window in this build
        {{"positional"}, "unknown option 'positional'"},
    };
    for (const Case& c : cases) {
        auto r = parseCommandLine(c.args, false);
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.why), std::string::npos) << c.args[0] << " -> " << r.error;
    }
    // Both numbers are needed around the x. A well-formed size can still be too small: 10x10 is
    // refused where 1000x1000 was accepted above.
    for (std::string size : {"big", "1280", "10x10", "1280x", "x720"})
        EXPECT_FALSE(parseCommandLine({"--window", size}, true).ok()) << size;
}

TEST(CommandLine, HelpListsWindowFlagsOnlyWhenAWindowIsBuilt) {
    EXPECT_EQ(app::usageText(false).find("--window"), std::string::npos);
    EXPECT_NE(app::usageText(true).find("--window WxH"), std::string::npos);
    EXPECT_NE(app::usageText(false).find("--script FILE|-"), std::string::npos);
}

// Runs the app inside the test process with a tiny game: install only counts itself and hooks the
// update phase, so the counters show what runMain did without the real game being loaded.
TEST(AppRun, SetsUpTheDataFolderLogAndSettingsThenRunsTheFramesAsked) {
    // The process id in the name keeps test processes running side by side out of each other's
    // folder. The removal that follows clears what an earlier process with the same id may have
    // left.
    auto dir = std::filesystem::temp_directory_path() / ("spike-app-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    int installs = 0, frames = 0;
    app::Collaborators c;
    // The hooks capture the counters by reference, so these locals have to stay alive for as long
    // as runMain can call them.
    c.game.install = [&](platform::Engine& e) {
        ++installs;
        e.addHook(platform::Phase::Update, [&] { ++frames; });
    };
    std::ostringstream out, err;
    int status = app::runMain({"--headless", "--frames", "25", "--data-dir", dir.string(), "--ads", "silent"},
                              std::move(c), out, err);
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(frames, 25);
    // Settings are static and outlast runMain, which is why they can be read here and why the
    // window test clears them before each of its cases.
    EXPECT_EQ(platform::Settings::get("ads"), "silent");
    EXPECT_TRUE(std::filesystem::exists(dir / "spike-rally.log"));
    // The mask drops special bits such as set-group-id and leaves the nine access bits. They must
    // equal owner_all, so group and others get no access to the data folder.
    EXPECT_EQ(std::filesystem::status(dir).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    std::ostringstream out2, err2;
    // A script that cannot be read gives status 2, the same as a bad flag, while a script that ran
    // and failed gives 1.
    EXPECT_EQ(app::runMain({"--script", (dir / "missing.txt").string()}, {}, out2, err2), 2);
    EXPECT_NE(err2.str().find("cannot read the script"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(AppRun, ChoosesTheWindowOnlyWhenOneIsBuiltAndCanBeShown) {
    auto dir = std::filesystem::temp_directory_path() / ("spike-app-window-" + std::to_string(::getpid()));
    struct Case {
        std::vector<std::string> flags;
        bool windowBuilt, display;
        bool windowed;
    };
    // Columns are the extra flags, whether a window is built, whether a display is there, and
    // whether a window is expected. Only a built window with a display and no --headless gives
    // one.
    const std::vector<Case> cases = {
        {{}, true, true, true},
        {{}, true, false, false},
        {{}, false, true, false},
        {{"--headless"}, true, true, false},
        {{"--audio", "capture"}, true, true, true},
    };
    for (const Case& c : cases) {
        // Without this, one row would leak into the next: the first leaves "audio" set, which the
        // second expects to be absent, and the second leaves "headless" set.
        platform::Settings::clear();
        bool loopRan = false;
        app::Collaborators co;
        // A build without a window is modelled by leaving windowLoop unset.
        if (c.windowBuilt)
            co.windowLoop = [&](app::Runtime& rt, const app::Options&) {
                loopRan = true;
                rt.frame();
                return 0;
            };
        // The row answers for the display, so the result does not depend on the machine that runs
        // the test.
        co.displayAvailable = [&] { return c.display; };
        std::vector<std::string> args = {"--data-dir", dir.string(), "--frames", "1"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        std::ostringstream out, err;
        ASSERT_EQ(app::runMain(args, std::move(co), out, err), 0) << err.str();
        EXPECT_EQ(loopRan, c.windowed);
        // The setting is present for every run without a window, also when the app fell back to
        // headless by itself and no flag was given.
        EXPECT_EQ(platform::Settings::has("headless"), !c.windowed);
        // A windowed run fills in "device" unless --audio was given, and the given value wins. A
        // headless run leaves the setting absent.
        if (c.windowed) EXPECT_EQ(platform::Settings::get("audio"), c.flags.empty() ? "device" : "capture");
        else EXPECT_FALSE(platform::Settings::has("audio"));
    }
    platform::Settings::clear();
    std::filesystem::remove_all(dir);
}

// The signal is raised inside this very process, so runMain must have its handler in place by
// then; the default action would end the whole test program.
TEST(AppRun, AStopSignalEndsAScriptBetweenFramesOrLinesAndTheGameStillShutsDown) {
    auto dir = std::filesystem::temp_directory_path() / ("spike-app-signal-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        int signal;
        const char* name;
        int atFrame;         // the frame whose update the signal arrives in
        const char* script;  // its second line must never run
        int framesRun;
    };
    // The first script would need 600 frames, 10 seconds at 60 a second, but the signal comes in
    // frame 3 and the wait must end there. In the second, the signal comes in the last frame of
    // "frames 2", so the line is complete and the stop has to be noticed before the next one.
    const Case cases[] = {
        {SIGTERM, "SIGTERM", 3, "wait 10\nexpect state.frame == 600\n", 3},  // inside a long wait
        {SIGINT, "SIGINT", 2, "frames 2\nexpect state.frame == 99\n", 2},    // at a line's end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir / "s.txt") << c.script;
        int frames = 0;
        std::vector<std::string> events;
        app::Collaborators co;
        co.game.install = [&](platform::Engine& e) {
            e.addHook(platform::Phase::Update, [&] {
                // std::raise returns only after the handler has run, so the stop is already known
                // when this update ends and the frame count is exact.
                if (++frames == c.atFrame) std::raise(c.signal);
            });
        };
        co.game.shutdown = [&] { events.push_back("shutdown"); };
        std::ostringstream out, err;
        const int status = app::runMain(
            {"--headless", "--data-dir", dir.string(), "--script", (dir / "s.txt").string()}, std::move(co), out, err);
        EXPECT_EQ(status, 1) << "a script cut short has not passed";
        EXPECT_EQ(frames, c.framesRun);
        // Comparing the whole list also catches a shutdown that runs twice.
        EXPECT_EQ(events, std::vector<std::string>{"shutdown"}) << "the game's own shutdown (and save) ran";
        EXPECT_NE(err.str().find(std::string("stopped by ") + c.name), std::string::npos) << err.str();
        // Both second lines expect a frame number that is not reached, so they would print this
        // text if they ran. Its absence proves that they were skipped.
        EXPECT_EQ(err.str().find("expect failed"), std::string::npos) << err.str();
        EXPECT_NE(out.str().find("0 passed, 1 failed"), std::string::npos) << out.str();
    }
    std::filesystem::remove_all(dir);
}

/// Runs the built executable; answers its exit status and what it printed on standard output.
int runExe(const std::string& args, std::string& output) {
    // Standard error is folded into the same pipe, so callers can look for error messages in
    // output too. The line goes through the shell, which splits args at spaces.
    std::string cmd = std::string(SPIKE_BINARY_DIR) + "/app/spike-rally " + args + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    // Exit statuses run from 0 to 255, so -1 cannot be mistaken for one. It stands for a command
    // that could not be started or did not exit normally.
    if (!p) return -1;
    std::array<char, 512> buf{};
    output.clear();
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) output.append(buf.data(), n);
    // pclose waits for the command and returns a wait status, not the exit code, hence the macros.
    // The pipe has been read to its end first, so the command is not cut off while still writing.
    int st = ::pclose(p);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(Executable, AnswersVersionHelpAndBadFlags) {
    std::string output;
    EXPECT_EQ(runExe("--version", output), 0);
    EXPECT_EQ(output, "spike-rally " SPIKE_VERSION_FOR_TEST "\n");
    EXPECT_EQ(runExe("--help", output), 0);
    EXPECT_NE(output.find("--headless"), std::string::npos);
    EXPECT_EQ(runExe("--frobnicate", output), 2);
    EXPECT_NE(output.find("unknown option '--frobnicate'"), std::string::npos) << output;
    EXPECT_EQ(runExe("--seed banana", output), 2);
    EXPECT_NE(output.find("--seed needs a whole number"), std::string::npos) << output;
}

// "frames 2" leaves state.frame at 2, so expecting 3 must fail. The message counts script lines
// from 1 and gives the actual value.
TEST(Executable, AFailingScriptExitsNonZero) {
    auto dir = std::filesystem::temp_directory_path() / ("spike-exe-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "s.txt") << "frames 2\nexpect state.frame == 3\n";
    std::string output;
    EXPECT_EQ(runExe("--headless --data-dir " + dir.string() + " --script " + (dir / "s.txt").string(), output), 1);
    EXPECT_NE(output.find("line 2: expect failed: state.frame == 3 (actual 2)"), std::string::npos) << output;
    EXPECT_NE(output.find("0 passed, 1 failed"), std::string::npos) << output;
    std::filesystem::remove_all(dir);
}

// Earns coins through a piped script, stops the game with SIGTERM while it waits for input, then
// starts a second process on the same folder to see whether the coins reached the disk.
TEST(Executable, SigtermWhileAScriptWaitsForItsNextLineSavesTheGame) {
    auto dir = std::filesystem::temp_directory_path() / ("spike-exe-sigterm-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in the order they are added: the pipe ends must become its
    // standard input and output before the originals are closed.
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The child must not keep toChild[1]: holding the write end of its own input, it would never
    // see end of file.
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    const std::string exe = std::string(SPIKE_BINARY_DIR) + "/app/spike-rally";
    const std::string dataDir = dir.string();
    // The array only points into exe and dataDir, so both strings must outlive the spawn call. The
    // closing nullptr marks the end of the arguments.
    std::vector<const char*> argv = {exe.c_str(),     "--headless", "--seed", "1",    "--data-dir",
                                     dataDir.c_str(), "--script",   "-",      nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, const_cast<char**>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    // posix_spawn returns an error number instead of setting errno. The parent has already closed
    // its copy of the child's output end; otherwise the read loop below would hang if the child
    // died.
    ASSERT_EQ(spawned, 0);

    // Coins earned and not yet saved; the answer line says the script is now waiting for more.
    const std::string lines = "until scene MainGame 10\ncall GameManager.addCoins 777\n";
    ASSERT_EQ(::write(toChild[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    // The stream takes over fromChild[0], so the fclose further down closes the descriptor as
    // well.
    FILE* out = ::fdopen(fromChild[0], "r");
    ASSERT_NE(out, nullptr);
    std::array<char, 4096> line{};
    std::string answer;
    // Skips other output until the answer "true". At end of file fgets returns null before answer
    // is assigned, so the check below shows the last line that did arrive.
    while (std::fgets(line.data(), line.size(), out) && (answer = line.data()) != "true\n") {
    }
    EXPECT_EQ(answer, "true\n");
    ::kill(pid, SIGTERM);
    // A guard, not a timing check: a run that ignores the signal would wait for input forever.
    int status = 0;
    pid_t ended = 0;
    // waitpid gives 0 while the child runs, so this waits up to 6000 times 10 ms, about a minute.
    // toChild[1] stays open meanwhile: closing it would end the input, and the exit would no
    // longer prove that the signal was handled.
    for (int i = 0; i < 6000 && (ended = ::waitpid(pid, &status, WNOHANG)) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The child is killed and reaped before FAIL leaves the test, so no process stays behind.
    if (ended == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the scripted run did not stop on SIGTERM";
    }
    ::close(toChild[1]);
    std::fclose(out);
    // A normal exit shows that the game caught SIGTERM; with the default action WIFEXITED would be
    // false and the message would name the signal.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);

    // The folder started empty, so the stored total must be exactly the 777 added.
    std::ofstream(dir / "check.txt") << "expect stored.UserData.m_coins == 777\n";
    std::string output;
    EXPECT_EQ(runExe("--headless --data-dir " + dataDir + " --script " + (dir / "check.txt").string(), output), 0)
        << output;
    std::filesystem::remove_all(dir);
}

// The first copy is kept alive on an open pipe while a second one tries the same folder. Once the
// first has been killed, the same command must succeed.
TEST(Executable, ASecondCopyOnTheSameDataFolderSaysSoAndExitsUntilTheFirstHasGone) {
    auto dir = std::filesystem::temp_directory_path() / ("spike-exe-second-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The first copy runs a script from a pipe: it holds the folder while it waits for lines.
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    const std::string exe = std::string(SPIKE_BINARY_DIR) + "/app/spike-rally";
    const std::string dataDir = dir.string();
    std::vector<const char*> argv = {exe.c_str(), "--headless", "--data-dir", dataDir.c_str(),
                                     "--script",  "-",          nullptr};
    pid_t first = 0;
    const int spawned = posix_spawn(&first, exe.c_str(), &actions, nullptr, const_cast<char**>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    ASSERT_EQ(spawned, 0);
    const std::string line = "dump state\n";
    ASSERT_EQ(::write(toChild[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
    char c = 0;
    // The read blocks until the first copy has answered, so the second is not started too early.
    // If the first copy exits instead, read returns 0 and the test fails without hanging.
    ASSERT_EQ(::read(fromChild[0], &c, 1), 1) << "the first copy answers once it runs";

    std::string output;
    // Status 3 tells a folder in use apart from a failed script (1) and a bad command line (2).
    EXPECT_EQ(runExe("--headless --frames 1 --data-dir " + dataDir, output), 3);
    EXPECT_NE(output.find("the game is already running with the data folder"), std::string::npos) << output;

    ::kill(first, SIGKILL);  // however the first copy ends, the folder is free again
    ::waitpid(first, nullptr, 0);
    ::close(toChild[1]);
    ::close(fromChild[0]);
    // SIGKILL cannot be handled, so no cleanup code ran in the first copy. Waiting for it
    // beforehand makes sure that the process is gone before the folder is tried again.
    EXPECT_EQ(runExe("--headless --frames 1 --data-dir " + dataDir, output), 0) << output;
    std::filesystem::remove_all(dir);
}

}  // namespace

// The game is started with files in the places of libcurl and SDL2 that are no libraries: it
// plays, a web request fails with the reason, and a display that is there gets no window but a
// headless run with the reason in the log.
TEST(Executable, WithoutLibcurlOrSdl2ItStillPlaysAndSaysWhy) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("spike-exe-nolibs-" + std::to_string(::getpid()));
    fs::create_directories(dir / "lib");
    // The loader searches LD_LIBRARY_PATH before the system folders, so it meets these text files
    // first, even on a machine that has the real libraries.
    for (const char* name : {"libcurl.so.4", "libSDL2-2.0.so.0"})
        std::ofstream(dir / "lib" / name) << "not a library\n";
    std::ofstream(dir / "net.txt") << "net get https://example.invalid/\nuntil net_idle 2\n"
                                      "expect net.last.status == 0\n"
                                      "expect net.last.error has \"libcurl.so.4 could not be loaded\"\n"
                                      "expect net.last.error lacks \"refused\"\nquit\n";
    // Like runExe, but with variables set in front of the command, which apply to that one process
    // and leave the test's own environment alone.
    auto run = [&](const std::string& args, std::string& output) {
        const std::string cmd = "LD_LIBRARY_PATH=" + (dir / "lib").string() +
                                " DISPLAY=:0 " SPIKE_BINARY_DIR "/app/spike-rally " + args + " 2>&1";
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return -1;
        std::array<char, 512> buf{};
        output.clear();
        while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) output.append(buf.data(), n);
        const int st = ::pclose(p);
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    };
    std::string output;
    EXPECT_EQ(run("--headless --data-dir " + (dir / "a").string() + " --script " + (dir / "net.txt").string(), output),
              0)
        << output;
    // The three are the script's expect lines; the net, until and quit lines are not counted.
    EXPECT_NE(output.find("3 passed, 0 failed"), std::string::npos) << output;
    EXPECT_NE(output.find("Web requests: libcurl.so.4 could not be loaded"), std::string::npos) << output;

    // No --headless here: DISPLAY is set, so the app tries for a window, fails to load SDL2 and
    // must still run its 5 frames and exit with 0. A folder of its own keeps it apart from the
    // first run's data.
    EXPECT_EQ(run("--frames 5 --data-dir " + (dir / "b").string(), output), 0) << output;
    EXPECT_NE(output.find("window: no video here (libSDL2-2.0.so.0 could not be loaded"), std::string::npos) << output;
    EXPECT_NE(output.find("running headless"), std::string::npos) << output;
    fs::remove_all(dir);
}
