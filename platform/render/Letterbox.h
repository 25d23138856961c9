// Fitting the 1280 x 720 reference frame into a window of any size without stretching: the frame
// is scaled uniformly to the largest size that fits and centred, with bars on the other sides.
#pragma once

#include "platform/core/Math.h"
#include "platform/gfx/DrawList2D.h"

namespace platform {

struct Letterbox {
    int windowWidth = 0;
    int windowHeight = 0;
    /// Window pixels per reference pixel.
    float scale = 1;
    /// Where the frame lands, in window pixels from the lower-left corner (as GL viewports are).
    int x = 0, y = 0, width = 0, height = 0;

    static Letterbox fit(int windowWidth, int windowHeight, float frameWidth = kReferenceWidth,
                         float frameHeight = kReferenceHeight);

    /// A window position (pixels from the top-left, y down, as the window reports pointers) in
    /// reference pixels (origin bottom-left, y up). Points on the bars land outside 0..1280 x 0..720.
    Vec2 windowToCanvas(Vec2 window) const;
    /// The inverse of windowToCanvas.
    Vec2 canvasToWindow(Vec2 canvas) const;
};

}  // namespace platform
