/*
 * Drives the opponent through a rally from two clocks. A repeating timer, started by DoInit,
 * compares ball and body and may start a jump, while each physics step pulls the body towards a
 * point just behind the ball. A jump can lead to a swing, which opens the smash hand for a moment
 * before closeHand puts it away. Jumping, running and swinging all stop when the match says play
 * is off, and m_isJump ties them together by blocking a second jump and weakening the pull in the
 * air.
 */
#include "game/match/AiView.h"

#include <cmath>

#include "game/match/AiHandView.h"
#include "game/match/BallView.h"
#include "game/match/MainGameView.h"
#include "game/shell/AppConst.h"
#include "game/shell/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"

using platform::Vec3;

// The limit climbs by one every five counts up to 25, drops back to 5 for 26 to 29, and is 11 from
// 30 on. The draw it is compared with does not exceed 10, so 11 means a certain jump.
int AiView::jumpLimit(int missInd) {
    if (missInd <= 5) return 5;
    if (missInd <= 10) return 6;
    if (missInd <= 15) return 7;
    if (missInd <= 20) return 8;
    if (missInd <= 25) return 9;
    if (missInd <= 29) return 5;
    return 11;
}

// A ball more than 2 away along x or above 6.5 is left alone, and one level with or behind the
// opponent is jumped for without a draw. In front, chance decides: with counter 8 the limit is 6,
// so a draw of 0.55 gives 5 and jumps, while 0.6 gives 6 and does not.
bool AiView::decideJump(float bx, float ax, float by, int missInd, float draw) {
    if (std::fabs(bx - ax) > 2 || by > 6.5f) return false;
    if (bx - ax <= 0) return true;
    return static_cast<int>(10 * draw) < jumpLimit(missInd);
}

float AiView::pullStep(float d, bool isJump, bool canMove, bool canMoveBack, float speedTimes) {
    if (std::fabs(d) < m_minVal || (d < 0 && !canMove) || (d > 0 && !canMoveBack)) return 0;
    // The fifth power keeps the sign of d and makes the pull gentle when near and steep when far.
    // At d = 0.5 it is 0.031; at 0.8 it would be 0.328 and is capped to 0.2, or 0.06 in a jump.
    // The result is negated to close the gap, and speedTimes is applied after the cap, so it can
    // take the step past 0.2.
    float v = d * d * d * d * d;
    if (std::fabs(v) > m_maxVal) v = std::copysign(isJump ? m_maxVal * 0.3f : m_maxVal, v);
    return -v * speedTimes;
}

void AiView::awake() {
    if (!m_body) m_body = getComponent<platform::Rigidbody>();
    if (!m_ani) m_ani = getComponentInChildren<platform::Animator>(true);
    // closeHand returns the hand to this position, so it has to be read before the hand is first
    // used.
    if (m_handObj) m_handInitPos = m_handObj->transform().localPosition();
    if (auto* capsule = getComponent<platform::CapsuleCollider>()) m_skin = capsule->sharedMaterial();
}

void AiView::crossFade(const std::string& state) {
    // Asking again for the state already showing would restart its blend every step.
    if (m_ani && m_ani->currentState() != state) m_ani->crossFade(state, CrossfadeVal);
}

void AiView::DoInit() {
    m_isCanMove = true;
    m_isCanMoveBack = true;
    crossFade(getReadyStr());
    // An earlier decision timer keeps running: from the rally start two decide side by side.
    invokeRepeating(&AiView::loopAi, 1, GameManager::Instance().getLoopTimes() * AppConst::m_loopMax);
    if (m_bodyBg) m_bodyBg->setLocalEulerAngles({0, 90, 0});
}

void AiView::loopAi() {
    MainGameView* view = m_match.get();
    BallView* ball = view ? view->m_ballView.get() : nullptr;
    if (!ball || !ball->m_body || !m_body) return;
    const float bx = ball->m_body->position().x;
    const float ax = m_body->position().x;
    const float by = ball->transform().position().y;
    // The same reach test as in decideJump, made early so that a random number is drawn only for a
    // ball in reach and in front.
    if (std::fabs(bx - ax) > 2 || by > 6.5f) return;
    bool jump = bx - ax <= 0;
    if (!jump) {
        const UserInfo* user = GameManager::Instance().m_UserInfo;
        // Without user data the counter counts as 1, which gives the limit 5.
        jump = decideJump(bx, ax, by, user ? user->m_missInd : 1, platform::Random::shared().value());
    }
    if (jump) DoJump();
}

// Refused while a jump is under way. Nothing in this class lowers m_isJump again; until it is
// lowered, loopAi cannot start another jump and running keeps its reduced pull.
void AiView::DoJump() {
    MainGameView* view = m_match.get();
    if (!view || !view->canPlay() || m_isJump || !m_body) return;
    crossFade(getSipJumpStr());
    m_isJump = true;
    m_body->addRelativeForce({0, 35, 0}, platform::ForceMode::VelocityChange);
    view->spawnEffect("Prefab/effect/effect_jump_ground", transform().position() + Vec3{0, -0.2f, -0.8f}, 1.5f);
    // The model's swing: its jump raises the arm this long after take-off.
    if (m_handEventTime >= 0) invoke(&AiView::DoHand, m_handEventTime);
}

