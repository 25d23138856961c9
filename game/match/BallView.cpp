/*
 * Runs the ball from the start of a rally until it comes to rest. starPlay opens the flight step
 * and a timer that counts slow checks and reports the ball down to the match. A smash calls
 * onFire, which swaps the look, raises the bounce, informs both characters and schedules two
 * endings: a short one for the blast window and a longer one for the fire itself. Collisions read
 * that state to choose between a surface flash and a ground blast, and the match spawns the
 * effects.
 */
#include "game/match/BallView.h"

#include "game/match/AiView.h"
#include "game/match/MainGameView.h"
#include "game/match/MatchListener.h"
#include "game/match/PlayerView.h"
#include "game/resources/AudioManager.h"
#include "game/shell/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"

using platform::Vec3;

namespace {

// One row per surface tag: where the flash appears relative to the ball's centre, its starting
// scale and rotation, and the scale it grows to while fading.
struct StrikeEffect {
    const char* tag;
    Vec3 offset;
    float scale;
    Vec3 rotation;
    float grow;
};

// Where the ball strikes the net and the arena, a small flash faces the surface it hit.
constexpr StrikeEffect kStrikes[] = {
    {Tags::kPlatTop, {0, 0.6f, 0}, 0.7f, {90, 0, 0}, 0.9f},
    {Tags::kPlatLeft, {-0.65f, 0, 0}, 0.5f, {0, 92, 0}, 0.7f},
    {Tags::kPlatRight, {0.65f, 0, 0}, 0.5f, {0, 88, 0}, 0.7f},
};

}  // namespace

void BallView::awake() {
    if (!m_body) m_body = getComponent<platform::Rigidbody>();
    if (auto* sphere = getComponent<platform::SphereCollider>()) m_skin = sphere->sharedMaterial();
    if (m_body) m_body->setAngularVelocity({0, -0.5f, 0.8f});
}

bool BallView::isBurning() const { return m_fireBall && m_fireBall->activeSelf(); }

// Anything but a tagged ball with a rigidbody is ignored, and a ball without a BallView counts as
// not burning. A ball at speed 10 leaves at 5, or at 15 while burning.
void BallView::reboundOffBody(const platform::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->compareTag(Tags::kBall) || !collision.rigidbody) return;
    auto* ball = collision.gameObject->getComponent<BallView>();
    const bool burning = ball && ball->isBurning();
    collision.rigidbody->setVelocity(collision.rigidbody->velocity() * (burning ? 1.5f : 0.5f));
}

void BallView::starPlay() {
    m_isStart = true;
    m_isEf = false;
    if (m_norBall) m_norBall->setActive(true);
    if (m_fireBall) m_fireBall->setActive(false);
    // Checks come every 0.2 seconds, so ten slow ones in a row span about 1.8 seconds from first
    // to last.
    invokeRepeating(&BallView::loopTimes, 0.1f, 0.2f);
}

void BallView::fixedUpdate() {
    if (!m_isStart || !m_body) return;
    // The flight rule (stepVelocity) on the body: the gravity lands in this step's physics, the
    // fold is on the velocity the step starts from.
    m_body->addForce({0, kGravityStep, 0}, platform::ForceMode::VelocityChange);
    const Vec3 v = m_body->velocity();
    // At the threshold, a speed of about 31.6, the factor is 1, so the fold sets in without a
    // jump. Beyond it the speed drops: 50 becomes 50 * 1000 / 2500 = 20.
    if (v.sqrMagnitude() > kMaxSqrSpeed) m_body->setVelocity(foldSpeed(v));
}

void BallView::loopTimes() {
    if (!m_isStart || !m_body) return;
    // Squared speeds are compared, so slow means below about 4.5. A single faster check sets the
    // count back to zero, which keeps a ball that merely pauses at the top of its arc in play.
    if (m_body->velocity().sqrMagnitude() < kSlowSqrSpeed) {
        if (++m_minSpeedTimes >= kSlowChecks) {
            // The timer is cancelled before the report, so a ball lying still is not reported
            // again at the next check.
            cancelInvoke(&BallView::loopTimes);
            if (MainGameView* match = m_match.get()) match->report(rally::BallDown{&gameObject()});
        }
    } else {
        m_minSpeedTimes = 0;
    }
}

