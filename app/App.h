// The executable's whole run, given what this build links in: the command line, the data folder,
// the log file, the random seed, then a script, the window loop or the headless loop.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Runtime.h"

namespace app {

struct Collaborators {
    Runtime::Game game;
    /// Run on the console's `restart` between the old engine's end and the new one's start.
    std::vector<std::function<void()>> restartHooks;
    /// Once before the first engine: registering console commands and dumps of process-wide services.
    std::function<void()> registerAutomation;
    /// Set when the build has a window: runs real-time frames until the window closes and
    /// answers the exit status, or kFramesGoOn when they go on after it returns (the browser's
    /// page runs them); the run then keeps its engine for the rest of the page's life.
    std::function<int(Runtime&, const Options&)> windowLoop;
    /// Whether a window could be shown here (a display is reachable); unset means yes.
    std::function<bool()> displayAvailable;
    /// Set to run something of its own in place of the plain headless loop (no script, no window):
    /// runs frames until it is done or `stopped` answers true (SIGINT/SIGTERM) and answers the exit
    /// status.
    std::function<int(Runtime&, const std::function<bool()>& stopped)> headlessLoop;
    /// Console commands that need the run itself (Runtime::addCommand), added once it exists.
    std::function<void(Runtime&)> runtimeCommands;
    /// Help lines for flags main() takes itself before the command line is parsed.
    std::string extraUsage;
};

/// windowLoop's answer when its frames go on after it returns.
constexpr int kFramesGoOn = -1;

/// Runs the program for `args` (without the program name) and answers its exit status:
/// 0 success, 1 a failed script or start-up, 2 a bad command line, 3 another copy of the game is
/// running with the same data folder.
int runMain(const std::vector<std::string>& args, Collaborators collaborators, std::ostream& out, std::ostream& err);

/// Headless frames on the virtual clock until the game quits, `maxFrames` ran (negative: no
/// limit) or `stop` answers true. Answers the number of frames run.
long long runHeadless(Runtime& runtime, long long maxFrames, const std::function<bool()>& stop);
/// runHeadless until the game quits, `maxFrames` ran, or SIGINT/SIGTERM arrives (which end the
/// run between frames, so the game shuts down cleanly).
long long runHeadlessUntilStopped(Runtime& runtime, long long maxFrames);

}  // namespace app
