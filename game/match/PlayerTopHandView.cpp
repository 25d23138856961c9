/*
 * Passes the ball on when it meets the player's raised hand. The contact is reported to the match
 * first, and passBall does the work when it is called, applying a random push, a spin, an effect,
 * a sound and a vibration. It needs a jumping player and m_canPlay.
 */
#include "game/match/PlayerTopHandView.h"

#include <algorithm>

#include "game/ads/AndroidControl.h"
#include "game/match/MainGameView.h"
#include "game/match/PlayerView.h"
#include "game/resources/AudioManager.h"
#include "game/shell/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

void PlayerTopHandView::awake() {
    if (!m_PlayerView) m_PlayerView = getComponentInParent<PlayerView>();
}

void PlayerTopHandView::onTriggerEnter(platform::Collider& other) {
    if (!other.gameObject().compareTag(Tags::kBall) || !m_PlayerView) return;
    if (MainGameView* match = m_PlayerView->m_match.get()) match->report(rally::TopHandMet{this, nullptr, &other});
}

void PlayerTopHandView::passBall(platform::Collider& other) {
    platform::GameObject& obj = other.gameObject();
    if (!m_PlayerView || !m_PlayerView->m_isJump || !m_canPlay) return;
    MainGameView* match = m_PlayerView->m_match.get();
    // Dropped at once, so further contacts of the same touch are ignored. reSetPlay is called half
    // a second later.
    m_canPlay = false;
    invoke(&PlayerTopHandView::reSetPlay, 0.5f);
    const platform::Vec3 at = obj.transform().position();
    if (auto* eff = match ? match->spawnEffect("Prefab/effect/effect_ball", at, 1.5f) : nullptr)
        eff->transform().setLocalEulerAngles({-127.418f, 90, -90});
    platform::Rigidbody* body = other.attachedRigidbody();
    if (body && body->gameObject().compareTag(Tags::kBall)) {
        // Full strength up to head height 3.5, fading to nothing at 5.
        const float h = m_PlayerView->transform().localPosition().y;
        // At height 3.5 this is 1.5 / 1.5 = 1, at 4.25 it is 0.75 / 1.5 = 0.5, and from 5 up the
        // inner max holds it at 0.
        const float a = std::min(1.0f, std::max(0.0f, 5 - h) / 1.5f);
        platform::Random& rnd = platform::Random::shared();
        const float r1 = rnd.value(), r2 = rnd.value(), r3 = rnd.value();
        const float p = 15 * r1 + 5;
        const float vy = m_PlayerView->m_body ? m_PlayerView->m_body->velocity().y : 0;
        // The jump's own vertical speed counts: rising lifts the ball more, falling takes lift
        // away and can even turn q negative.
        const float q = 5 * r2 + 3 + vy;
        // With p = 12.5, q = 7 and a = 0.5 the ball's velocity changes by (-6.25, 3.5, 0),
        // whatever its mass. The spin below is not scaled by a, so a ball met at height 5 or more
        // still turns.
        body->addForce({-p * a, q * a, 0}, platform::ForceMode::VelocityChange);
        body->addTorque({-2 * p, 2 * q, 2 * (10 * r3 + 20)}, platform::ForceMode::VelocityChange);
    }
    AndroidControl::Instance().PlayShock(30);
    AudioManager::PlayEffectAudio("ball_touch", false, false);
}

const platform::MethodTable& PlayerTopHandView::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("reSetPlay", &PlayerTopHandView::reSetPlay),
                                             });
    return table;
}
