// A full-screen element that reports every press (the moment a finger lands) to a handler by
// name — the match's "tap anywhere to jump". It draws nothing and covers what lies beneath.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/Handler.h"
#include "platform/ui/PointerEvents.h"

namespace platform {

class TouchArea : public Graphic, public PointerDownReceiver {
public:
    void setOnPress(Exposed& target, std::string method) { onPress_ = Handler(target, std::move(method)); }
    /// The same with the handler itself: setOnPress(match, &MainGameView::onTouchEnter).
    template <class T, class C, class R>
    void setOnPress(T& target, R (C::*method)()) {
        static_assert(std::is_base_of_v<C, T>, "a method of the target");
        setOnPress(target, exposedName(target, method));
    }
    const Handler& onPress() const { return onPress_; }
    /// Presses reported so far.
    int presses() const { return presses_; }

    /// Stretches the element over its parent (adding a UiRect when missing).
    void awake() override;
    void onPointerDown(const PointerEvent& e) override;

private:
    Handler onPress_;
    int presses_ = 0;
};

}  // namespace platform
