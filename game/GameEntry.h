// How the executable starts and ends the game: install() registers the game's scenes and console
// hooks on a fresh engine and starts the loading scene; shutdown() forgets every manager, as a
// relaunch of the process would.
#pragma once

namespace platform {
class Engine;
}

namespace game {

void install(platform::Engine& engine);
void shutdown();

}  // namespace game
