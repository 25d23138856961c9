// The running game's engine and how it starts over: the console's `restart` ends the game, drops
// the engine and every service with it, lets the process-wide collaborators (the shared settings
// store) close, and starts a fresh engine with the game installed again, as a relaunch would.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Automation.h"
#include "platform/core/Engine.h"

namespace app {

class Runtime {
public:
    /// One frame of the headless clock.
    static constexpr double kFrame = 1.0 / 60.0;

    struct Game {
        std::function<void(platform::Engine&)> install;  ///< fills a fresh engine (may be empty)
        std::function<void()> shutdown;                  ///< before the engine goes (may be empty)
    };

    explicit Runtime(Game game);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// Makes the engine and installs the game; a second call does nothing.
    void start();
    platform::Engine& engine() { return *engine_; }
    bool running() const { return engine_ != nullptr; }

    /// One headless frame of 1/60 s.
    void frame() { engine_->frame(kFrame); }
    bool quitRequested() const { return engine_ && engine_->quitRequested(); }

    /// Ends the game and the engine; a later start() begins again.
    void stop();
    /// stop(), the restart hooks, start().
    void restart();

    /// Runs on every restart between the old engine's end and the new one's start, in the order
    /// added (closing the shared store, so the new run reads it from disk as a new process would).
    void addRestartHook(std::function<void()> hook) { restartHooks_.push_back(std::move(hook)); }

    /// Console commands that need the run itself (to stop the game, do something, start it again).
    using Command = std::function<platform::Automation::Result(Runtime&, const platform::Automation::Args&)>;
    void addCommand(std::string name, std::string usage, Command command);
    const Command* command(const std::string& name) const;
    const std::vector<std::string>& commandUsage() const { return usage_; }

private:
    Game game_;
    std::unique_ptr<platform::Engine> engine_;
    std::vector<std::function<void()>> restartHooks_;
    std::map<std::string, Command> commands_;
    std::vector<std::string> usage_;
};

}  // namespace app
