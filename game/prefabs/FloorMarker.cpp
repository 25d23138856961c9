/*
 * Rewrites the object's world height after physics steps, keeping x and z, through a hook held
 * from enable to disable.
 */
#include "game/prefabs/FloorMarker.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

void FloorMarker::onEnable() {
    stick();
    m_hook = gameObject().engine().addHook(
        platform::Phase::PhysicsStep, [this] { stick(); }, kStepOrder);
}

void FloorMarker::onDisable() {
    if (m_hook) gameObject().engine().removeHook(m_hook);
    // Zero means no hook is held.
    m_hook = 0;
}

void FloorMarker::stick() {
    if (!alive()) return;
    const platform::Vec3 at = transform().position();
    transform().setPosition({at.x, m_height, at.z});
}
