// A bar showing a value 0..1: the fill element's right edge follows the value. The slider owns
// the fill's horizontal layout (anchors x from 0 to the value, no extra width, x position 0), so
// the fill stretches with the slider; its vertical layout stays the builder's.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/UiRect.h"

namespace platform {

class Slider : public Component {
public:
    float value() const { return value_; }
    /// Clamped to 0..1; moves the fill at once.
    void setValue(float v);
    /// The element that grows with the value (usually a child image).
    UiRect* fillRect() const { return fill_.get(); }
    void setFillRect(UiRect* rect);

private:
    void apply();
    float value_ = 0;
    Ref<UiRect> fill_;
};

}  // namespace platform
