// Where the ball will be: the ball's own step rule (its gravity, the speed fold, its air drag) run
// forward from a body state, with the arena's walls, ceiling and net bouncing it back. It stops at
// the floor, where the rally would end.
#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace autoplay {

struct Arena {
    float halfLength = 8;  ///< back walls at -halfLength and +halfLength
    float ceiling = 11;
    float netTop = 2.8f;
    float netHalfThickness = 0.08f;
    float wallBounciness = 0.7f;
    /// The arena the court is built with.
    static Arena court();
};

struct BallPath {
    std::vector<platform::Vec3> positions;  ///< after each fixed step; [0] is the start
    bool landed = false;                    ///< the path ends on the floor
};

struct BallModel {
    float radius = 0.6f;
    float drag = 0.05f;
    float bounciness = 0.8f;  ///< the ball's own; a contact uses the mean with the surface's
};

/// Up to `steps` fixed steps of flight from (position, velocity).
BallPath predictBall(platform::Vec3 position, platform::Vec3 velocity, const BallModel& ball, const Arena& arena,
                     int steps);

}  // namespace autoplay
