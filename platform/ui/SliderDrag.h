// Makes a Slider the player's to set: a press or a drag along the slider's own rectangle puts
// its value under the pointer (left edge 0, right edge 1) and calls the handler, which reads
// the value. The object needs a graphic that takes the pointer (the slider's back).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Handler.h"
#include "platform/ui/PointerEvents.h"

namespace platform {

class Slider;

class SliderDrag : public Component, public PointerDownReceiver, public DragReceiver {
public:
    void setOnChanged(Exposed& target, std::string method) { onChanged_ = Handler(target, std::move(method)); }
    template <class T, class C, class R>
    void setOnChanged(T& target, R (C::*method)()) {
        static_assert(std::is_base_of_v<C, T>, "a method of the target");
        setOnChanged(target, exposedName(target, method));
    }
    const Handler& onChanged() const { return onChanged_; }

    void onPointerDown(const PointerEvent& e) override { follow(e); }
    void onBeginDrag(const PointerEvent& e) override { follow(e); }
    void onDrag(const PointerEvent& e) override { follow(e); }
    void onEndDrag(const PointerEvent& e) override { follow(e); }

private:
    void follow(const PointerEvent& e);
    Handler onChanged_;
};

}  // namespace platform
