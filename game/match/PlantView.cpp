#include "game/match/PlantView.h"

#include "game/match/AiView.h"
#include "game/match/MainGameView.h"
#include "game/match/PlayerView.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

void PlantView::onCollisionEnter(const platform::Collision& collision) {
    platform::GameObject* other = collision.gameObject;
    if (!other) return;
    if (other->compareTag("Player")) {
        if (auto* p = other->getComponentInParent<PlayerView>()) {
            p->m_isJump = false;
            p->DoDown();
        }
    } else if (other->compareTag("Ai")) {
        if (auto* a = other->getComponentInParent<AiView>()) a->m_isJump = false;
    } else if (other->compareTag("ball")) {
        // Retagged so no later contact treats it as the ball in play.
        other->setTag("trap");
        if (MainGameView* view = MainGameView::get()) view->downBall(&other->transform());
    }
}
