#include "platform/ui/Image.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace platform {

void Image::setNativeSize() {
    auto* rect = getComponent<UiRect>();
    if (!sprite_ || !rect) return;
    // Only the part of the size that the anchors do not already give.
    rect->setSize(rect->size() + (sprite_->size() - rect->rectSize()));
}

Rect Image::spriteUv() const {
    if (!sprite_ || !sprite_->texture) return {0, 0, 1, 1};
    const float w = static_cast<float>(sprite_->texture->width());
    const float h = static_cast<float>(sprite_->texture->height());
    return {sprite_->rect.x / w, sprite_->rect.y / h, sprite_->rect.width / w, sprite_->rect.height / h};
}

void Image::draw(DrawList2D& out, const UiPlacement& where) {
    const Color c = drawColor();
    if (c.a <= 0) return;
    const std::shared_ptr<Texture> tex = sprite_ ? sprite_->texture : nullptr;
    const Rect r = where.localRect();
    const Rect uv = spriteUv();
    const float amount = fill_ == FillMethod::None ? 1.0f : amount_;
    if (amount <= 0) return;

    if (fill_ != FillMethod::Radial || amount >= 1) {
        Rect part = r, partUv = uv;
        if (fill_ == FillMethod::Horizontal && amount < 1) {
            part.width = r.width * amount;
            partUv.width = uv.width * amount;
            if (origin_ == FillOrigin::Right) {
                part.x = r.x + r.width - part.width;
                partUv.x = uv.x + uv.width - partUv.width;
            }
        }
        addQuad(out, tex, where.toCanvas, part, partUv, c);
        return;
    }

    // Radial: a fan from the centre, from 12 o'clock clockwise to amount x 360 degrees, measured in
    // the picture's own 0..1 square so a stretched ring still empties evenly.
    auto edgePoint = [](float angle) {  // on the unit square's border, centre (0.5, 0.5)
        const float sx = std::sin(angle), cy = std::cos(angle);
        const float t = 0.5f / std::max(std::fabs(sx), std::fabs(cy));
        return Vec2{0.5f + sx * t, 0.5f + cy * t};
    };
    auto toVertex = [&](Vec2 n) {
        const Vec2 local{r.x + n.x * r.width, r.y + n.y * r.height};
        // v grows downwards in the texture.
        return Vertex2D{where.toCanvas.apply(local), {uv.x + n.x * uv.width, uv.y + (1 - n.y) * uv.height}, c};
    };
    const float end = amount * 2 * kPi;
    const Vertex2D centre = toVertex({0.5f, 0.5f});
    Vertex2D v[3 * 5];
    int count = 0;
    float from = 0;
    // Corners sit at 45, 135, 225 and 315 degrees; split there so each slice is a straight edge.
    for (int k = 0; k < 5 && from < end; ++k) {
        const float to = std::min(end, (k * 2 + 1) * kPi / 4);
        v[count++] = centre;
        v[count++] = toVertex(edgePoint(to));  // clockwise on screen: keep a consistent winding
        v[count++] = toVertex(edgePoint(from));
        from = to;
    }
    out.addTriangles(tex, v, count, clip());
}

}  // namespace platform
