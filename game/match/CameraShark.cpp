/*
 * Starts one tween that shakes the object's own transform with the class's fixed constants, and
 * enters that call in the method table as "doShark".
 */
#include "game/match/CameraShark.h"

#include "platform/core/GameObject.h"
#include "platform/tween/TransformTweens.h"

using namespace platform;

void CameraShark::doShark() { tween::shakePosition(transform(), kSeconds, kStrength, kVibrato, kRandomness, true); }

const MethodTable& CameraShark::methods() const {
    static const MethodTable table(Component::methods(), {
                                                             method("doShark", &CameraShark::doShark),
                                                         });
    return table;
}
