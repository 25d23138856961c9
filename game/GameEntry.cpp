#include "game/GameEntry.h"

#include <string>

#include "game/ads/AndroidControl.h"
#include "game/economy/MissionManager.h"
#include "game/prefabs/GamePrefabs.h"
#include "game/resources/AudioManager.h"
#include "game/scenes/GameScenes.h"
#include "game/shell/EventsMgr.h"
#include "game/shell/GameConsole.h"
#include "game/shell/GameManager.h"
#include "game/shell/GameSounds.h"
#include "game/shell/Persistence.h"
#include "game/shell/Singleton.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/ads/AdNetwork.h"
#include "platform/sdk/host/HostApp.h"

namespace game {

namespace {

void registerConsoleOfEveryLayer() {
    static bool done = false;
    if (done) return;
    done = true;
    platform::HostApp::registerAutomation();
    platform::ads::registerAdsAutomation();
    registerConsole();
    reachable<AndroidControl>();
    reachable<MissionManager>();
}

}  // namespace

void install(platform::Engine& engine) {
    registerConsoleOfEveryLayer();
    // The rules of the shell play their sounds through the audio layer.
    GameSounds::setPlayer(
        [](std::string_view name) { AudioManager::PlayEffectAudio(std::string(name), false, false); });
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
