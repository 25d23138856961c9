// Base of everything on the canvas that draws or takes the pointer: a colour with alpha, a tint
// a button lays over it (pressed, disabled), and whether it takes pointer input.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/gfx/DrawList2D.h"
#include "platform/ui/UiRect.h"

namespace platform {

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    float alpha() const { return color_.a; }
    void setAlpha(float a) { color_.a = a; }

    /// Whether the element takes the pointer (and hides what lies beneath it from the pointer).
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    /// A multiplier over the colour, owned by the button that drives this graphic.
    Color tint() const { return tint_; }
    void setTint(Color c) { tint_ = c; }
    /// Colour times tint: what is drawn.
    Color drawColor() const { return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a}; }

    /// Where drawing is cut off, in reference pixels (the canvas sets it from masks above).
    const Rect& clip() const { return clip_; }
    void setClip(const Rect& r) { clip_ = r; }

    /// Appends this graphic's triangles, placed by `where`, cut to clip(). Nothing by default.
    virtual void draw(DrawList2D& out, const UiPlacement& where) {}
    /// Whether a canvas point falls on the graphic; the rectangle by default.
    virtual bool hitTest(const UiPlacement& where, Vec2 canvasPoint) const;

protected:
    /// Two triangles over the local rectangle `r` (uv rectangle `uv`, v0 at the top).
    void addQuad(DrawList2D& out, const std::shared_ptr<Texture>& texture, const Affine2& m, Rect r, Rect uv,
                 Color c) const;

private:
    Color color_ = Color::white();
    Color tint_ = Color::white();
    bool raycastTarget_ = true;
    Rect clip_{0, 0, kReferenceWidth, kReferenceHeight};
};

}  // namespace platform
