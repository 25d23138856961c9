// The ball of one rally: its own gravity, the speed fold, the fire look after a smash, strike
// effects where it hits the court, and the slow-ball watch that ends a rally with a ball at rest.
#pragma once
#include <memory>
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Rigidbody;
class GameObject;
struct PhysicsMaterial;
}  // namespace platform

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

    /// One step of the ball's own rule (gravity, then the fold), on a velocity.
    static platform::Vec3 stepVelocity(platform::Vec3 v);
    /// A ball in play hitting a character's body leaves at half its speed, or one and a half
    /// times it while burning; both characters' bodies call this on contact.
    static void reboundOffBody(const platform::Collision& collision);
};
