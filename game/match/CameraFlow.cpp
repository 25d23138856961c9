/*
 * Keeps the camera at a fixed distance from its target, measured once in start and reapplied at
 * each update, leaving its rotation alone.
 */
#include "game/match/CameraFlow.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

using namespace platform;

void CameraFlow::start() {
    if (!target) {
        Log::once(LogLevel::Warning, "CameraFlow.target", "CameraFlow has no target to follow");
        return;
    }
    // With the target at 5 and the camera at 2 the offset is 3; a target at 9 then puts the camera
    // at 6.
    offset = target->position() - transform().position();
}

void CameraFlow::update() {
    if (target) transform().setPosition(target->position() - offset);
}

const MethodTable& CameraFlow::methods() const {
    static const MethodTable table(Component::methods(), {
                                                             method("start", &CameraFlow::start),
                                                             method("update", &CameraFlow::update),
                                                         });
    return table;
}
