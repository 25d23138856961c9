// The player's character: one input (a tap jumps), automatic running under the ball, the attack
// jump that opens the smash hand, and the win and loss poses.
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
class GameObject;
class Transform;
struct PhysicsMaterial;
}  // namespace platform

class PlayerHandView;
class MainGameView;

class PlayerView : public platform::Component, public CharacterStates {
public:
    platform::Animator* m_Ani = nullptr;
    platform::Rigidbody* m_body = nullptr;
    bool m_isJump = false;
    bool m_isCanMove = true;      ///< may run towards the net
    bool m_isCanMoveBack = true;  ///< may run away from the net
    PlayerHandView* m_handObj = nullptr;
    platform::Vec3 m_handInitPos{};
    bool m_isDoPlay = false;  ///< jumped this rally: the running target moves 0.5 back
    float CrossfadeVal = 0.05f;
    platform::GameObject* m_fg = nullptr;     ///< shown for the first 3 s of a rally
    platform::Transform* m_bodyBg = nullptr;  ///< the model's turning root
    int m_handNum = 0;
    bool m_isCanHand = false;
    std::shared_ptr<platform::PhysicsMaterial> m_skin;
    /// The match that spawned this character; its hands reach the match through it.
    platform::Ref<MainGameView> m_match;

    static constexpr float m_minVal = 0.05f;  ///< dead zone of the running rule
    static constexpr float m_maxVal = 0.2f;   ///< cap of the running rule

    void DoInit();
    void EndInit();
    void DoJump();
    void DoHand();
    void speedHand();
    void DoDown();
    void doWin();
    void doFail();
    void startFire();
    void endFire();
    // The smash sequence's three moments.
    void openHand();
    void strikeHand();
    void closeHand();

    /// Attack jump rule: the ball near the net and at least 1.5 in front of the character.
    static bool isAttack(float ballX, float selfX) { return ballX < 0.5f && ballX < selfX - 1.5f; }
    /// Velocity change along x for one running step (0 when nothing moves).
    static float pullStep(float d, bool isJump, bool canMove, bool canMoveBack);

    void awake() override;
    void fixedUpdate() override;
    void onCollisionEnter(const platform::Collision& collision) override;
    const platform::MethodTable& methods() const override;

private:
    void crossFade(const std::string& state);
};
