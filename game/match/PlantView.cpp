#include "game/match/PlantView.h"

#include "game/match/AiView.h"
#include "game/match/BallView.h"
#include "game/match/MainGameView.h"
#include "game/match/PlayerView.h"
#include "game/shell/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

void PlantView::onCollisionEnter(const platform::Collision& collision) {
    platform::GameObject* other = collision.gameObject;
    if (!other) return;
    // Each contact goes to the match of whoever touched the floor, for its rule step.
    if (other->compareTag(Tags::kPlayer)) {
        if (auto* p = other->getComponentInParent<PlayerView>())
            if (MainGameView* match = p->m_match.get()) match->report(rally::Landed{p, nullptr});
    } else if (other->compareTag(Tags::kAi)) {
        if (auto* a = other->getComponentInParent<AiView>())
            if (MainGameView* match = a->m_match.get()) match->report(rally::Landed{nullptr, a});
    } else if (other->compareTag(Tags::kBall)) {
        // Retagged at once, so no later contact of this step treats it as the ball in play.
        other->setTag(Tags::kTrap);
        auto* ball = other->getComponentInParent<BallView>();
        if (MainGameView* match = ball ? ball->m_match.get() : nullptr) match->report(rally::BallDown{other});
    }
}
