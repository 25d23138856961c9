/*
 * Keeps the interactable and pressed flags and derives the graphic's tint from them, with disabled
 * taking precedence over pressed. Pointer events and state changes go through refreshTint.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"

namespace platform {

Graphic* Button::targetGraphic() const {
    if (Graphic* g = target_.get()) return g;
    return getComponent<Graphic>();
}

void Button::setInteractable(bool on) {
    interactable_ = on;
    if (!on) pressed_ = false;
    refreshTint();
}

void Button::refreshTint() {
    Graphic* g = targetGraphic();
    if (!g) return;
    g->setTint(!interactable_ ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Button::onDisable() {
    pressed_ = false;
    refreshTint();
}

void Button::click() {
    if (!interactable_ || !isActiveAndEnabled()) return;
    onClick_.call();
    // Loops over a copy, so a listener may add another without invalidating the iteration; the new
    // one is first called on the next click.
    for (auto& fn : std::vector(listeners_)) fn();
}

void Button::onPointerDown(const PointerEvent&) {
    if (!interactable_) return;
    pressed_ = true;
    refreshTint();
}

void Button::onPointerUp(const PointerEvent&) {
    pressed_ = false;
    refreshTint();
}

void Button::onPointerClick(const PointerEvent&) { click(); }

}  // namespace platform
