/*
 * Turns a ball touching the hand into a smash. The trigger only reports the meeting to the match,
 * and the strike itself runs later from the match's rule step. A strike stops the ball, moves it
 * to the hand, blasts it away and sets it alight, then tells the listener and speeds up the
 * opponent's animation.
 */
#include "game/match/AiHandView.h"

#include "game/match/AiView.h"
#include "game/match/BallView.h"
#include "game/match/MainGameView.h"
#include "game/match/MatchListener.h"
#include "game/resources/AudioManager.h"
#include "game/shell/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

void AiHandView::awake() {
    if (!m_AiView) m_AiView = getComponentInParent<AiView>();
}

void AiHandView::onTriggerEnter(platform::Collider& other) {
    if (!other.gameObject().compareTag(Tags::kBall) || !m_AiView) return;
    if (MainGameView* match = m_AiView->m_match.get()) match->report(rally::AiHandMet{this, &other});
}

void AiHandView::strike(platform::Collider& other) {
    // One strike per opening: the flag drops before the search, and AiView::DoHand raises it
    // again.
    if (!m_canHand) return;
    m_canHand = false;
    MainGameView* match = m_AiView ? m_AiView->m_match.get() : nullptr;
    const platform::Vec3 hand = transform().position();
    for (platform::Collider* c : platform::Physics::overlapSphere(hand, 1.5f)) {
        platform::Rigidbody* body = c->attachedRigidbody();
        if (!body || !c->gameObject().compareTag(Tags::kBall)) continue;
        // Stopping the ball first makes the smash depend on the blast alone, not on the incoming
        // speed.
        body->setVelocity({0, 0, 0});
        other.gameObject().transform().setPosition(hand);
        const platform::Vec3 b = body->position();
        // Pushed from behind and above: down into the player's half.
        body->addExplosionForce(6000, {b.x - 1.5f, b.y + 1.5f, b.z}, 10);
        if (auto* ball = body->gameObject().getComponent<BallView>()) {
            ball->onFire();
            if (MatchListener* l = match ? match->listener() : nullptr) l->onSmash(2);
            if (m_AiView) m_AiView->speedHand();
            AudioManager::PlayEffectAudio("impact", false, false);
            AudioManager::PlayEffectAudio("huanhu", false, false);
        }
    }
}
