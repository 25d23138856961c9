// Tweens of a transform: moves (local or world, all axes or one), scales, rotations and a
// position shake. Their target is the transform's game object, so kill/pause by that object
// reaches them and they stop when it is destroyed.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

namespace platform {

/// How a rotation tween gets to its goal.
enum class RotateMode {
    /// The short way between the start and goal orientations (never more than 180 degrees).
    Shortest,
    /// Each Euler angle runs from its current reading (0..360) to the number given, so
    /// (0, 0, 720) turns two full times about z.
    AsGiven,
};

namespace tween {

Tween localMove(Transform& t, Vec3 to, float duration);
Tween localMoveX(Transform& t, float x, float duration);
Tween localMoveY(Transform& t, float y, float duration);
Tween localMoveZ(Transform& t, float z, float duration);

Tween move(Transform& t, Vec3 to, float duration);
Tween moveX(Transform& t, float x, float duration);
Tween moveY(Transform& t, float y, float duration);
Tween moveZ(Transform& t, float z, float duration);

/// Local scale.
Tween scale(Transform& t, Vec3 to, float duration);
Tween scale(Transform& t, float uniform, float duration);

/// Local rotation to Euler angles in degrees. `setRelative` only means something with AsGiven
/// (the angles are added to the start reading); for a turn by an amount use localRotateBy.
Tween localRotate(Transform& t, Vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Shortest);
/// World rotation to Euler angles in degrees.
Tween rotate(Transform& t, Vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Shortest);
/// Turns by Euler angles about the object's own axes, added to its rotation at the start; any
/// size, so (0, 0, 1800) spins five times about the local z axis.
Tween localRotateBy(Transform& t, Vec3 eulerDegrees, float duration);

/// Shakes the local position about where it was at the start and ends there: `vibrato` swings
/// per second of up to `strength` per axis, each swing turned from the reverse of the last by up
/// to `randomness` degrees, fading to nothing with `fadeOut`. Draws from the shared random source.
Tween shakePosition(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween shakePosition(Transform& t, float duration, float strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);

}  // namespace tween
}  // namespace platform
