#include "app/Runtime.h"

#include <exception>

#include "platform/core/Log.h"

namespace app {

namespace {

/// The game's start and end run outside any component's guard: what they throw is logged here,
/// so the run goes on (an empty engine is still a working engine for the console).
void guarded(const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        platform::Log::error(platform::strCat("the game's ", what, " failed: ", e.what()));
    } catch (...) {
        platform::Log::error(platform::strCat("the game's ", what, " failed"));
    }
}

}  // namespace

Runtime::Runtime(Game game) : game_(std::move(game)) {}

Runtime::~Runtime() { stop(); }

void Runtime::start() {
    if (engine_) return;
    engine_ = std::make_unique<platform::Engine>();
    if (game_.install) guarded("start", [&] { game_.install(*engine_); });
}

void Runtime::stop() {
    if (!engine_) return;
    if (game_.shutdown) guarded("shutdown", game_.shutdown);
    engine_.reset();
}

void Runtime::addCommand(std::string name, std::string usage, Command command) {
    usage_.push_back(std::move(usage));
    commands_[std::move(name)] = std::move(command);
}

const Runtime::Command* Runtime::command(const std::string& name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second;
}

void Runtime::restart() {
    stop();
    for (auto& hook : restartHooks_) guarded("restart hook", hook);
    start();
}

}  // namespace app
