// The engine: owns the objects and scenes, runs the frame, and hosts the other platform services.
//
// One frame, in this order (docs/architecture.md):
//   Input hooks, Ui hooks
//   fixed steps as the accumulated game time asks for (each: fixedUpdate of the components, then
//     PhysicsStep hooks: the physics step and its contact callbacks)
//   update of the components, Update hooks
//   timers, routines, Tweens hooks
//   lateUpdate of the components, LateUpdate hooks
//   Render hooks, EndOfFrame hooks, deferred destroys, a pending scene switch.
// With time scale 0 no fixed step runs and game-time timers, routines and tweens stand still.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"

namespace platform {

namespace detail {
struct EngineRecords;
}

/// Points of the frame where services run hooks, in frame order. BeforeDraw is not a point of
/// the frame: its hooks run whenever a renderer is about to draw a picture (beforeDraw()).
enum class Phase { Input, Ui, PhysicsStep, Update, Tweens, LateUpdate, Render, EndOfFrame, BeforeDraw };
inline constexpr int kPhaseCount = 9;

/// The frame clock. Game time follows the time scale; unscaled time is the device's frame time.
struct Clock {
    static constexpr double kFixedDelta = 0.02;     ///< seconds of game time per fixed step
    static constexpr double kMaxFrameDelta = 0.25;  ///< a longer frame counts as this long
    static constexpr int kMaxStepsPerFrame = 16;    ///< backlog beyond this is dropped

    double time = 0;          ///< game time at the start of this frame's update
    double fixedTime = 0;     ///< game time of the fixed step running (or last run)
    double unscaledTime = 0;  ///< device time since start
    float deltaTime = 0;      ///< game time of this frame
    float unscaledDeltaTime = 0;
    double frameDelta = 0;  ///< this frame's device seconds exactly as the loop gave them
    float smoothDeltaTime = 0;
    float timeScale = 1;
    float speed = 1;  ///< the player's game speed: multiplies the time scale, which stays as set
    int frameCount = 0;
    int stepsThisFrame = 0;
    double accumulator = 0;
    bool inFixedStep = false;
};

class Engine {
public:
    /// Makes this the current engine; only one exists at a time.
    Engine();
    /// Destroys every object (onDisable/onDestroy run) and then the services, newest first.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static Engine* tryCurrent();

    /// Runs one frame that took `unscaledDelta` seconds of device time.
    void frame(double unscaledDelta);
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Random& random() { return Random::shared(); }

    // Hooks other platform services run at fixed points of the frame.
    using HookId = std::uint64_t;
    /// Lower `order` runs first within a phase.
    HookId addHook(Phase phase, std::function<void()> fn, int order = 0);
    void removeHook(HookId id);

