// Bobbing on water: every frame the object's world height swings `radius` about where it stood,
// one step of `perRadian` radians further along the wave (a frame-counted wave, as it was tuned).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class WarterAnimation : public platform::Component {
public:
    float radian = 0;
    float perRadian = 0.05f;  ///< radians per frame
    float radius = 0.2f;      ///< height of the swing either side
    platform::Vec3 oldPos;    ///< the world position at start

    void start() override;
    void update() override;
};
