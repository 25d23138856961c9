// "MainGame": menus, matches and result screens all live here and are shown and hidden in place.
#include "game/ads/AndroidHelper.h"
#include "game/scenes/GameScenes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace game::scenes {

void buildMainGame() {
    platform::GameObject::create("MainGame");
    platform::GameObject::create("AndroidHelper")->addComponent<AndroidHelper>();
    platform::Log::once(platform::LogLevel::Info, "MainGame.empty", "MainGame: the menu and the court are not built yet");
}

}  // namespace game::scenes
