#include "app/App.h"

#include <signal.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "app/Console.h"
#include "platform/core/DataDir.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"

namespace app {

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;
void onStopSignal(int signal) { g_stopSignal = signal; }

/// Ctrl-C or a polite kill ends the run between frames (or between script lines), so the game
/// shuts down cleanly and saves. Installed without SA_RESTART, so a script read from a pipe stops
/// waiting for its next line too.
class StopSignals {
public:
    StopSignals() {
        g_stopSignal = 0;
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~StopSignals() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    static bool received() { return g_stopSignal != 0; }
    static std::string name() {
        const int s = g_stopSignal;
        return s == SIGINT ? "SIGINT" : s == SIGTERM ? "SIGTERM" : s ? "signal " + std::to_string(s) : "";
    }

private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

}  // namespace

long long runHeadless(Runtime& runtime, long long maxFrames, const std::function<bool()>& stop) {
    long long n = 0;
    while ((maxFrames < 0 || n < maxFrames) && !runtime.quitRequested() && !(stop && stop())) {
        runtime.frame();
        ++n;
    }
    return n;
}

long long runHeadlessUntilStopped(Runtime& runtime, long long maxFrames) {
    StopSignals signals;
    return runHeadless(runtime, maxFrames, [] { return StopSignals::received(); });
}

int runMain(const std::vector<std::string>& args, Collaborators c, std::ostream& out, std::ostream& err) {
    const bool windowBuilt = static_cast<bool>(c.windowLoop);
    ParseResult parsed = parseCommandLine(args, windowBuilt);
    if (!parsed.ok()) {
        err << "spike-rally: " << parsed.error << '\n';
        return 2;
    }
    const Options& o = parsed.options;
    if (o.help) {
        out << usageText(windowBuilt, c.extraUsage);
        return 0;
    }
    if (o.version) {
        out << versionText() << '\n';
        return 0;
    }

    std::ifstream scriptFile;
    std::istream* script = nullptr;
    if (o.script) {
        if (*o.script == "-") {
            script = &std::cin;
        } else {
            scriptFile.open(*o.script);
            if (!scriptFile) {
                err << "spike-rally: cannot read the script '" << *o.script << "'\n";
                return 2;
            }
            script = &scriptFile;
        }
    }

    for (const auto& [name, value] : o.settings) platform::Settings::set(name, value);

    std::filesystem::path dir = platform::resolveDataDir(o.dataDir, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (dir.empty() || !platform::setDataDir(dir)) {
        err << "spike-rally: cannot use the data folder '" << dir.string() << "' (give one with --data-dir)\n";
        return 1;
    }
    // One copy of the game per data folder: two would each save over the other's progress.
    std::string lockWhy;
    switch (platform::DataDirLock::acquire(platform::dataDir(), lockWhy)) {
        case platform::DataDirLock::Result::Locked: break;
        case platform::DataDirLock::Result::Busy:
            err << "spike-rally: the game is already running with the data folder '" << platform::dataDir().string()
                << "'; close it first, or give another folder with --data-dir\n";
            return 3;
        case platform::DataDirLock::Result::Failed:
            // A folder that cannot even hold the lock file cannot be saved into either; the store
            // says so to the player, and the game still starts on what it can read.
            platform::Log::warning(lockWhy + "; starting without the single-copy lock");
            break;
    }
    platform::Log::setFile(platform::dataDir() / "spike-rally.log");
    // The player's own keys, if they wrote any (see the README).
    if (!platform::Settings::has("controls"))
        platform::Settings::set("controls", (platform::dataDir() / "controls.txt").string());

    std::uint64_t seed = o.seed ? *o.seed
                                : (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
    platform::Random::shared().setSeed(seed);
    platform::Log::info(platform::strCat("spike-rally ", SPIKE_VERSION, " starting; data folder ",
                                         platform::dataDir().string(), "; random seed ", seed));

    // Decided before the game starts, so services made at install see how they will be shown.
    bool windowed = !o.headless && !script && c.windowLoop;
    if (!o.headless && !script) {
        if (!c.windowLoop) {
            platform::Log::info("no window is built into this program; running headless");
        } else if (c.displayAvailable && !c.displayAvailable()) {
            platform::Log::info("no display here; running headless");
            windowed = false;
        }
    }
    if (windowed) {
        if (!platform::Settings::has("audio")) platform::Settings::set("audio", "device");
    } else {
        platform::Settings::set("headless", "1");
    }

    if (c.registerAutomation) c.registerAutomation();
    const std::uint64_t firstGameLine = platform::Log::nextSeq();  // a script checks the whole run's log
    // On the heap: a window whose frames go on after this returns keeps using it.
    auto running = std::make_unique<Runtime>(c.game);
    Runtime& runtime = *running;
    for (auto& hook : c.restartHooks) runtime.addRestartHook(hook);
    if (c.runtimeCommands) c.runtimeCommands(runtime);
    runtime.start();

    int status = 0;
    if (script) {
        StopSignals signals;
        Console console(runtime, out, err);
        console.setStopCheck([] { return StopSignals::name(); });
        console.setLogStart(firstGameLine);
        status = console.run(*script);
    } else if (windowed) {
        status = c.windowLoop(runtime, o);
        if (status == kFramesGoOn) {
            // The page calls the frames from now on: the game, its log and its lock stay.
            (void)running.release();
            return 0;
        }
    } else if (c.headlessLoop) {
        StopSignals signals;
        status = c.headlessLoop(runtime, [] { return StopSignals::received(); });
    } else {
        runHeadlessUntilStopped(runtime, o.frames ? *o.frames : -1);
    }
    runtime.stop();
    platform::Log::setFile({});
    platform::DataDirLock::release();
    return status;
}

}  // namespace app