void AiView::fixedUpdate() {
    MainGameView* view = m_match.get();
    if (!view || !view->canPlay() || !m_body) return;
    BallView* ball = view->m_ballView.get();
    if (!ball || !ball->m_body) return;
    // Zero when the body stands 0.5 behind the ball. With the opponent at x = -4 and the ball at
    // -3, d is -0.5 and the pull is positive, towards the ball.
    const float d = m_body->position().x - ball->m_body->position().x + 0.5f;
    const float dv = pullStep(d, m_isJump, m_isCanMove, m_isCanMoveBack, GameManager::Instance().getSpeedTimes());
    if (dv == 0) return;
    m_body->addRelativeForce({dv, 0, 0}, platform::ForceMode::VelocityChange);
    // In the air the jump pose must stay, so the walk and run states are chosen only on the
    // ground.
    if (m_isJump) return;
    const float u = m_body->velocity().x;
    const float au = std::fabs(u);
    if (au < 3) crossFade(u > 0 ? getWalkBackStr() : getWalkStr());
    else if (au < 10) crossFade(u > 0 ? getRunBackStr() : getRunStr());
    else crossFade(getReadyStr());
}

void AiView::DoHand() {
    MainGameView* view = m_match.get();
    BallView* ball = view ? view->m_ballView.get() : nullptr;
    // The swing is dropped if the ball has gone past x = -0.5 on the opponent's side by the time
    // the arm rises.
    if (!view || !view->canPlay() || !ball || ball->transform().position().x < -0.5f) return;
    const int s = static_cast<int>(GameManager::Instance().getSkillTimes());
    const int t = static_cast<int>(100 * platform::Random::shared().value());
    // The comparison lets equality through: with skill 30, draws 0 to 30 swing, and with skill 0 a
    // draw of 0 still does.
    if (t > s) return;
    if (m_handObj) {
        m_handObj->gameObject().setActive(true);
        m_handObj->m_canHand = true;
    }
    if (m_body) {
        // Clearing the velocity makes the second lift the same height whether the body was still
        // rising or already falling.
        m_body->setVelocity({0, 0, 0});
        m_body->addRelativeForce({0, 22, 0}, platform::ForceMode::VelocityChange);
    }
    // The callback runs 0.45 seconds later, so it holds a Ref and checks it instead of relying on
    // a bare pointer to an opponent that may be gone.
    platform::Ref<AiView> self(this);
    platform::tween::sequence().setTarget(*this).appendInterval(0.45f).appendCallback([self] {
        if (auto* a = self.get()) a->closeHand();
    });
}

// Ends the swing: undoes the speed set by speedHand and resets the hand's placement, so the next
// swing starts from the same pose.
void AiView::closeHand() {
    if (m_ani) m_ani->setSpeed(1);
    if (!m_handObj) return;
    m_handObj->gameObject().setActive(false);
    m_handObj->transform().setLocalPosition(m_handInitPos);
    m_handObj->transform().setLocalRotation(platform::Quat{});
}

// Called by the hand on a successful strike; the double speed lasts until closeHand.
void AiView::speedHand() {
    if (m_ani) m_ani->setSpeed(2);
}

// Turns the model to 180 degrees for the pose; DoInit turns it back to 90 for the next rally.
void AiView::doWin() {
    crossFade(getWinStr());
    if (m_bodyBg) m_bodyBg->setLocalEulerAngles({0, 180, 0});
}

void AiView::doFail() {
    crossFade(getFaileStr());
    if (m_bodyBg) m_bodyBg->setLocalEulerAngles({0, 180, 0});
}

void AiView::startFire() {
    if (m_skin) m_skin->bounciness = 0;
}

void AiView::endFire() {
    if (m_skin) m_skin->bounciness = 0;
}

void AiView::onCollisionEnter(const platform::Collision& collision) { BallView::reboundOffBody(collision); }

const platform::MethodTable& AiView::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("DoInit", &AiView::DoInit),
                                                 platform::method("loopAi", &AiView::loopAi),
                                                 platform::method("DoJump", &AiView::DoJump),
                                                 platform::method("DoHand", &AiView::DoHand),
                                                 platform::method("closeHand", &AiView::closeHand),
                                                 platform::method("speedHand", &AiView::speedHand),
                                                 platform::method("doWin", &AiView::doWin),
                                                 platform::method("doFail", &AiView::doFail),
                                                 platform::method("startFire", &AiView::startFire),
                                                 platform::method("endFire", &AiView::endFire),
                                             });
    return table;
}
