/*
 * Bounces the ball off the opponent's head during a jump. Contact is reported to the match, whose
 * rule step calls passBall; that adds a random push scaled by the opponent's height, plus spin, an
 * effect and a sound. A half-second lock separates one pass from the next.
 */
#include "game/match/AiTopHandView.h"

#include <algorithm>

#include "game/match/AiView.h"
#include "game/match/MainGameView.h"
#include "game/resources/AudioManager.h"
#include "game/shell/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

void AiTopHandView::awake() {
    if (!m_AiView) m_AiView = getComponentInParent<AiView>();
}

void AiTopHandView::onTriggerEnter(platform::Collider& other) {
    if (!other.gameObject().compareTag(Tags::kBall) || !m_AiView) return;
    if (MainGameView* match = m_AiView->m_match.get()) match->report(rally::TopHandMet{nullptr, this, &other});
}

void AiTopHandView::passBall(platform::Collider& other) {
    platform::GameObject& obj = other.gameObject();
    if (!m_AiView || !m_AiView->m_isJump || !m_canPlay) return;
    MainGameView* match = m_AiView->m_match.get();
    // Locks further passes until reSetPlay runs half a second later, so one contact cannot push
    // the ball repeatedly.
    m_canPlay = false;
    invoke(&AiTopHandView::reSetPlay, 0.5f);
    if (auto* eff = match ? match->spawnEffect("Prefab/effect/effect_ball", obj.transform().position(), 1.5f) : nullptr)
        eff->transform().setLocalEulerAngles({-43.959f, 90, -90});
    platform::Rigidbody* body = other.attachedRigidbody();
    if (body && body->gameObject().compareTag(Tags::kBall)) {
        const float h = m_AiView->transform().localPosition().y;
        // Full strength up to height 3.5, fading to nothing at 5: at 4.25 the factor is 0.75 / 1.5
        // = 0.5. The clamp keeps it within 0 to 1.
        const float a = std::min(1.0f, std::max(0.0f, 5 - h) / 1.5f);
        platform::Random& rnd = platform::Random::shared();
        const float r1 = rnd.value(), r2 = rnd.value(), r3 = rnd.value();
        // The forward push p lies between 5 and 20 and the upward push q between 5 and 13, both
        // added to the ball's present velocity. The spin ignores the height factor.
        const float p = 15 * r1 + 5;
        const float q = 8 * r2 + 5;
        body->addForce({p * a, q * a, 0}, platform::ForceMode::VelocityChange);
        body->addTorque({2 * p, 2 * q, 2 * (10 * r3 + 20)}, platform::ForceMode::VelocityChange);
    }
    AudioManager::PlayEffectAudio("ball_touch", false, false);
}

const platform::MethodTable& AiTopHandView::methods() const {
    static const platform::MethodTable table(Component::methods(),
                                             {
                                                 platform::method("reSetPlay", &AiTopHandView::reSetPlay),
                                             });
    return table;
}
