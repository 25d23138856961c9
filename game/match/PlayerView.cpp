/*
 * Moves the character by adding velocity changes to its Rigidbody and picks the animation state
 * that goes with them. DoInit sets up a rally; from then on fixedUpdate pulls the body towards the
 * ball in physics steps, and DoJump adds the upward push. An attack jump also starts DoHand, whose
 * tween runs openHand, strikeHand and closeHand in that order. These stages share m_isCanHand and
 * the flags on m_handObj. Jumping, running and starting the smash need a live match whose
 * canPlay() is true, so they do nothing between rallies.
 */
#include "game/match/PlayerView.h"

#include <algorithm>
#include <cmath>

#include "game/match/BallView.h"
#include "game/match/MainGameView.h"
#include "game/match/PlayerHandView.h"
#include "game/match/rg_CameraOrbit.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"

using platform::Vec3;

// The fifth power makes the pull gentle near the ball and steep further off, until the cap
// flattens it. With d = 0.5, v is 0.03125 and the step is about -0.22. With d = 0.8, v is 0.328,
// so it is cut to 0.2 and the step is -1.4, or -0.7 in a jump. A positive d needs canMove and a
// negative one canMoveBack; the result has the opposite sign to d.
float PlayerView::pullStep(float d, bool isJump, bool canMove, bool canMoveBack) {
    if (std::fabs(d) < m_minVal || (d > 0 && !canMove) || (d < 0 && !canMoveBack)) return 0;
    float v = d * d * d * d * d;
    if (std::fabs(v) > m_maxVal) v = std::copysign(isJump ? m_maxVal * 0.5f : m_maxVal, v);
    return -7 * v;
}

void PlayerView::awake() {
    // References set beforehand are kept; the lookups only fill the empty ones.
    if (!m_body) m_body = getComponent<platform::Rigidbody>();
    if (!m_Ani) m_Ani = getComponentInChildren<platform::Animator>(true);
    // closeHand puts the hand back here after a smash, so this must be read before the hand has
    // moved.
    if (m_handObj) m_handInitPos = m_handObj->transform().localPosition();
    if (auto* capsule = getComponent<platform::CapsuleCollider>()) m_skin = capsule->sharedMaterial();
    if (m_fg) m_fg->setActive(false);
}

void PlayerView::crossFade(const std::string& state) {
    // Asking again for the state already showing would restart its blend every step.
    if (m_Ani && m_Ani->currentState() != state) m_Ani->crossFade(state, CrossfadeVal);
}

// The turn to -90 undoes the -180 that doWin and doFail give the model, and both running
// directions are opened again.
void PlayerView::DoInit() {
    m_isCanMove = true;
    m_isCanMoveBack = true;
    m_isDoPlay = false;
    m_handNum = 0;
    m_isCanHand = false;
    crossFade(getReadyStr());
    if (m_fg) m_fg->setActive(true);
    invoke(&PlayerView::EndInit, 3);
    if (m_bodyBg) m_bodyBg->setLocalEulerAngles({0, -90, 0});
}

void PlayerView::EndInit() {
    if (m_fg) m_fg->setActive(false);
}

void PlayerView::DoJump() {
    MainGameView* view = m_match.get();
    // m_isJump refuses a second jump in the air. Nothing in these methods clears it, so the
    // landing has to be applied from outside.
    if (!view || !view->canPlay() || m_isJump || !m_body) return;
    m_isDoPlay = true;
    m_isJump = true;
    BallView* ball = view->m_ballView.get();
    const float selfX = m_body->position().x;
    // With the character at x = 2 and the ball at 0.2, the ball is under both 0.5 and 2 - 1.5, so
    // this is an attack. From x = 1.5 the second limit is 0, and the same ball gives a plain jump
    // without the hand.
    if (ball && isAttack(ball->transform().position().x, selfX)) {
        invoke(&PlayerView::DoHand, 0);
        m_body->addRelativeForce({0, 40, 0}, platform::ForceMode::VelocityChange);
        crossFade(getAtkJumpStr());
    } else {
        m_body->addRelativeForce({0, 40, 0}, platform::ForceMode::VelocityChange);
        crossFade(getSipJumpStr());
    }
    view->spawnEffect("Prefab/effect/effect_jump_ground", transform().position() + Vec3{0, -0.2f, -0.8f}, 1.5f);
    if (view->m_rg_CameraOrbit) view->m_rg_CameraOrbit->DoShake();
}

