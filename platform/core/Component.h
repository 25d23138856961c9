// A behaviour attached to a game object. The engine calls the hooks below in the frame order of
// docs/architecture.md; every hook is guarded, so a throw is logged with the class name and the
// frame goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Object.h"

namespace platform {

class GameObject;
class Transform;
class Collider;    // platform/physics
struct Collision;  // platform/physics

/// What a routine asks for after one step.
struct RoutineStep {
    enum class Kind { NextFrame, WaitSeconds, WaitUnscaledSeconds, Done };
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    static RoutineStep nextFrame() { return {}; }
    /// Resume after this much game time (stands still while the time scale is 0).
    static RoutineStep wait(double s) { return {Kind::WaitSeconds, s}; }
    static RoutineStep waitUnscaled(double s) { return {Kind::WaitUnscaledSeconds, s}; }
    static RoutineStep done() { return {Kind::Done, 0}; }
};
/// A resumable routine: called once at start and then whenever its wait is over, until it
/// answers done. It ends early when its host is destroyed or deactivated.
using Routine = std::function<RoutineStep()>;
using RoutineId = std::uint64_t;

class Component : public Object {
public:
    Component() = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    /// Shortcuts to the owning object's component lookups.
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled, on an object that is active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const;

    // Lifecycle hooks.
    /// Once, when the object first becomes active (after the whole prefab or scene is built).
    virtual void awake() {}
    virtual void onEnable() {}
    /// Once, before the first update the component takes part in.
    virtual void start() {}
    // The per-frame hooks. The base versions note that the class has nothing to do there, so the
    // engine stops calling them for this component: an override must not call the base version.
    virtual void fixedUpdate() { idleHooks_ |= kIdleFixedUpdate; }
    virtual void update() { idleHooks_ |= kIdleUpdate; }
    virtual void lateUpdate() { idleHooks_ |= kIdleLateUpdate; }
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Contact hooks, called after each physics step; the arguments live only during the call.
    virtual void onCollisionEnter(const Collision& collision) {}
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}

    // Timers that call an exposed method by name, in game time.
    /// Calls `method` once after `delay` seconds. An unknown name is logged and nothing happens.
    void invoke(std::string_view method, float delay);
    /// Calls `method` after `delay` and then every `rate` seconds until cancelled or destroyed.
    void invokeRepeating(std::string_view method, float delay, float rate);
    void cancelInvoke();
    void cancelInvoke(std::string_view method);
    bool isInvoking() const;
    bool isInvoking(std::string_view method) const;
    // The same with the method itself (its name comes from the class's table, so a misspelling
    // does not compile): invoke(&MainGameView::nextRound, 2.0f).
    template <class C, class R>
    void invoke(R (C::*method)(), float delay) {
        invokeRepeating(method, delay, 0);
    }
    template <class C, class R>
    void invokeRepeating(R (C::*method)(), float delay, float rate) {
        static_assert(std::is_base_of_v<Component, C>, "a method of a component");
        if (std::string name = exposedName(*this, method); !name.empty()) invokeRepeating(name, delay, rate);
    }
    template <class C, class R>
    void cancelInvoke(R (C::*method)()) {
        cancelInvoke(exposedName(*this, method));
    }
    template <class C, class R>
    bool isInvoking(R (C::*method)()) const {
        return isInvoking(exposedName(*this, method));
    }

    // Per-frame routines hosted by this component.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    bool awoken() const { return awoken_; }

    /// Which of fixedUpdate, update and lateUpdate class T has its own version of (one bit each),
    /// known when it is added: the engine only walks the components that have one. An override
    /// this base cannot see (private or protected) counts as one.
    template <class T>
    static constexpr unsigned char ownFrameHooks() {
        unsigned char own = 0;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>; })
            own |= kIdleFixedUpdate;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::update), void (Component::*)()>; })
            own |= kIdleUpdate;
        if constexpr (!requires { requires std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>; })
            own |= kIdleLateUpdate;
        return own;
    }

private:
    friend class Engine;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran and onDisable has not yet
    static constexpr unsigned char kIdleFixedUpdate = 1, kIdleUpdate = 2, kIdleLateUpdate = 4;
    unsigned char idleHooks_ = 0;  // per-frame hooks the class does not override
};

}  // namespace platform
