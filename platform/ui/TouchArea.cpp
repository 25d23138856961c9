/*
 * Fills the parent on awake, then counts each press and passes it to the handler.
 */
#include "platform/ui/TouchArea.h"

#include "platform/core/GameObject.h"

namespace platform {

void TouchArea::awake() {
    UiRect* rect = getComponent<UiRect>();
    if (!rect) rect = gameObject().addComponent<UiRect>();
    rect->stretch();
}

void TouchArea::onPointerDown(const PointerEvent&) {
    // Counted before the call, so a handler reading presses() finds this press included.
    ++presses_;
    onPress_.call();
}

}  // namespace platform
