/*
 * Computes a uniform scale and a centred rectangle, which the two point conversions then use to
 * map between y-down window pixels and y-up frame units.
 */
#include "platform/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace platform {

Letterbox Letterbox::fit(int windowWidth, int windowHeight, float frameWidth, float frameHeight) {
    Letterbox b;
    b.windowWidth = std::max(windowWidth, 0);
    b.windowHeight = std::max(windowHeight, 0);
    if (b.windowWidth == 0 || b.windowHeight == 0 || frameWidth <= 0 || frameHeight <= 0) {
        b.scale = 0;
        return b;
    }
    // The tighter axis wins: a 1600 x 720 window with the default frame gives min(1.25, 1) = 1, so
    // width is 1280 and x is 160.
    b.scale = std::min(b.windowWidth / frameWidth, b.windowHeight / frameHeight);
    b.width = std::clamp(static_cast<int>(std::lround(frameWidth * b.scale)), 1, b.windowWidth);
    b.height = std::clamp(static_cast<int>(std::lround(frameHeight * b.scale)), 1, b.windowHeight);
    b.x = (b.windowWidth - b.width) / 2;
    b.y = (b.windowHeight - b.height) / 2;
    return b;
}

Vec2 Letterbox::windowToCanvas(Vec2 w) const {
    // fit leaves scale at 0 for an empty window, so this answers the reference centre instead of
    // dividing by zero.
    if (scale <= 0) return {kReferenceWidth / 2, kReferenceHeight / 2};
    const float fromBottom = static_cast<float>(windowHeight) - w.y;
    return {(w.x - static_cast<float>(x)) / scale, (fromBottom - static_cast<float>(y)) / scale};
}

Vec2 Letterbox::canvasToWindow(Vec2 c) const {
    const float fromBottom = c.y * scale + static_cast<float>(y);
    return {c.x * scale + static_cast<float>(x), static_cast<float>(windowHeight) - fromBottom};
}

}  // namespace platform
