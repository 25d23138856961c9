#include "game/GameEntry.h"

#include <string>

#include "game/ads/AndroidControl.h"
#include "game/career/MatchManager.h"
#include "game/economy/MissionManager.h"
#include "game/economy/ShopView.h"
#include "game/prefabs/GamePrefabs.h"
#include "game/resources/AudioManager.h"
#include "game/scenes/GameScenes.h"
#include "game/services/ApiFunctions.h"
#include "game/services/FirebaseAl.h"
#include "game/shell/EventsMgr.h"
#include "game/shell/GameConsole.h"
#include "game/shell/GameManager.h"
#include "game/shell/GameSounds.h"
#include "game/shell/Persistence.h"
#include "game/shell/Singleton.h"
#include "game/widgets/WidgetPrefabs.h"
#include "platform/core/Automation.h"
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
    reachable<MatchManager>();
    // The account and push components by class name (`call ApiFunctions.UserGamePlayUpdate`).
    platform::Automation::addInstance("ApiFunctions",
                                      [] { return static_cast<platform::Exposed*>(ApiFunctions::instance.get()); });
    platform::Automation::addInstance("FirebaseAl",
                                      [] { return static_cast<platform::Exposed*>(FirebaseAl::instance.get()); });
}

}  // namespace

void install(platform::Engine& engine) {
    registerConsoleOfEveryLayer();
    // The rules of the shell play their sounds through the audio layer.
    GameSounds::setPlayer(
        [](std::string_view name) { AudioManager::PlayEffectAudio(std::string(name), false, false); });
    // The account's record lands in the game state.
    ApiFunctions::setGameState(&GameManager::accountSide());
    prefabs::registerAll();
    widgets::registerPrefabs();
    scenes::registerScenes(engine);
    engine.scenes().load(scenes::kLoading);
}

void shutdown() {
    // Quitting with the shop open keeps what the player owns, never a browsed item.
    if (ShopView* shop = ShopView::Instance()) shop->putBackTriedOn();
    GameManager::saveOnQuit();
    Util::SingletonRegistry::deposeAll();
    Engine::EventsMgr::Depose();
    AudioManager::reset();
    Global::canShowSign = false;
}

}  // namespace game
