#include "game/prefabs/GamePrefabs.h"

namespace game::prefabs {

void registerAll() { registerGameAudio(); }

}  // namespace game::prefabs
