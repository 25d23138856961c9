/*
 * Sets world y each frame from the sine of a growing angle, keeping current x and z.
 */
#include "game/widgets/WarterAnimation.h"

#include <cmath>

#include "platform/core/Transform.h"

void WarterAnimation::start() { oldPos = transform().position(); }

void WarterAnimation::update() {
    radian += perRadian;
    const platform::Vec3 at = transform().position();
    transform().setPosition({at.x, oldPos.y + radius * std::sin(radian), at.z});
}
