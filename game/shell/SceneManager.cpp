/*
 * Passes scene requests to the engine that is current at the time of the call, and exposes them by
 * name through the method table.
 */
#include "game/shell/SceneManager.h"

#include "platform/core/Engine.h"

// The returned handle lets a caller follow the load; LoadView ignores it.
std::shared_ptr<platform::SceneLoad> SceneManager::LoadSceneAsync(const std::string& sceneName) {
    return platform::Engine::current().scenes().loadAsync(sceneName);
}

void SceneManager::LoadScene(const std::string& sceneName) { platform::Engine::current().scenes().load(sceneName); }

const platform::MethodTable& SceneManager::methods() const {
    // Built on the first call and shared by later ones.
    static const platform::MethodTable table(Exposed::methods(),
                                             {
                                                 platform::method("SceneTag", &SceneManager::SceneTag),
                                                 platform::method("LoadSceneAsync", &SceneManager::LoadSceneAsync),
                                                 platform::method("LoadScene", &SceneManager::LoadScene),
                                             });
    return table;
}
