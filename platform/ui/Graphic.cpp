/*
 * Carries points between a graphic's local rectangle and the canvas: hit tests go back through the
 * inverse transform, quads go forward through it.
 */
#include "platform/ui/Graphic.h"

namespace platform {

bool Graphic::hitTest(const UiPlacement& where, Vec2 p) const {
    Affine2 inv;
    if (!where.toCanvas.inverse(inv)) return false;  // squashed to nothing (scale 0)
    return where.localRect().contains(inv.apply(p));
}

void Graphic::addQuad(DrawList2D& out, const std::shared_ptr<Texture>& texture, const Affine2& m, Rect r, Rect uv,
                      Color c) const {
    const Vec2 p00 = m.apply({r.x, r.y});
    const Vec2 p10 = m.apply({r.x + r.width, r.y});
    const Vec2 p11 = m.apply({r.x + r.width, r.y + r.height});
    const Vec2 p01 = m.apply({r.x, r.y + r.height});
    // Local y grows upwards but v grows downwards, so the corners at r.y get vBottom: with uv {0,
    // 0, 1, 1} they get v = 1.
    const float u0 = uv.x, u1 = uv.x + uv.width, vTop = uv.y, vBottom = uv.y + uv.height;
    const Vertex2D v[6] = {
        {p00, {u0, vBottom}, c}, {p10, {u1, vBottom}, c}, {p11, {u1, vTop}, c},
        {p00, {u0, vBottom}, c}, {p11, {u1, vTop}, c},    {p01, {u0, vTop}, c},
    };
    out.addTriangles(texture, v, 6, clip_);
}

}  // namespace platform