// Starts the fire. For the first 0.3 seconds m_isEf lets a hit on the opponent blast the ground;
// after 2 seconds endFire restores the look and the bounce. Without a match the ball still burns,
// but no listener or character hears of it.
void BallView::onFire() {
    if (m_norBall) m_norBall->setActive(false);
    if (m_fireBall) m_fireBall->setActive(true);
    m_isEf = true;
    invoke(&BallView::setEf, 0.3f);
    invoke(&BallView::endFire, 2.0f);
    AudioManager::PlayEffectAudio("fireball", false, false);
    MainGameView* match = m_match.get();
    if (MatchListener* l = match ? match->listener() : nullptr) l->onBallFire();
    if (match) {
        if (auto* p = match->m_PlayerView.get()) p->startFire();
        if (auto* a = match->m_aiView.get()) a->startFire();
    }
    if (m_skin) m_skin->bounciness = 1;
}

void BallView::setEf() { m_isEf = false; }

void BallView::endFire() {
    AudioManager::StopAudio("fireball");
    m_isEf = false;
    if (m_norBall) m_norBall->setActive(true);
    if (m_fireBall) m_fireBall->setActive(false);
    if (MainGameView* match = m_match.get()) {
        if (auto* p = match->m_PlayerView.get()) p->endFire();
        if (auto* a = match->m_aiView.get()) a->endFire();
    }
    if (m_skin) m_skin->bounciness = 0;
}

void BallView::onCollisionEnter(const platform::Collision& collision) {
    if (!collision.gameObject) return;
    MainGameView* match = m_match.get();
    if (!match) return;  // no rally, no effects
    const std::string& tag = collision.gameObject->tag();
    const Vec3 at = transform().position();
    for (const StrikeEffect& s : kStrikes) {
        // The first matching row handles the hit and returns, so a hit on these surfaces does not
        // reach the blast test below.
        if (tag != s.tag) continue;
        platform::GameObject* eff = match->spawnEffect("Prefab/effect/HitEff", at + s.offset, 0);
        if (!eff) return;
        platform::Transform& t = eff->transform();
        t.setLocalScale({s.scale, s.scale, s.scale});
        t.setLocalEulerAngles(s.rotation);
        // The flash grows and fades over the same half second, for example from 0.7 to 0.9 on the
        // top surface.
        platform::tween::scale(t, s.grow, 0.5f);
        if (auto* sprite = eff->getComponentInChildren<platform::SpriteRenderer>()) {
            platform::tween::to(
                *sprite, [sprite] { return sprite->color.a; }, [sprite](float a) { sprite->color.a = a; }, 0.0f, 0.5f);
        }
        return;
    }
    if (tag == Tags::kAi && isBurning() && m_isEf) {
        // Cleared before the speed test, so a hit at speed 10 or less also uses up this smash's
        // blast.
        m_isEf = false;  // one blast per smash
        if (!m_body || m_body->velocity().sqrMagnitude() <= 100) return;
        match->showSuperView();
        platform::GameObject* blast = match->spawnEffect("Prefab/effect/effect_groundblast", at, 0);
        if (!blast) return;
        // Gives the blast's particles the match's wall plane to collide with; without that wall
        // the blast plays unchanged.
        if (auto* ps = blast->getComponentInChildren<platform::ParticleSystem>(); ps && match->m_planeWall) {
            ps->collideWithPlane = true;
            ps->planePoint = match->m_planeWall->position();
            ps->planeNormal = match->m_planeWall->up();
        }
    }
}

const platform::MethodTable& BallView::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("starPlay", &BallView::starPlay),
                                                 platform::method("onFire", &BallView::onFire),
                                                 platform::method("setEf", &BallView::setEf),
                                                 platform::method("endFire", &BallView::endFire),
                                                 platform::method("loopTimes", &BallView::loopTimes),
                                             });
    return table;
}
