/*
 * Gathers the separate builder registrations behind one call, so that callers need only
 * registerAll.
 */
#include "game/prefabs/GamePrefabs.h"

#include "game/prefabs/BallPrefab.h"
#include "game/prefabs/CharacterPrefab.h"
#include "game/prefabs/EffectPrefabs.h"

namespace game::prefabs {

void registerAll() {
    registerGameAudio();
    registerBall();
    registerCharacter();
    registerEffects();
}

}  // namespace game::prefabs
