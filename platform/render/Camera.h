// The eye the world is drawn from, and the light it is lit by.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

/// A perspective camera looking along its transform's forward (+z). The frame is always the
/// 1280 x 720 reference frame, so the aspect is fixed at 16:9 whatever the window.
class Camera : public Component {
public:
    float fieldOfView = 60;  ///< vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    Color clearColor = Color::hex(0x31496e);

    /// The first enabled camera on an object tagged "MainCamera", else the first enabled one.
    static Camera* main();

    /// World to the renderer's view space (right-handed, looking down -z).
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect = kAspect) const;
    Mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }
    /// A world point in reference-frame pixels (x right, y up from the lower-left corner); z is
    /// the distance in front of the camera along its forward (negative: behind it).
    Vec3 worldToCanvas(Vec3 world) const;

    static constexpr float kAspect = 1280.0f / 720.0f;
};

/// The one directional light: shines along its transform's forward.
class Light : public Component {
public:
    Color color = Color::white();
    float intensity = 1;
    Color ambient{0.42f, 0.44f, 0.5f, 1};

    /// The first enabled light, or nullptr (the renderer then uses a soft light from above).
    static Light* main();
    Vec3 direction() const;
};

}  // namespace platform
