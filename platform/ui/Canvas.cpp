/*
 * Flattens a tree of game objects into two lists: nodes in depth-first order, and the graphics
 * found on them, which each node refers to by a half-open index range. refresh() rebuilds both
 * lists. draw() reads them forwards, so later nodes cover earlier ones, and raycast() reads the
 * nodes backwards, so the covering one is tried first. Both readers see the layout of the last
 * refresh(), not later changes to the tree.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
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
    // The lists are already empty here, so a disabled canvas draws nothing and takes no hits.
    if (!isActiveAndEnabled()) return;
    visit(gameObject(), nullptr, {0, 0, kReferenceWidth, kReferenceHeight});
}

namespace {

// The upright canvas bounds of a placed rectangle, cut to `clip`.
Rect clipTo(const UiPlacement& where, const Rect& clip) {
    const Rect r = where.localRect();
    const Vec2 corners[4] = {where.canvasPoint({r.x, r.y}), where.canvasPoint({r.x + r.width, r.y}),
                             where.canvasPoint({r.x, r.y + r.height}),
                             where.canvasPoint({r.x + r.width, r.y + r.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    // A turned rectangle can have any corner outermost, so all four are compared.
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    x0 = std::max(x0, clip.x);
    y0 = std::max(y0, clip.y);
    x1 = std::min(x1, clip.x + clip.width);
    y1 = std::min(y1, clip.y + clip.height);
    // With no overlap the subtraction goes negative: bounds 150..200 against a clip of 0..100 give
    // x0 = 150, x1 = 100, and the width becomes 0 instead of -50.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

void Canvas::visit(GameObject& object, const UiPlacement* parent, Rect clip) {
    // One pass over the components finds everything this node needs.
    const UiRect* rect = nullptr;
    bool masked = false;
    Node node;
    node.object = &object;
    node.firstGraphic = static_cast<int>(graphics_.size());
    for (const auto& c : object.components()) {
        if (!c->alive()) continue;
        Component* comp = c.get();
        // Returning here skips the children too, and the resize drops graphics already gathered
        // from this object. The test comes before the enabled check, so a disabled nested canvas
        // also keeps its subtree out.
        if (parent && dynamic_cast<Canvas*>(comp)) {  // a canvas of its own draws itself
            graphics_.resize(static_cast<std::size_t>(node.firstGraphic));
            return;
        }
        // Taken even when disabled, so switching a UiRect off does not move the element; the first
        // one wins.
        if (auto* r = dynamic_cast<UiRect*>(comp)) {
            if (!rect) rect = r;
        } else if (!comp->enabled()) {
            continue;
        } else if (auto* g = dynamic_cast<Graphic*>(comp)) {
            graphics_.push_back(g);
            if (!node.raycaster && g->raycastTarget()) node.raycaster = g;
        } else if (dynamic_cast<RectMask*>(comp)) {
            masked = true;
        }
    }
    node.where = parent ? UiRect::placeChild(*parent, object.transform(), rect) : UiRect::frame();
    // The mask also cuts its own object's graphics. `clip` is a by-value parameter, so siblings
    // keep the wider one.
    if (masked) clip = clipTo(node.where, clip);
    node.clip = clip;
    node.endGraphic = static_cast<int>(graphics_.size());
    for (int i = node.firstGraphic; i < node.endGraphic; ++i) graphics_[static_cast<std::size_t>(i)]->setClip(clip);
    nodes_.push_back(node);
    for (Transform* child : object.transform().children()) {
        GameObject& o = child->gameObject();
        if (!o.alive() || !o.activeInHierarchy()) continue;
        // Passes the local node's placement, not the copy in nodes_, whose storage may move as the
        // children are appended.
        visit(o, &node.where, clip);
    }
}

GameObject* Canvas::raycast(Vec2 p) const {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
        if (it->raycaster && it->clip.contains(p) && it->object->alive() && it->object->activeInHierarchy() &&
            it->raycaster->isActiveAndEnabled() && it->raycaster->hitTest(it->where, p))
            return it->object;
    return nullptr;
}

void Canvas::draw(DrawList2D& out) const {
    for (const Node& n : nodes_)
        for (int i = n.firstGraphic; i < n.endGraphic; ++i) graphics_[static_cast<std::size_t>(i)]->draw(out, n.where);
}

}  // namespace platform
