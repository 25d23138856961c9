// A button: calls its handler by name when clicked, tints its graphic while pressed, and turns
// grey and deaf when not interactable.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Handler.h"
#include "platform/ui/PointerEvents.h"

namespace platform {

class Button : public Component, public PointerDownReceiver, public PointerUpReceiver, public PointerClickReceiver {
public:
    /// The click handler: `target.call(method, args)`, e.g. (menuView, "clickStartGame").
    void setOnClick(Exposed& target, std::string method, std::vector<Value> args = {}) {
        onClick_ = Handler(target, std::move(method), std::move(args));
    }
    /// The same with the handler itself: setOnClick(menu, &MainMenuView::clickStartGame).
    template <class T, class C, class R>
    void setOnClick(T& target, R (C::*method)()) {
        static_assert(std::is_base_of_v<C, T>, "a method of the target");
        setOnClick(target, exposedName(target, method));
    }
    /// A handler that takes one argument, given here: setOnClick(missions, &MissionView::clickGet, 3).
    template <class T, class C, class R, class A>
    void setOnClick(T& target, R (C::*method)(A), Value arg) {
        static_assert(std::is_base_of_v<C, T>, "a method of the target");
        setOnClick(target, exposedName(target, MemberKey::of(method)), {std::move(arg)});
    }
    const Handler& onClick() const { return onClick_; }
    /// Extra code-side listeners, called after the handler.
    void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }

    bool interactable() const { return interactable_; }
    void setInteractable(bool on);

    /// The graphic tinted; the Graphic on this object unless set.
    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* g) { target_.reset(g); }

    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool pressed() const { return pressed_; }
    /// What a click does: the handler, then the listeners (only when interactable).
    void click();

    void onEnable() override { refreshTint(); }
    void onDisable() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onPointerClick(const PointerEvent& e) override;

private:
    void refreshTint();

    Handler onClick_;
    std::vector<std::function<void()>> listeners_;
    Ref<Graphic> target_;
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace platform