void PlayerView::fixedUpdate() {
    MainGameView* view = m_match.get();
    if (!view || !view->canPlay() || !m_body) return;
    BallView* ball = view->m_ballView.get();
    if (!ball || !ball->m_body) return;
    float d = m_body->position().x - ball->m_body->position().x;
    // After a jump the balance point lies 0.5 above the ball's x: a body at 3.5 with the ball at 3
    // gives d = 0 and stays put.
    if (m_isDoPlay) d -= 0.5f;
    const float dv = pullStep(d, m_isJump, m_isCanMove, m_isCanMoveBack);
    if (dv == 0) return;
    m_body->addRelativeForce({dv, 0, 0}, platform::ForceMode::VelocityChange);
    // In the air the pull still acts, but the jump animation must not be replaced by a walk or
    // run.
    if (m_isJump) return;
    const float u = m_body->velocity().x;
    const float au = std::fabs(u);
    // Speeds under 3 walk and those from 3 up to 10 run. At 10 or more the current state is left
    // as it is.
    if (au < 3) crossFade(u > 0 ? getWalkBackStr() : getWalkStr());
    else if (au < 10) crossFade(u > 0 ? getRunBackStr() : getRunStr());
}

void PlayerView::DoHand() {
    MainGameView* view = m_match.get();
    if (!view || !view->canPlay()) return;
    // The callbacks run later, so they hold a Ref and test it instead of relying on a bare this.
    // The hand opens at 0 s, strikes at 0.35 s and closes at 0.40 s.
    platform::Ref<PlayerView> self(this);
    platform::tween::sequence()
        .setTarget(*this)
        .appendCallback([self] {
            if (auto* p = self.get()) p->openHand();
        })
        .appendInterval(0.35f)
        .appendCallback([self] {
            if (auto* p = self.get()) p->strikeHand();
        })
        .appendInterval(0.05f)
        .appendCallback([self] {
            if (auto* p = self.get()) p->closeHand();
        });
}

void PlayerView::openHand() {
    m_isCanHand = true;
    if (m_handObj) {
        m_handObj->gameObject().setActive(true);
        m_handObj->m_canHand = true;
        m_handObj->m_doHand = false;
    }
    // A rising body keeps its speed; one at its peak or falling is stopped, sideways motion
    // included.
    if (m_body && m_body->velocity().y <= 0) m_body->setVelocity({0, 0, 0});
}

void PlayerView::strikeHand() {
    if (m_body) m_body->setVelocity({0, 0, 0});
    // The hand strikes while both can-hand flags are still set; they are cleared only afterwards.
    if (m_handObj) m_handObj->handBall();
    m_isCanHand = false;
    if (m_handObj) m_handObj->m_canHand = false;
}

void PlayerView::closeHand() {
    if (m_Ani) m_Ani->setSpeed(1);
    if (m_handObj) {
        m_handObj->gameObject().setActive(false);
        m_handObj->transform().setLocalPosition(m_handInitPos);
        m_handObj->transform().setLocalRotation(platform::Quat{});
        m_handObj->m_doHand = false;
    }
}

void PlayerView::speedHand() {
    if (m_Ani) m_Ani->setSpeed(1);
    if (!m_body) return;
    // Clearing the old velocity first makes the lift the same whether the body was rising or
    // falling.
    m_body->setVelocity({0, 0, 0});
    m_body->addRelativeForce({0, 15, 0}, platform::ForceMode::VelocityChange);
}

void PlayerView::DoDown() {
    // doWin and doFail clear m_isCanMove, which keeps this from replacing their pose with the
    // walk.
    if (m_isCanMove && m_body && m_body->velocity().y <= 0) crossFade(getWalkStr());
}

void PlayerView::doWin() {
    m_isCanMove = false;
    crossFade(getWinStr());
    if (m_bodyBg) m_bodyBg->setLocalEulerAngles({0, -180, 0});
}

void PlayerView::doFail() {
    m_isCanMove = false;
    crossFade(getFaileStr());
    if (m_bodyBg) m_bodyBg->setLocalEulerAngles({0, -180, 0});
}

void PlayerView::startFire() {
    if (m_skin) m_skin->bounciness = 0;
}

void PlayerView::endFire() {
    if (m_skin) m_skin->bounciness = 0;
}

void PlayerView::onCollisionEnter(const platform::Collision& collision) { BallView::reboundOffBody(collision); }

const platform::MethodTable& PlayerView::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("DoInit", &PlayerView::DoInit),
                                                 platform::method("EndInit", &PlayerView::EndInit),
                                                 platform::method("DoJump", &PlayerView::DoJump),
                                                 platform::method("DoHand", &PlayerView::DoHand),
                                                 platform::method("speedHand", &PlayerView::speedHand),
                                                 platform::method("DoDown", &PlayerView::DoDown),
                                                 platform::method("doWin", &PlayerView::doWin),
                                                 platform::method("doFail", &PlayerView::doFail),
                                                 platform::method("startFire", &PlayerView::startFire),
                                                 platform::method("endFire", &PlayerView::endFire),
                                                 platform::method("openHand", &PlayerView::openHand),
                                                 platform::method("strikeHand", &PlayerView::strikeHand),
                                                 platform::method("closeHand", &PlayerView::closeHand),
                                             });
    return table;
}
