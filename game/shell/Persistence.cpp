/*
 * Marks objects to outlive scene loads as they wake.
 */
#include "game/shell/Persistence.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

void DontDestroyOnSwitch::awake() {
    gameObject().engine().setTargetFrameRate(60);
    platform::dontDestroyOnLoad(&gameObject());
}

void Global::awake() {
    if (Instacne && Instacne.get() != this) {
        platform::destroy(&gameObject());
        // Leaving here keeps Instacne on the first holder instead of the one being destroyed.
        return;
    }
    Instacne = this;
    platform::dontDestroyOnLoad(&gameObject());
}
