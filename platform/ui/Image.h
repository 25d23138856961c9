// A picture on the canvas: a sprite (or plain colour without one) tinted by the colour, optionally
// only partly shown — a radial fill for countdown rings (from the top, clockwise) or a horizontal
// fill for bars.
#pragma once

#include <memory>

#include "platform/gfx/Texture.h"
#include "platform/ui/Graphic.h"

namespace platform {

enum class FillMethod { None, Radial, Horizontal };
/// Where a horizontal fill starts.
enum class FillOrigin { Left, Right };

class Image : public Graphic {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    /// Sizes the element's rectangle to the sprite's pixels (nothing without a sprite or a UiRect).
    void setNativeSize();

    FillMethod fillMethod() const { return fill_; }
    void setFillMethod(FillMethod m) { fill_ = m; }
    FillOrigin fillOrigin() const { return origin_; }
    void setFillOrigin(FillOrigin o) { origin_ = o; }
    /// 0..1 of the picture shown (clamped); only with a fill method.
    float fillAmount() const { return amount_; }
    void setFillAmount(float a) { amount_ = clamp01(a); }

    void draw(DrawList2D& out, const UiPlacement& where) override;

private:
    Rect spriteUv() const;

    std::shared_ptr<Sprite> sprite_;
    FillMethod fill_ = FillMethod::None;
    FillOrigin origin_ = FillOrigin::Left;
    float amount_ = 1;
};

}  // namespace platform
