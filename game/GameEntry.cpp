#include "game/GameEntry.h"

#include <string>

#include "game/prefabs/GamePrefabs.h"
#include "game/resources/AudioManager.h"
#include "game/scenes/GameScenes.h"
#include "game/shell/Persistence.h"
#include "game/shell/EventsMgr.h"
#include "game/shell/GameConsole.h"
#include "game/shell/GameManager.h"
#include "game/shell/Singleton.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace game {

void install(platform::Engine& engine) {
    registerConsole();
    prefabs::registerAll();
    scenes::registerScenes(engine);
    engine.scenes().load(scenes::kLoading);
}

void shutdown() {
    GameManager::saveOnQuit();
    Util::SingletonRegistry::deposeAll();
    Engine::EventsMgr::Depose();
    AudioManager::reset();
    Global::canShowSign = false;
}

}  // namespace game
