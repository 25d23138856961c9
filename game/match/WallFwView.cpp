#include "game/match/WallFwView.h"

#include "game/match/AiView.h"
#include "game/match/PlayerView.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

void WallFwView::setFlag(platform::Collider& other, bool value, bool stopX) {
    platform::GameObject& obj = other.gameObject();
    platform::Rigidbody* body = nullptr;
    if (obj.compareTag("Player")) {
        auto* p = obj.getComponentInParent<PlayerView>();
        if (!p) return;
        (m_isBack ? p->m_isCanMoveBack : p->m_isCanMove) = value;
        body = p->m_body;
    } else if (obj.compareTag("Ai")) {
        auto* a = obj.getComponentInParent<AiView>();
        if (!a) return;
        (m_isBack ? a->m_isCanMoveBack : a->m_isCanMove) = value;
        body = a->m_body;
    } else {
        return;
    }
    if (stopX && body) {
        platform::Vec3 v = body->velocity();
        body->setVelocity({0, v.y, v.z});
    }
}

void WallFwView::onTriggerEnter(platform::Collider& other) { setFlag(other, false, true); }

void WallFwView::onTriggerExit(platform::Collider& other) { setFlag(other, true, false); }
