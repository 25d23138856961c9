// Base of the match camera: finds and caches the rig's transform and the camera it drives (on the
// object itself, else on a child), and reads the input axes the orbit turns by.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Exposed.h"
#include "platform/core/Math.h"

namespace platform {
class Camera;
class Transform;
}  // namespace platform

class rg_CameraBase : public platform::Component {
public:
    /// A pixel of pointer motion (canvas reference pixels) reads as this much of the pointer axes,
    /// so a swipe across half the screen turns the orbit by about 130 degrees at the default speeds.
    static constexpr float kPointerAxisPerPixel = 0.1f;

    /// The rig's own transform (cached on first use).
    platform::Transform& Transform_();
    /// The camera on this object, else the first one on a child; nullptr when there is none.
    platform::Camera* GetCamera();

    // Input axes, valid for the current frame.
    /// Pointer motion since the last frame, x to the right and y up.
    float MouseX() const { return pointerDelta_.x * kPointerAxisPerPixel; }
    float MouseY() const { return pointerDelta_.y * kPointerAxisPerPixel; }
    /// The scroll wheel; the platform's input has no wheel, so this reads 0.
    float MouseScrollWheel() const { return 0.0f; }
    /// Keyboard axes: Left/A -1, Right/D +1; Down/S -1, Up/W +1.
    float KeyHorizontal() const;
    float KeyVertical() const;

    void update() override;

    const platform::MethodTable& methods() const override;

protected:
    platform::Transform* m_Transform = nullptr;
    platform::Camera* m_Camera = nullptr;
    bool cameraLooked_ = false;

private:
    platform::Vec2 lastPointer_{};
    platform::Vec2 pointerDelta_{};
    bool pointerSeen_ = false;
};