    /// A service of type T living as long as the engine; made on first use with T(Engine&) or T().
    template <class T>
    T& service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it != services_.end()) return *static_cast<T*>(it->second.ptr);
        std::shared_ptr<void> holder;
        T* raw;
        if constexpr (std::is_constructible_v<T, Engine&>) {
            auto p = std::make_shared<T>(*this);
            raw = p.get();
            holder = p;
        } else {
            auto p = std::make_shared<T>();
            raw = p.get();
            holder = p;
        }
        services_[std::type_index(typeid(T))] = {raw, serviceOrder_.size()};
        serviceOrder_.push_back(std::move(holder));
        return *raw;
    }
    template <class T>
    T* findService() {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.ptr);
    }

    // Objects.
    GameObject* createObject(std::string name, Transform* parent);
    void destroy(GameObject& object);
    void destroy(Component& component);
    void dontDestroyOnLoad(GameObject& object);
    /// Every live object (roots and children), in creation order.
    std::vector<GameObject*> objects() const;
    /// The first active live object with this name, or nullptr.
    GameObject* find(std::string_view name) const;
    /// Live components whose class name matches (the console's `call Class.method`).
    std::vector<Component*> componentsByClassName(std::string_view className) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_)
            if (c->alive() && (includeInactive || c->gameObject().activeInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c->alive() && (includeInactive || c->gameObject().activeInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }

    // Scenes.
    Scenes& scenes() { return scenes_; }

    // Application facts the game sets.
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    void requestQuit() { quitRequested_ = true; }
    /// Whether this run's frames are drawn for someone to see (a window presents them). While
    /// they are not, work only a picture needs (posing models) waits, and beforeDraw() catches
    /// it up when a picture is taken.
    bool drawsFrames() const { return drawsFrames_; }
    void setDrawsFrames(bool on) { drawsFrames_ = on; }
    /// Runs the BeforeDraw hooks: what a picture shows brought up to date. Renderers call it.
    void beforeDraw() { runHooks(Phase::BeforeDraw); }
    /// True while frame() runs.
    bool inFrame() const { return inFrame_; }
    bool quitRequested() const { return quitRequested_; }

    /// Runs `fn` for the component, logging what it throws with the class name.
    template <class Fn>
    void guarded(Component& c, const char* hook, Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            logFailure(c, hook, e.what());
        } catch (...) {
            logFailure(c, hook, nullptr);
        }
    }

private:
    friend class Component;
    friend class GameObject;
    friend class Scenes;
    friend class BuildScope;

    struct ServiceSlot {
        void* ptr;
        std::size_t order;
    };

    static void logFailure(Component& c, const char* hook, const char* what);
    void runHooks(Phase phase);
    void runPendingStarts();
    /// Calls `hook` on the components of `list` (those whose class has its own version of it).
    void runComponents(std::vector<Component*>& list, void (Component::*hook)(), unsigned char idleBit,
                       const char* name);
    void runTimers();
    void runRoutines();
    void sweep();
    void activateComponent(Component& c);
    void deactivateComponent(Component& c);
    void registerComponent(Component& c, unsigned char ownFrameHooks);
    void markDestroyed(GameObject& object);
    void markDestroyed(Component& component);
    void destroyNow(GameObject& object);
    void cancelOwned(Component& c);

    Clock clock_;
    Scenes scenes_{*this};
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // update order: registration order
    // The components whose class has its own fixedUpdate, update, lateUpdate, in that same order.
    std::vector<Component*> fixedUpdaters_, updaters_, lateUpdaters_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Component>> awakeQueue_;  // deferred by a BuildScope
    int buildDepth_ = 0;
    std::vector<GameObject*> doomedObjects_;
    std::vector<Component*> doomedComponents_;
    std::unique_ptr<detail::EngineRecords> records_;  // timers, routines and hooks (EngineRecords.h)
    std::map<std::type_index, ServiceSlot> services_;
    std::vector<std::shared_ptr<void>> serviceOrder_;
    int targetFrameRate_ = 60;
    bool quitRequested_ = false;
    bool drawsFrames_ = false;
    bool tearingDown_ = false;
    bool inFrame_ = false;
};

/// While one lives, components that become active wait with awake/onEnable until the outermost
/// scope ends, so a scene or prefab builder can wire references first (as a scene file would).
class BuildScope {
public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

/// Game-facing view of the clock. Inside a fixed step, deltaTime() and time() are the step's.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float smoothDeltaTime();
    static float fixedDeltaTime() { return static_cast<float>(Clock::kFixedDelta); }
    static float timeScale();
    static void setTimeScale(float scale);
    /// The player's game speed (0.25..4): game time runs at time scale x speed, and
    /// `timeScale()` keeps answering what the game set (its slow motion, its freezes).
    static float speed();
    static void setSpeed(float speed);
    static double time();
    static double unscaledTime();
    static int frameCount();
    /// How far the last fixed step is behind the frame, 0..1 of a step: for drawing between
    /// the last two physics states.
    static float fixedAlpha();
};

}  // namespace platform
