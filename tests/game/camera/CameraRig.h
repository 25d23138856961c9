// A small camera rig for the camera tests: a ball to follow, the rig with its camera on a child,
// the two offset objects and a home point, built as a scene builder would wire them.
#pragma once

#include <functional>

#include "game/match/rg_CameraOrbit.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

struct CameraRig {
    platform::GameObject* ball = nullptr;
    platform::GameObject* home = nullptr;
    platform::GameObject* rig = nullptr;
    platform::Camera* camera = nullptr;
    platform::Transform* move = nullptr;
    platform::Transform* rota = nullptr;
    rg_CameraOrbit* orbit = nullptr;

    /// The rig stands 5 behind the ball (0, 2, 0) at (0, 2, -5), looking along +z; the offsets
    /// rest at zero and auto-rotation is off, so the follow spot is ball + (0, 0, -5).
    static CameraRig make(const std::function<void(CameraRig&)>& configure = {}, bool withTarget = true) {
        CameraRig r;
        platform::BuildScope scope;
        r.ball = platform::GameObject::create("ball");
        r.ball->transform().setPosition({0, 2, 0});
        r.home = platform::GameObject::create("cameraHome");
        r.home->transform().setPosition({0, 2, -5});
        r.rig = platform::GameObject::create("CameraRig");
        r.rig->transform().setPosition({0, 2, -5});
        auto* lens = platform::GameObject::create("Main Camera", &r.rig->transform());
        r.camera = lens->addComponent<platform::Camera>();
        r.camera->fieldOfView = 60;
        r.move = &platform::GameObject::create("moveOffset")->transform();
        r.rota = &platform::GameObject::create("rotaOffset")->transform();
        r.orbit = r.rig->addComponent<rg_CameraOrbit>();
        r.orbit->m_moveOffset = r.move;
        r.orbit->m_rotaOffset = r.rota;
        if (withTarget) r.orbit->Target = r.ball;
        r.orbit->AutoRotate = false;
        r.orbit->m_InitPos = {0, 2, -5};
        if (configure) configure(r);
        return r;
    }

    platform::Vec3 pos() const { return rig->transform().position(); }
};
