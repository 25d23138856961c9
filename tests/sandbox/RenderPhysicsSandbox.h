// Looks for the physics sandbox: meshes matching its colliders, a camera over the court, a light
// and a spark fountain over the net. For pictures and the render benchmark of a moving scene.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "tests/sandbox/PhysicsSandbox.h"

namespace sandbox {

struct PhysicsSandboxLook {
    static constexpr platform::Color sky = platform::Color::hex(0x87b5e0);
    static constexpr platform::Color floor = platform::Color::hex(0xd8b070);
    static constexpr platform::Color net = platform::Color::hex(0xf4f4f4);
    static constexpr platform::Color wall = platform::Color::hex(0x6070a0);
    static constexpr platform::Color ball = platform::Color::hex(0xffd020);
    static constexpr platform::Color player = platform::Color::hex(0xd04040);
};

/// Adds renderers, camera, light and particles to a built physics sandbox.
void dressPhysicsSandbox(platform::Engine& engine, const PhysicsSandbox& scene);

}  // namespace sandbox
