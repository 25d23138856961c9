/*
 * Projects the pointer onto the line from the middle of the slider's left edge to the middle of
 * its right edge and stores the fraction as the value. Working on the canvas makes this hold for a
 * scaled or turned slider too.
 */
#include "platform/ui/SliderDrag.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiRect.h"

namespace platform {

void SliderDrag::follow(const PointerEvent& e) {
    Slider* slider = gameObject().getComponent<Slider>();
    if (!slider) return;
    const UiPlacement where = placementOf(transform());
    const Rect r = where.localRect();
    const Vec2 left = where.canvasPoint({r.x, r.y + r.height / 2});
    const Vec2 right = where.canvasPoint({r.x + r.width, r.y + r.height / 2});
    const Vec2 along = right - left;
    const float length2 = along.x * along.x + along.y * along.y;
    // A rectangle with no width on the canvas gives no direction to measure along.
    if (length2 <= 0) return;
    const Vec2 d = e.position - left;
    const float v = (d.x * along.x + d.y * along.y) / length2;
    // Compared after clamping, so a drag on past the end (v 1.3 while the value is 1) does not
    // call the handler again.
    if (clamp01(v) == slider->value()) return;
    slider->setValue(v);
    onChanged_.call();
}

}  // namespace platform
