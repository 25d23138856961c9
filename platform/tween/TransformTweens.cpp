/*
 * Builds tweens that read and write a Transform. Moves and scales wrap a getter and setter pair
 * for to(), while short-way rotations, turns by an amount and shakes give custom() a begin step
 * that records the start and an apply step that works from it. The two steps are separate
 * closures, so they share their data through a shared_ptr. The start is read when the tween
 * begins, not when it is made, so a delayed tween sets off from wherever the transform is by then.
 */
#include "platform/tween/TransformTweens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

namespace platform::tween {

namespace {

/// Spherical interpolation that keeps going past 0 and 1, for the back eases.
Quat slerpUnclamped(Quat a, Quat b, float t) {
    // q and -q are the same orientation; flipping b when the dot product is negative picks the
    // shorter of the two arcs.
    if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    // The turn from a to b seen from a, so that a * delta gives b. Scaling its angle by t is what
    // lets the result run past either end.
    const Quat delta = (a.inverse() * b).normalized();
    // Rounding can leave w a hair above 1, where acos would give NaN.
    const float w = std::clamp(delta.w, -1.0f, 1.0f);
    const float half = std::acos(w);
    const float s = std::sin(half);
    // With almost no turn between the two, the axis below would be a division by nearly zero.
    if (s < 1e-6f) return slerp(a, b, t);
    const Vec3 axis{delta.x / s, delta.y / s, delta.z / s};
    // `half` is half the turn in radians, hence the doubling. For a 90 degree turn, t = 1.1 gives
    // 99 degrees.
    return (a * Quat::angleAxis(2 * half * t * kRad2Deg, axis)).normalized();
}

// Shared by localRotate and rotate, which differ only in the accessors they pass. The modes can go
// opposite ways: from a reading of 350 to a goal of 10, Shortest turns 20 degrees forward, while
// AsGiven counts down through 340.
template <class Get, class Set>
Tween rotation(Transform& t, Vec3 euler, float duration, RotateMode mode, Get get, Set set) {
    Transform* tp = &t;
    if (mode == RotateMode::AsGiven) {
        // Euler readings of the start, straight towards the numbers given.
        return to(t.gameObject(), std::function<Vec3()>([tp, get] { return get(*tp).eulerAngles(); }),
                  std::function<void(Vec3)>([tp, set](Vec3 e) { set(*tp, Quat::euler(e)); }), euler, duration);
    }
    // `from` is filled by the begin step; the goal is fixed now, when the tween is made.
    auto from = std::make_shared<Quat>();
    auto goal = std::make_shared<Quat>(Quat::euler(euler));
    return custom(
        t.gameObject(), [tp, get, from] { *from = get(*tp); },
        [tp, set, from, goal](float e) { set(*tp, slerpUnclamped(*from, *goal, e)); }, duration);
}

// Draws points in a cube and keeps those inside the unit sphere, since normalizing the corners too
// would favour the diagonals. Very short vectors are dropped because they normalize poorly.
// Roughly half the draws pass, so the fixed answer after 16 tries is very rare.
Vec3 randomDirection(Random& r) {
    for (int i = 0; i < 16; ++i) {
        const Vec3 v{r.range(-1.0f, 1.0f), r.range(-1.0f, 1.0f), r.range(-1.0f, 1.0f)};
        const float m = v.sqrMagnitude();
        if (m > 1e-4f && m <= 1) return v.normalized();
    }
    return Vec3::up();
}

}  // namespace

Tween localMove(Transform& t, Vec3 to_, float duration) {
    Transform* tp = &t;
    return to(t.gameObject(), std::function<Vec3()>([tp] { return tp->localPosition(); }),
              std::function<void(Vec3)>([tp](Vec3 v) { tp->setLocalPosition(v); }), to_, duration);
}

// Each step reads the position afresh and replaces one component, so tweens on x and y of the same
// transform can run together without undoing each other.
#define SPIKE_AXIS_MOVE(name, getter, setter, axis)                                           \
    Tween name(Transform& t, float value, float duration) {                                   \
        Transform* tp = &t;                                                                   \
        return to(t.gameObject(), std::function<float()>([tp] { return tp->getter().axis; }), \
                  std::function<void(float)>([tp](float v) {                                  \
                      Vec3 p = tp->getter();                                                  \
                      p.axis = v;                                                             \
                      tp->setter(p);                                                          \
                  }),                                                                         \
                  value, duration);                                                           \
    }
SPIKE_AXIS_MOVE(localMoveX, localPosition, setLocalPosition, x)
SPIKE_AXIS_MOVE(localMoveY, localPosition, setLocalPosition, y)
SPIKE_AXIS_MOVE(localMoveZ, localPosition, setLocalPosition, z)
SPIKE_AXIS_MOVE(moveX, position, setPosition, x)
SPIKE_AXIS_MOVE(moveY, position, setPosition, y)
SPIKE_AXIS_MOVE(moveZ, position, setPosition, z)
#undef SPIKE_AXIS_MOVE

Tween move(Transform& t, Vec3 to_, float duration) {
    Transform* tp = &t;
    return to(t.gameObject(), std::function<Vec3()>([tp] { return tp->position(); }),
              std::function<void(Vec3)>([tp](Vec3 v) { tp->setPosition(v); }), to_, duration);
}

Tween scale(Transform& t, Vec3 to_, float duration) {
    Transform* tp = &t;
    return to(t.gameObject(), std::function<Vec3()>([tp] { return tp->localScale(); }),
              std::function<void(Vec3)>([tp](Vec3 v) { tp->setLocalScale(v); }), to_, duration);
}

Tween scale(Transform& t, float uniform, float duration) { return scale(t, Vec3{uniform, uniform, uniform}, duration); }

Tween localRotate(Transform& t, Vec3 eulerDegrees, float duration, RotateMode mode) {
    return rotation(
        t, eulerDegrees, duration, mode, [](Transform& x) { return x.localRotation(); },
        [](Transform& x, Quat q) { x.setLocalRotation(q); });
}

Tween rotate(Transform& t, Vec3 eulerDegrees, float duration, RotateMode mode) {
    return rotation(
        t, eulerDegrees, duration, mode, [](Transform& x) { return x.rotation(); },
        [](Transform& x, Quat q) { x.setRotation(q); });
}

// The angles are scaled before they become a quaternion. As a quaternion, 1800 degrees is the same
// orientation as no turn, so interpolating towards it would not spin at all.
Tween localRotateBy(Transform& t, Vec3 eulerDegrees, float duration) {
    Transform* tp = &t;
    auto from = std::make_shared<Quat>();
    return custom(
        t.gameObject(), [tp, from] { *from = tp->localRotation(); },
        [tp, from, eulerDegrees](float e) { tp->setLocalRotation(*from * Quat::euler(eulerDegrees * e)); }, duration);
}

// The begin step draws the whole path of offsets; the apply step only walks along it, so the
// random source is not touched during the shake.
Tween shakePosition(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    struct Shake {
        Vec3 origin;
        std::vector<Vec3> points;  // offsets at the end of each swing; the last is zero
    };
    Transform* tp = &t;
    auto shake = std::make_shared<Shake>();
    // A negative, infinite or NaN duration becomes 0 here, before it reaches the rounding to a
    // swing count.
    const float seconds = std::isfinite(duration) && duration > 0 ? duration : 0.0f;
    // 10 swings a second for 0.5 s gives 5. The minimum of 2 leaves room for one real offset
    // before the closing zero, and keeps swings - 1 from being 0 in the fade.
    const int swings = std::max(2, static_cast<int>(std::lround(std::max(vibrato, 1) * seconds)));
    return custom(
        t.gameObject(),
        [tp, shake, strength, swings, randomness, fadeOut] {
            shake->origin = tp->localPosition();
            // Fills with zeros; the loop below stops one short, so the last point stays zero and
            // the shake ends at its origin.
            shake->points.assign(static_cast<std::size_t>(swings), Vec3{});
            Random& r = Random::shared();
            Vec3 dir = randomDirection(r);
            for (int i = 0; i + 1 < swings; ++i) {
                if (i > 0) {
                    Vec3 axis = cross(dir, randomDirection(r)).normalized();
                    // A unit axis has squared length 1, so less than 0.5 means the cross product
                    // collapsed because the two directions were parallel. Another reference
                    // direction is then tried.
                    if (axis.sqrMagnitude() < 0.5f) axis = cross(dir, Vec3::right()).normalized();
                    if (axis.sqrMagnitude() < 0.5f) axis = Vec3::up();
                    dir = Quat::angleAxis(r.range(-randomness, randomness), axis) * (-dir);
                }
                // With 5 swings the factors are 1, 0.75, 0.5 and 0.25, followed by the zero point.
                const float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(swings - 1) : 1.0f;
                shake->points[static_cast<std::size_t>(i)] = platform::scale(dir, strength) * fade;
            }
        },
        [tp, shake](float e) {
            const auto n = shake->points.size();
            if (n == 0) return;
            const float f = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(n);
            // With 5 points, e = 0.5 gives f = 2.5: halfway from points[1] to points[2]. At e = 1,
            // f is 5, and k is held at 4 with frac 1, which lands on the last point.
            const std::size_t k = std::min(static_cast<std::size_t>(f), n - 1);
            const float frac = std::min(f - static_cast<float>(k), 1.0f);
            const Vec3 from = k == 0 ? Vec3{} : shake->points[k - 1];
            tp->setLocalPosition(shake->origin + lerp(from, shake->points[k], frac));
        },
        seconds);
}

Tween shakePosition(Transform& t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return shakePosition(t, duration, Vec3{strength, strength, strength}, vibrato, randomness, fadeOut);
}

}  // namespace platform::tween
