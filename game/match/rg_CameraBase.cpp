/*
 * Gives a match camera its cached transform and camera, and turns pointer and keys into axes.
 * update must run each frame before the pointer axes are read, since they come from the motion it
 * stores; a subclass with its own update has to call this one. The key axes are read straight from
 * the input.
 */
#include "game/match/rg_CameraBase.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

using namespace platform;

Transform& rg_CameraBase::Transform_() {
    if (!m_Transform) m_Transform = &transform();
    return *m_Transform;
}

Camera* rg_CameraBase::GetCamera() {
    if (m_Camera && m_Camera->alive()) return m_Camera;
    m_Camera = gameObject().getComponent<Camera>();
    if (!m_Camera) m_Camera = gameObject().getComponentInChildren<Camera>(true);
    // The search repeats on later calls while no camera is found, but the warning comes with the
    // first look alone.
    if (!m_Camera && !cameraLooked_)
        Log::warning(strCat("Orbit camera '", gameObject().name(), "' has no camera on itself or a child"));
    cameraLooked_ = true;
    return m_Camera;
}

static float axis(Key negA, Key negB, Key posA, Key posB) {
    const Input& in = Input::get();
    // Opposite keys cancel to 0, and two keys for the same direction still count as 1.
    float v = 0;
    if (in.getKey(negA) || in.getKey(negB)) v -= 1;
    if (in.getKey(posA) || in.getKey(posB)) v += 1;
    return v;
}

float rg_CameraBase::KeyHorizontal() const { return axis(Key::Left, Key::A, Key::Right, Key::D); }
float rg_CameraBase::KeyVertical() const { return axis(Key::Down, Key::S, Key::Up, Key::W); }

void rg_CameraBase::update() {
    // The pointer axes are the motion between frames; the first frame seen moves nothing.
    const Vec2 p = Input::get().mousePosition();
    // A pointer going from x 100 to 130 stores 30, which MouseX reads as 3.
    pointerDelta_ = pointerSeen_ ? p - lastPointer_ : Vec2{};
    lastPointer_ = p;
    pointerSeen_ = true;
}

const MethodTable& rg_CameraBase::methods() const {
    static const MethodTable table(Component::methods(),
                                   {
                                       method("MouseX", &rg_CameraBase::MouseX),
                                       method("MouseY", &rg_CameraBase::MouseY),
                                       method("MouseScrollWheel", &rg_CameraBase::MouseScrollWheel),
                                       method("KeyHorizontal", &rg_CameraBase::KeyHorizontal),
                                       method("KeyVertical", &rg_CameraBase::KeyVertical),
                                   });
    return table;
}
