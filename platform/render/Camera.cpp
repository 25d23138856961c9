/*
 * Chooses the camera and light in use, builds the matrices the 3D view is drawn with, and maps
 * world points to reference-frame pixels. worldToCanvas() goes through the same viewProjection()
 * as drawing, so labels placed with it line up with the picture.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/gfx/DrawList2D.h"

namespace platform {

Camera* Camera::main() {
    Engine* engine = Engine::tryCurrent();
    if (!engine) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : engine->findObjectsOfType<Camera>()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject().tag() == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

// The transform's scale is replaced by one, so a scaled parent cannot stretch the view. A point 5
// units ahead ends up at z = -5.
Mat4 Camera::viewMatrix() const {
    // The world is left-handed and the camera looks along +z; GL's view space looks down -z.
    const Mat4 cameraToWorld = Mat4::trs(transform().position(), transform().rotation(), Vec3::one());
    Mat4 flip;
    flip.at(2, 2) = -1;
    return flip * cameraToWorld.inverse();
}

Mat4 Camera::projectionMatrix(float aspect) const {
    const float nearZ = std::max(nearClip, 1e-4f);
    // Keeps far beyond near, so the divisions by nearZ - farZ below never divide by zero.
    const float farZ = std::max(farClip, nearZ * 1.001f);
    // The clamp keeps the tangent finite and above zero. At 60 degrees f is 1 / tan(30) = 1.732.
    const float f = 1.0f / std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * kDeg2Rad * 0.5f);
    Mat4 p;
    p.at(0, 0) = f / aspect;
    p.at(1, 1) = f;
    p.at(2, 2) = (farZ + nearZ) / (nearZ - farZ);
    p.at(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
    // Copies -z into w, so dividing by w shrinks things with distance.
    p.at(3, 2) = -1;
    p.at(3, 3) = 0;
    return p;
}

Vec3 Camera::worldToCanvas(Vec3 world) const {
    const Mat4 vp = viewProjection();
    const float cx = vp.at(0, 0) * world.x + vp.at(0, 1) * world.y + vp.at(0, 2) * world.z + vp.at(0, 3);
    const float cy = vp.at(1, 0) * world.x + vp.at(1, 1) * world.y + vp.at(1, 2) * world.z + vp.at(1, 3);
    const float cw = vp.at(3, 0) * world.x + vp.at(3, 1) * world.y + vp.at(3, 2) * world.z + vp.at(3, 3);
    const float depth = dot(world - transform().position(), transform().forward());
    // Behind the camera the division mirrors the point; keep the side it is really on.
    const float w = std::fabs(cw) < 1e-6f ? 1e-6f : std::fabs(cw);
    // A point straight ahead has cx = cy = 0 and lands in the middle of the frame.
    return {(cx / w * 0.5f + 0.5f) * kReferenceWidth, (cy / w * 0.5f + 0.5f) * kReferenceHeight, depth};
}

Light* Light::main() {
    Engine* engine = Engine::tryCurrent();
    if (!engine) return nullptr;
    for (Light* l : engine->findObjectsOfType<Light>())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

Vec3 Light::direction() const { return transform().forward(); }

}  // namespace platform
