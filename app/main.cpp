// spike-rally: links the game and the optional services this build has into the app's run.
#include <iostream>

#include "app/App.h"
#include "platform/core/Log.h"

#ifdef SPIKE_HAS_GAME
#include "game/GameEntry.h"
#endif
#ifdef SPIKE_HAS_STORE
#include "platform/store/Store.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::Collaborators c;
#ifdef SPIKE_HAS_GAME
    c.game.install = [](platform::Engine& engine) { game::install(engine); };
    c.game.shutdown = [] { game::shutdown(); };
#else
    c.game.install = [](platform::Engine&) {
        platform::Log::once(platform::LogLevel::Info, "app.nogame", "no game is built; running an empty engine");
    };
#endif
#ifdef SPIKE_HAS_STORE
    c.registerAutomation = [] { platform::registerStoreAutomation(); };
    // A relaunch reads the settings store from disk again.
    c.restartHooks.push_back([] { platform::Store::closeShared(); });
#endif
    return app::runMain(args, std::move(c), std::cout, std::cerr);
}
