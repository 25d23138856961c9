// The loading scene: the persistent start-up objects and the splash that holds three seconds.
#include "game/scenes/GameScenes.h"
#include "game/shell/LoadView.h"
#include "game/shell/Persistence.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace game::scenes {

void buildLoading() {
    auto* init = platform::GameObject::create("AppInit");
    init->addComponent<AppInit>();
    init->addComponent<DontDestroyOnSwitch>();
    platform::GameObject::create("Global")->addComponent<Global>();
    platform::GameObject::create("LoadView")->addComponent<LoadView>();
}

void registerScenes(platform::Engine& engine) {
    engine.scenes().registerScene(kLoading, [] { buildLoading(); });
    engine.scenes().registerScene(kMainGame, [] { buildMainGame(); });
}

}  // namespace game::scenes
