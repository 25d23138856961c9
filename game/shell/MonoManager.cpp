/*
 * Builds the routine host on demand and hands back the same one for as long as its reference is
 * set.
 */
#include "game/shell/MonoManager.h"

#include "platform/core/GameObject.h"

namespace Engine {

MonoManager& MonoManager::Instance() {
    if (!m_instance) {
        auto* host = platform::GameObject::create("MonoManager");
        m_instance = host->addComponent<MonoManager>();
        platform::dontDestroyOnLoad(host);
    }
    return *m_instance;
}

}  // namespace Engine
