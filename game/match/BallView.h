// The ball of one rally: its own gravity, the speed fold, the fire look after a smash, strike
// effects where it hits the court, and the slow-ball watch that ends a rally with a ball at rest.
#pragma once
#include <memory>
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class Rigidbody;
class GameObject;
struct PhysicsMaterial;
}  // namespace platform

class MainGameView;

class BallView : public platform::Component {
public:
    static constexpr float kGravityStep = -0.17f;   ///< velocity change per fixed step
    static constexpr float kMaxSqrSpeed = 1000.0f;  ///< above this the speed folds back
    static constexpr float kSlowSqrSpeed = 20.0f;   ///< the slow-ball watch's threshold
    static constexpr int kSlowChecks = 10;          ///< slow checks in a row that end the rally

    platform::Rigidbody* m_body = nullptr;
    platform::GameObject* m_norBall = nullptr;   ///< normal look
    platform::GameObject* m_fireBall = nullptr;  ///< fire look
    bool m_isStart = false;
    std::shared_ptr<platform::PhysicsMaterial> m_skin;  ///< the sphere collider's material
    bool m_isEf = false;  ///< first 0.3 s of a fire ball: a hit on the opponent makes a ground blast
    int m_minSpeedTimes = 0;
    /// The match that spawned this ball; it hears the ball's reports.
    platform::Ref<MainGameView> m_match;

    void starPlay();
    void onFire();
    void setEf();
    void endFire();
    void loopTimes();
    /// The fire look is showing.
    bool isBurning() const;

    void awake() override;
    void fixedUpdate() override;
    void onCollisionEnter(const platform::Collision& collision) override;
    const platform::MethodTable& methods() const override;

    /// The ball's flight rule, the one copy the ball, the bot and the match statistics share. Each
    /// fixed step the ball adds kGravityStep to its velocity and folds excessive speed back; the
    /// gravity is a velocity change the body applies in its step, so the fold acts on the velocity
    /// before it: one step is foldSpeed, then the gravity.
    static platform::Vec3 stepVelocity(platform::Vec3 v) { return foldSpeed(v) + platform::Vec3{0, kGravityStep, 0}; }
    /// Above the squared speed kMaxSqrSpeed the velocity is scaled by kMaxSqrSpeed over it: the
    /// faster the ball, the slower it comes out (speed 40 leaves at 25).
    static platform::Vec3 foldSpeed(platform::Vec3 v) {
        const float sq = v.sqrMagnitude();
        return sq > kMaxSqrSpeed ? v * (kMaxSqrSpeed / sq) : v;
    }
    /// A ball in play hitting a character's body leaves at half its speed, or one and a half
    /// times it while burning; both characters' bodies call this on contact.
    static void reboundOffBody(const platform::Collision& collision);
};
