#include "app/Runtime.h"

namespace app {

Runtime::Runtime(Game game) : game_(std::move(game)) {}

Runtime::~Runtime() { stop(); }

void Runtime::start() {
    if (engine_) return;
    engine_ = std::make_unique<platform::Engine>();
    if (game_.install) game_.install(*engine_);
}

void Runtime::stop() {
    if (!engine_) return;
    if (game_.shutdown) game_.shutdown();
    engine_.reset();
}

void Runtime::restart() {
    stop();
    for (auto& hook : restartHooks_) hook();
    start();
}

}  // namespace app
