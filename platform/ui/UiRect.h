// Rectangles of the UI: where an element sits inside its parent's rectangle on the canvas.
//
// The canvas is the 1280 x 720 reference frame (origin bottom-left, y up); everything here is in
// reference pixels. An element's rectangle is anchored to its parent's: anchorMin/anchorMax are
// 0..1 of the parent rectangle, and the rectangle's size is (anchorMax - anchorMin) x the parent's
// size plus `size` (so with both anchors at one point `size` is simply the size, and with anchors
// 0..1 a size of 0 fills the parent). The pivot (0..1 of the own rectangle) is placed at the
// anchor reference point plus the object's Transform local position (x, y): the anchored position
// IS the Transform's local position, and the Transform's scale and rotation turn the rectangle
// about its pivot. So the generic transform tweens (local moves, scales, rotations) move UI.
//
// A game object under a canvas with no UiRect fills its parent (anchors 0..1, size 0).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/gfx/Texture.h"

namespace platform {

class Transform;

/// 2D affine map: p' = (a x + c y + tx, b x + d y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    constexpr Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr float determinant() const { return a * d - b * c; }
    /// False (and `out` untouched) when the map squashes everything onto a line (scale 0).
    bool inverse(Affine2& out) const;
};

/// Where a node's rectangle ended up: its own frame (pivot at 0, 0) and the map to the canvas.
struct UiPlacement {
    Affine2 toCanvas;
    Vec2 min;  ///< lower-left corner in the own frame (= -pivot x size)
    Vec2 size;
    Rect localRect() const { return {min.x, min.y, size.x, size.y}; }
    Vec2 canvasPoint(Vec2 local) const { return toCanvas.apply(local); }
    /// The rectangle's centre on the canvas.
    Vec2 canvasCenter() const { return toCanvas.apply(min + size * 0.5f); }
};

/// Where any object under a canvas is placed now (with or without a UiRect of its own).
UiPlacement placementOf(const Transform& t);

class UiRect : public Component {
public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    void setAnchors(Vec2 min, Vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    void setAnchorMin(Vec2 v) { anchorMin_ = v; }
    void setAnchorMax(Vec2 v) { anchorMax_ = v; }
    /// Added to the anchored share of the parent's size (see the top of this file).
    Vec2 size() const { return size_; }
    void setSize(Vec2 s) { size_ = s; }
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 p) { pivot_ = p; }

    /// The Transform's local x, y.
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);
    /// Anchors 0..1, size 0, position 0: fill the parent.
    void stretch();

    /// Where the rectangle is now, walking up to the canvas (or the reference frame at the top).
    UiPlacement placement() const;
    /// The pivot on the canvas, in reference pixels.
    Vec2 canvasPosition() const;
    /// Moves the element (its anchored position) so its pivot lands on this canvas point.
    void setCanvasPosition(Vec2 p);
    /// The rectangle's size after anchoring (before scale).
    Vec2 rectSize() const { return placement().size; }

    /// Marks this object as the root of a named screen (what the console's `dump screen` lists).
    void setView(std::string name);

    /// Rect placement of a child inside a parent's placement, from the child's Transform and (when
    /// present) UiRect. Shared by the canvas's per-frame pass and the queries above.
    static UiPlacement placeChild(const UiPlacement& parent, const Transform& child, const UiRect* rect);
    /// The reference frame itself: lower-left corner at 0, 0.
    static UiPlacement frame();

private:
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 size_{100, 100};
    Vec2 pivot_{0.5f, 0.5f};
};

}  // namespace platform
