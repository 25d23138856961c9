// Keeps its object at the offset from `target` it had at start.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Exposed.h"
#include "platform/core/Math.h"

namespace platform {
class Transform;
}

class CameraFlow : public platform::Component {
public:
    platform::Transform* target = nullptr;  ///< scene reference
    platform::Vec3 offset{};

    void start() override;
    void update() override;

    const platform::MethodTable& methods() const override;
};
