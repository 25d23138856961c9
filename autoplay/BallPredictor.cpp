/*
 * Flies a copy of the ball's state forward one fixed step at a time, then corrects it for walls,
 * ceiling, net and floor in that order, so each recorded position is already pushed out of what it
 * hit.
 */
#include "autoplay/BallPredictor.h"

#include <cmath>

#include "game/match/BallView.h"
#include "game/prefabs/MatchTuning.h"
#include "platform/core/Engine.h"

namespace autoplay {

using platform::Vec3;

Arena Arena::court() {
    Arena a;
    a.halfLength = MatchTuning::kHalfLength;
    a.ceiling = MatchTuning::kCeilingHeight;
    a.netTop = MatchTuning::kNetHeight;
    a.netHalfThickness = MatchTuning::kNetHalfThickness;
    a.wallBounciness = MatchTuning::kWallBounciness;
    return a;
}

BallPath predictBall(Vec3 p, Vec3 v, const BallModel& ball, const Arena& arena, int steps) {
    constexpr float dt = static_cast<float>(platform::Clock::kFixedDelta);
    // With bounciness 0.8 and 0.7 this is 0.75: a ball meeting the wall at 10 leaves at 7.5.
    // Ceiling and net use it too.
    const float e = 0.5f * (ball.bounciness + arena.wallBounciness);
    const float keep = std::max(0.0f, 1.0f - ball.drag * dt);
    const float r = ball.radius;
    BallPath path;
    path.positions.reserve(static_cast<std::size_t>(steps) + 1);
    path.positions.push_back(p);
    for (int i = 0; i < steps; ++i) {
        v = BallView::stepVelocity(v) * keep;
        p = p + v * dt;
        // The speed test keeps a ball already heading back from being turned round again.
        if (p.x - r < -arena.halfLength && v.x < 0) {
            p.x = -arena.halfLength + r;
            v.x = -v.x * e;
        } else if (p.x + r > arena.halfLength && v.x > 0) {
            p.x = arena.halfLength - r;
            v.x = -v.x * e;
        }
        if (p.y + r > arena.ceiling && v.y > 0) {
            p.y = arena.ceiling - r;
            v.y = -v.y * e;
        }
        // The net: its top throws the ball up, its faces throw it back.
        if (std::fabs(p.x) < r + arena.netHalfThickness && p.y - r < arena.netTop) {
            if (p.y > arena.netTop && v.y < 0) {
                v.y = -v.y * e;
            } else if (p.y <= arena.netTop) {
                // Below the top, the centre's side decides: with radius 0.6 and half thickness
                // 0.08, x 0.3 moves to 0.68.
                const float side = p.x >= 0 ? 1.0f : -1.0f;
                p.x = side * (r + arena.netHalfThickness);
                if (v.x * side < 0) v.x = -v.x * e;
            }
        }
        path.positions.push_back(p);
        // The touching position stays in the path, which may therefore be shorter than steps + 1.
        if (p.y - r <= 0) {
            path.landed = true;
            break;
        }
    }
    return path;
}

}  // namespace autoplay
