#include "platform/ui/Canvas.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"

namespace platform {

void Canvas::onEnable() { gameObject().engine().service<UiSystem>().addCanvas(this); }

void Canvas::onDisable() {
    nodes_.clear();
    graphics_.clear();
    if (auto* ui = gameObject().engine().findService<UiSystem>()) ui->removeCanvas(this);
}

void Canvas::refresh() {
    nodes_.clear();
    graphics_.clear();
    if (!isActiveAndEnabled()) return;
    visit(gameObject(), UiRect::frame());
}

void Canvas::visit(GameObject& object, const UiPlacement& where) {
    Node node;
    node.object = &object;
    node.where = where;
    node.firstGraphic = static_cast<int>(graphics_.size());
    for (const auto& c : object.components()) {
        if (!c->alive() || !c->enabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get())) {
            graphics_.push_back(g);
            if (!node.raycaster && g->raycastTarget()) node.raycaster = g;
        }
    }
    node.endGraphic = static_cast<int>(graphics_.size());
    nodes_.push_back(node);
    for (Transform* child : object.transform().children()) {
        GameObject& o = child->gameObject();
        if (!o.alive() || !o.activeInHierarchy()) continue;
        if (o.getComponent<Canvas>()) continue;  // a canvas of its own draws itself
        visit(o, UiRect::placeChild(where, *child, o.getComponent<UiRect>()));
    }
}

GameObject* Canvas::raycast(Vec2 p) const {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
        if (it->raycaster && it->object->alive() && it->object->activeInHierarchy() &&
            it->raycaster->isActiveAndEnabled() && it->raycaster->hitTest(it->where, p)) return it->object;
    return nullptr;
}

void Canvas::draw(DrawList2D& out) const {
    for (const Node& n : nodes_)
        for (int i = n.firstGraphic; i < n.endGraphic; ++i) graphics_[static_cast<std::size_t>(i)]->draw(out, n.where);
}

}  // namespace platform
