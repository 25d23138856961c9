// A small scene for rendering checks and benchmarks (not game code): a floor, a net, a ball that
// bounces, a capsule that jumps, a see-through trigger box, a particle burst, a camera and a light.
// The motion is simple kinematics in fixed steps, so the scene needs no physics engine.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace sandbox {

/// Where and in what colours the scene puts things, so tests can look for them.
struct RenderSandboxLook {
    static constexpr platform::Color sky = platform::Color::hex(0x2060c0);
    static constexpr platform::Color floor = platform::Color::hex(0x30a040);
    static constexpr platform::Color net = platform::Color::hex(0xf0f0f0);
    static constexpr platform::Color ball = platform::Color::hex(0xf0a020);
    static constexpr platform::Color capsule = platform::Color::hex(0xc03030);
};

/// Builds the scene into the current engine. With `still` the ball and capsule stay at their
/// starting points (for pictures compared at fixed spots).
void buildRenderSandbox(platform::Engine& engine, bool still = false);

}  // namespace sandbox
