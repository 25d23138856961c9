// The opponent: a decision timer that looks at the ball and jumps, running that keeps it 0.5
// behind the ball, a smash hand, and the win and loss poses.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "game/match/CharacterStates.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class Animator;
class Rigidbody;
class Transform;
struct PhysicsMaterial;
}  // namespace platform

class AiHandView;
class MainGameView;

class AiView : public platform::Component, public CharacterStates {
public:
    platform::Animator* m_ani = nullptr;
    platform::Rigidbody* m_body = nullptr;
    platform::Transform* m_bodyBg = nullptr;
    bool m_isJump = false;
    bool m_isCanMove = true;
    bool m_isCanMoveBack = true;
    AiHandView* m_handObj = nullptr;
    platform::Vec3 m_handInitPos{};
    float CrossfadeVal = 0.05f;
    std::shared_ptr<platform::PhysicsMaterial> m_skin;
    /// The match that spawned this opponent; its hands reach the match through it.
    platform::Ref<MainGameView> m_match;
    /// Model data: seconds into the jump at which the model's swing calls DoHand (the moment its
    /// "SJump" pose raises the arm); below 0 the model never swings.
    float m_handEventTime = -1.0f;

    static constexpr float m_minVal = 0.02f;
    static constexpr float m_maxVal = 0.2f;

    void DoInit();
    void loopAi();
    void DoJump();
    void DoHand();
    void closeHand();
    void speedHand();
    void doWin();
    void doFail();
    void startFire();
    void endFire();

    /// The jump limit (out of 10) for a ball in front, by the player's league opponent counter.
    static int jumpLimit(int missInd);
    /// Whether a decision jumps: `draw` is the uniform value used for the chance.
    static bool decideJump(float bx, float ax, float by, int missInd, float draw);
    /// Velocity change along x for one running step.
    static float pullStep(float d, bool isJump, bool canMove, bool canMoveBack, float speedTimes);

    void awake() override;
    void fixedUpdate() override;
    void onCollisionEnter(const platform::Collision& collision) override;
    const platform::MethodTable& methods() const override;

private:
    void crossFade(const std::string& state);
};
