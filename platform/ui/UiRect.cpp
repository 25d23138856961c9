/*
 * Computes where elements sit on the canvas. placeChild() does one step, from a parent's placement
 * to a child's; placementOf() repeats it from the canvas down, and the position queries build on
 * that. Nothing is cached here, so each query walks the parents again and sees the latest anchors
 * and transforms.
 */
#include "platform/ui/UiRect.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiView.h"

namespace platform {

// The determinant is the map's area scale, so a uniform scale of about 1e-6 or less already counts
// as flat.
bool Affine2::inverse(Affine2& out) const {
    const float det = determinant();
    if (std::fabs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

UiPlacement UiRect::frame() { return {Affine2{}, {0, 0}, {kReferenceWidth, kReferenceHeight}}; }

// Without a UiRect the child fills its parent and turns about its centre. Example: in the 1280 x
// 720 frame, anchors (0, 1) to (1, 1), size (0, 44) and pivot (0.5, 1) give a size of 1280 x 44,
// min (-640, -44) and the pivot at (640, 720).
UiPlacement UiRect::placeChild(const UiPlacement& parent, const Transform& child, const UiRect* rect) {
    const Vec2 am = rect ? rect->anchorMin_ : Vec2{0, 0};
    const Vec2 aM = rect ? rect->anchorMax_ : Vec2{1, 1};
    const Vec2 sd = rect ? rect->size_ : Vec2{0, 0};
    const Vec2 pv = rect ? rect->pivot_ : Vec2{0.5f, 0.5f};
    const Vec3 lp = child.localPosition();

    const Vec2 lo{parent.min.x + am.x * parent.size.x, parent.min.y + am.y * parent.size.y};
    const Vec2 hi{parent.min.x + aM.x * parent.size.x, parent.min.y + aM.y * parent.size.y};
    UiPlacement out;
    out.size = {hi.x - lo.x + sd.x, hi.y - lo.y + sd.y};
    out.min = {-pv.x * out.size.x, -pv.y * out.size.y};
    const Vec2 pivotAt{lo.x + (hi.x - lo.x) * pv.x + lp.x, lo.y + (hi.y - lo.y) * pv.y + lp.y};

    // The rectangle's axes after the Transform's rotation (a turn about y foreshortens, as a
    // card flip should) and scale.
    const Vec3 s = child.localScale();
    const Quat q = child.localRotation();
    Affine2 local;
    if (q == Quat::identity()) {
        local = {s.x, 0, 0, s.y, pivotAt.x, pivotAt.y};
    } else {
        // The turned x and y axes become the columns of the map and their z is dropped: 60 degrees
        // about y leaves ex.x at 0.5, half the width.
        const Vec3 ex = q * Vec3{1, 0, 0};
        const Vec3 ey = q * Vec3{0, 1, 0};
        local = {ex.x * s.x, ex.y * s.x, ey.x * s.y, ey.y * s.y, pivotAt.x, pivotAt.y};
    }
    out.toCanvas = parent.toCanvas * local;
    return out;
}

Vec2 UiRect::anchoredPosition() const {
    const Vec3 p = transform().localPosition();
    return {p.x, p.y};
}

// Keeps the local z, which the layout does not use.
void UiRect::setAnchoredPosition(Vec2 p) {
    const Vec3 old = transform().localPosition();
    transform().setLocalPosition({p.x, p.y, old.z});
}

// The pivot can stay as it is: with size 0 the rectangle covers the parent whatever the pivot.
void UiRect::stretch() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    size_ = {0, 0};
    setAnchoredPosition({0, 0});
}

namespace {

// The chain from the canvas (or the tree's root) down to `t`, root first.
std::vector<const Transform*> chainToCanvas(const Transform& t) {
    std::vector<const Transform*> chain;
    for (const Transform* p = &t; p; p = p->parent()) {
        chain.push_back(p);
        if (p->gameObject().getComponent<Canvas>()) break;
    }
    return {chain.rbegin(), chain.rend()};
}

}  // namespace

UiPlacement placementOf(const Transform& t) {
    const auto chain = chainToCanvas(t);
    UiPlacement p = UiRect::frame();
    // Starts at 1 because the chain's first node, the canvas or the root, is the reference frame
    // itself; its own Transform is not applied.
    for (std::size_t i = 1; i < chain.size(); ++i)
        p = UiRect::placeChild(p, *chain[i], chain[i]->gameObject().getComponent<UiRect>());
    return p;
}

UiPlacement UiRect::placement() const { return placementOf(transform()); }

Vec2 UiRect::canvasPosition() const { return placement().toCanvas.apply({0, 0}); }

void UiRect::setCanvasPosition(Vec2 target) {
    const Transform* parent = transform().parent();
    if (!parent) {
        setAnchoredPosition(target);
        return;
    }
    // The pivot moves one for one with the anchored position in the parent's frame.
    const UiPlacement pp = placementOf(*parent);
    Affine2 inv;
    if (!pp.toCanvas.inverse(inv)) return;  // a parent at scale 0 has no point to land on
    // A difference of two points is mapped without the translation. Under a parent scaled by 2, a
    // target 10 to the right moves the anchored position by 5.
    const Vec2 delta = inv.applyVector(target - canvasPosition());
    setAnchoredPosition(anchoredPosition() + delta);
}

void UiRect::setView(std::string name) {
    UiView* view = gameObject().getComponent<UiView>();
    if (!view) view = gameObject().addComponent<UiView>();
    view->setViewName(std::move(name));
}

}  // namespace platform
