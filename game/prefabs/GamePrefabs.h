// The builders behind the game's "Prefab/..." and "Audio/GameAudio" descriptors.
#pragma once

namespace game::prefabs {

/// Registers every builder (once per process is enough; again is harmless).
void registerAll();
void registerGameAudio();

}  // namespace game::prefabs
