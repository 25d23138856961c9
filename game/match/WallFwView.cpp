/*
 * Keeps characters behind the limits of the court in two separate steps. A trigger event goes
 * through crossed, which finds the character's match from the collider and reports the crossing
 * there, changing nothing on the character itself. setFlag then writes the rule's decision into
 * the flag this volume governs, telling player and AI apart by tag.
 */
#include "game/match/WallFwView.h"

#include "game/match/AiView.h"
#include "game/match/MainGameView.h"
#include "game/match/PlayerView.h"
#include "game/shell/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

void WallFwView::setFlag(platform::Collider& other, bool value, bool stopX) {
    platform::GameObject& obj = other.gameObject();
    platform::Rigidbody* body = nullptr;
    if (obj.compareTag(Tags::kPlayer)) {
        auto* p = obj.getComponentInParent<PlayerView>();
        if (!p) return;
        (m_isBack ? p->m_isCanMoveBack : p->m_isCanMove) = value;
        body = p->m_body;
    } else if (obj.compareTag(Tags::kAi)) {
        auto* a = obj.getComponentInParent<AiView>();
        if (!a) return;
        (m_isBack ? a->m_isCanMoveBack : a->m_isCanMove) = value;
        body = a->m_body;
    } else {
        return;
    }
    // Vertical and depth motion survive the stop: (4, -2, 1) becomes (0, -2, 1), so a fall goes
    // on.
    if (stopX && body) {
        platform::Vec3 v = body->velocity();
        body->setVelocity({0, v.y, v.z});
    }
}

void WallFwView::crossed(platform::Collider& other, bool entered) {
    platform::GameObject& obj = other.gameObject();
    MainGameView* match = nullptr;
    if (obj.compareTag(Tags::kPlayer)) {
        if (auto* p = obj.getComponentInParent<PlayerView>()) match = p->m_match.get();
    } else if (obj.compareTag(Tags::kAi)) {
        if (auto* a = obj.getComponentInParent<AiView>()) match = a->m_match.get();
    }
    // Colliders with neither tag, and characters without a match, end here unreported.
    if (match) match->report(rally::LimitCrossed{this, &other, entered});
}

void WallFwView::onTriggerEnter(platform::Collider& other) { crossed(other, true); }

void WallFwView::onTriggerExit(platform::Collider& other) { crossed(other, false); }
