// The game's two scenes: the loading scene the game starts in, and "MainGame" where everything
// else happens.
#pragma once

namespace platform {
class Engine;
}

namespace game::scenes {

inline constexpr const char* kLoading = "Loading";
inline constexpr const char* kMainGame = "MainGame";

/// Registers both scene builders with the engine.
void registerScenes(platform::Engine& engine);
void buildLoading();
void buildMainGame();

}  // namespace game::scenes
