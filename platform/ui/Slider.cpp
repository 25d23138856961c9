/*
 * Stores a value held to 0..1 and writes it into the fill's anchors; both setters end in apply(),
 * so value and fill may come in either order.
 */
#include "platform/ui/Slider.h"

namespace platform {

void Slider::setValue(float v) {
    value_ = clamp01(v);
    apply();
}

void Slider::setFillRect(UiRect* rect) {
    fill_.reset(rect);
    apply();
}

void Slider::apply() {
    UiRect* f = fill_.get();
    if (!f) return;
    f->setAnchorMin({0, f->anchorMin().y});
    f->setAnchorMax({value_, f->anchorMax().y});
    f->setSize({0, f->size().y});
    f->setAnchoredPosition({0, f->anchoredPosition().y});
}

}  // namespace platform
