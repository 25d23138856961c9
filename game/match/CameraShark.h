// Shakes the position of the object it sits on (the menu's shaker over the camera) for a smash.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Exposed.h"

class CameraShark : public platform::Component {
public:
    static constexpr float kSeconds = 1.2f, kStrength = 0.4f, kRandomness = 90;
    static constexpr int kVibrato = 10;

    void doShark();

    const platform::MethodTable& methods() const override;
};
