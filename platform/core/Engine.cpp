/*
 * Drives the program one frame at a time and owns its game objects, timers, routines, phase hooks
 * and services. A frame advances the clock, runs input and UI hooks, then fixed steps, updates,
 * timers, routines, late updates and render hooks, and ends by freeing what was destroyed.
 * Destruction has two stages: marking takes effect at once, and a later sweep runs the closing
 * hooks and frees the memory. Called code may add or remove timers, routines and hooks, so
 * additions are held back or picked up separately, and removals are marked first and erased after
 * the walk.
 */
#include "platform/core/Engine.h"

#include <queue>
#include <tuple>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/core/EngineRecords.h"
#include "platform/core/Log.h"

namespace platform {
namespace {
// Set by the constructor and cleared at the very end of the destructor, so closing hooks and
// services can still reach the engine while it is torn down.
Engine* g_current = nullptr;
// A timer that keeps rescheduling itself for "now" must not hang the frame.
constexpr int kMaxTimerCallsPerFrame = 100000;
}  // namespace

Engine::Engine() : records_(std::make_unique<detail::EngineRecords>()) {
    if (g_current) {
        std::fprintf(stderr, "only one platform::Engine may exist at a time\n");
        std::abort();
    }
    g_current = this;
}

Engine::~Engine() {
    tearingDown_ = true;
    // Marking a root marks its whole subtree, so children are passed over here. The sweep that
    // follows runs the closing hooks while services and phase hooks still exist.
    for (auto& go : objects_)
        if (go->alive() && !go->transform().parent()) markDestroyed(*go);
    sweep();
    records_->timers.clear();
    records_->routines.clear();
    // Services go newest first; they may still remove their hooks.
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
    services_.clear();
    for (auto& phase : records_->phases) phase = {};
    g_current = nullptr;
}

Engine& Engine::current() {
    if (!g_current) {
        std::fprintf(stderr, "no platform::Engine exists\n");
        std::abort();
    }
    return *g_current;
}

Engine* Engine::tryCurrent() { return g_current; }

// A null `what` stands for a thrown value that carries no message.
void Engine::logFailure(Component& c, const char* hook, const char* what) {
    if (what) Log::error(strCat(c.className(), ".", hook, " failed: ", what));
    else Log::error(strCat(c.className(), ".", hook, " failed with an unknown exception"));
}

// ---- frame -------------------------------------------------------------------------------

void Engine::frame(double unscaledDelta) {
    inFrame_ = true;
    Clock& c = clock_;
    if (unscaledDelta < 0) unscaledDelta = 0;
    ++c.frameCount;
    c.unscaledDeltaTime = static_cast<float>(unscaledDelta);
    c.frameDelta = unscaledDelta;
    c.unscaledTime += unscaledDelta;
    // A long stall is cut to kMaxFrameDelta before scaling, so game time cannot leap ahead, while
    // unscaledTime above takes the full delta.
    const double gameDelta = std::min(unscaledDelta, Clock::kMaxFrameDelta) * c.timeScale * c.speed;
    c.deltaTime = static_cast<float>(gameDelta);
    c.time += gameDelta;
    // The first frame seeds the average. After that the old value weighs 80%: a smooth 0.010 and a
    // new 0.020 give 0.012.
    c.smoothDeltaTime = c.frameCount == 1 ? c.deltaTime : c.smoothDeltaTime * 0.8f + c.deltaTime * 0.2f;

    runHooks(Phase::Input);
    runHooks(Phase::Ui);

    // Game time is saved up and spent in whole fixed steps. If a step were 0.02 s, a saved 0.05 s
    // would pay for two steps and leave 0.01 s for the next frame.
    c.accumulator += gameDelta;
    c.stepsThisFrame = 0;
    // Repeated subtraction can leave the sum a hair under one step; the 1e-9 allowance keeps that
    // step in this frame.
    while (c.accumulator + 1e-9 >= Clock::kFixedDelta && c.stepsThisFrame < Clock::kMaxStepsPerFrame) {
        // While this is set, Time::deltaTime and Time::time answer with fixed-step values, so code
        // called from a step sees the step's clock.
        c.inFixedStep = true;
        c.fixedTime += Clock::kFixedDelta;
        // Repeated before each step, so a component activated during one step can have its start()
        // before the next fixedUpdate.
        runPendingStarts();
        runComponents(fixedUpdaters_, &Component::fixedUpdate, Component::kIdleFixedUpdate, "fixedUpdate");
        runHooks(Phase::PhysicsStep);
        c.inFixedStep = false;
        c.accumulator -= Clock::kFixedDelta;
        ++c.stepsThisFrame;
    }
    // This holds only when the loop stopped at the step limit. Without the reset a slow frame
    // would push its backlog into later frames and slow them as well.
    if (c.accumulator >= Clock::kFixedDelta) c.accumulator = 0;  // give up a backlog we cannot run

    // Needed again here because a short frame may run no fixed step, and the last step may have
    // queued more components.
    runPendingStarts();
    runComponents(updaters_, &Component::update, Component::kIdleUpdate, "update");
    runHooks(Phase::Update);
    // Timers come after the updates, so an invoke with zero delay made in update() fires in the
    // same frame.
    runTimers();
    runRoutines();
    runHooks(Phase::Tweens);
    runComponents(lateUpdaters_, &Component::lateUpdate, Component::kIdleLateUpdate, "lateUpdate");
    runHooks(Phase::LateUpdate);
    runHooks(Phase::Render);
    runHooks(Phase::EndOfFrame);
    // The first sweep frees what the frame destroyed before pending scene work begins; the second
    // frees what that work destroyed.
    sweep();
    scenes_.processPending();
    sweep();
    inFrame_ = false;
}

void Engine::runComponents(std::vector<Component*>& list, void (Component::*hook)(), unsigned char idleBit,
                           const char* name) {
    const std::size_t n = list.size();  // components added now wait for the next frame
    bool idle = false;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // The bit is set at registration for hooks the class lacks, or by the base version when it
        // is called.
        if (c->idleHooks_ & idleBit) {
            idle = true;
            continue;
        }
        // A component whose start() has not run yet is passed over, which keeps start() ahead of
        // its first update.
        if (!c->started_ || !c->enabled_ || !c->alive() || !c->gameObject_->activeInHierarchy_) continue;
        try {
            (c->*hook)();
        } catch (const std::exception& e) {
            Log::error(strCat(c->className(), ".", name, " failed: ", e.what()));
        } catch (...) {
            Log::error(strCat(c->className(), ".", name, " failed with an unknown exception"));
        }
        // The call just made may have reached the base version, which sets the bit; the component
        // then leaves after the loop, when indices no longer matter.
        idle = idle || (c->idleHooks_ & idleBit);
    }
    // A class whose override turned out to be the base version leaves the list.
    if (idle) std::erase_if(list, [idleBit](Component* c) { return c->idleHooks_ & idleBit; });
}

void Engine::runPendingStarts() {
    if (startQueue_.empty()) return;
    // The queue is taken out first, so components activated by a start() go into a fresh queue
    // that waits for the next call.
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& ref : queue) {
        Component* c = ref.get();
        // The same component can be queued twice, by registerComponent and by activateComponent;
        // started_ lets the second entry fall through.
        if (!c || c->started_) continue;
        if (!c->isActiveAndEnabled()) continue;  // queued again when it is enabled
        // Set before the call, so a start() that throws is not tried again and the component still
        // gets its updates.
        c->started_ = true;
        guarded(*c, "start", [c] { c->start(); });
    }
}

// ---- hooks -------------------------------------------------------------------------------

Engine::HookId Engine::addHook(Phase phase, std::function<void()> fn, int order) {
    // The list is kept sorted by `order`. upper_bound puts a new hook behind those of equal order:
    // adding a 0 to 0, 10 gives old 0, new 0, 10.
    detail::PhaseHooks& ph = records_->phases[static_cast<int>(phase)];
    auto hook = std::make_unique<detail::Hook>(detail::Hook{++records_->hookSeq, order, std::move(fn)});
    // Inserting now would shift entries under the index loop in runHooks, so the hook is parked
    // until the phase finishes.
    if (ph.running) {
        ph.added.push_back(std::move(hook));
    } else {
        auto at = std::upper_bound(ph.list.begin(), ph.list.end(), order,
                                   [](int o, const std::unique_ptr<detail::Hook>& h) { return o < h->order; });
        ph.list.insert(at, std::move(hook));
    }
    return records_->hookSeq;
}

// Marks the hook and keeps its function object, so a hook can remove itself while it is running.
// The entry is dropped when the phase next finishes a run; an unknown id does nothing.
void Engine::removeHook(HookId id) {
    for (detail::PhaseHooks& ph : records_->phases) {
        for (auto* list : {&ph.list, &ph.added})
            for (auto& h : *list)
                if (h->id == id) {
                    h->removed = true;
                    ph.dirty = true;
                    return;
                }
    }
}

void Engine::runHooks(Phase phase) {
    detail::PhaseHooks& ph = records_->phases[static_cast<int>(phase)];
    // Hooks added while the phase runs wait for its next run; removed ones are only marked.
    ++ph.running;
    const std::size_t n = ph.list.size();
    for (std::size_t i = 0; i < n; ++i) {
        detail::Hook& h = *ph.list[i];
        if (h.removed) continue;
        try {
            h.fn();
        } catch (const std::exception& e) {
            Log::error(strCat("engine hook failed: ", e.what()));
        }
    }
    if (--ph.running > 0) return;
    if (ph.dirty) {
        std::erase_if(ph.list, [](const std::unique_ptr<detail::Hook>& h) { return h->removed; });
        ph.dirty = false;
    }
    for (auto& hook : ph.added) {
        // A hook added and removed during the same run is not merged; the clear below discards it.
        if (hook->removed) continue;
        auto at = std::upper_bound(ph.list.begin(), ph.list.end(), hook->order,
                                   [](int o, const std::unique_ptr<detail::Hook>& h) { return o < h->order; });
        ph.list.insert(at, std::move(hook));
    }
    ph.added.clear();
}

// ---- timers and routines -----------------------------------------------------------------

void Engine::runTimers() {
    const double now = clock_.time;
    // Due timers in call order (earliest first, then the order they were made), so a frame with
    // many due timers costs n log n rather than a scan per call.
    using Due = std::tuple<double, std::uint64_t, std::size_t>;  // due, seq, index
    std::priority_queue<Due, std::vector<Due>, std::greater<>> due;
    // Queues a timer if it is due now. The queue holds indices, so the vector may grow meanwhile
    // but must not lose entries until the loop is over.
    auto consider = [&](std::size_t i) {
        const detail::Timer& t = records_->timers[i];
        if (!t.cancelled && t.due <= now + 1e-9) due.emplace(t.due, t.seq, i);
    };
    for (std::size_t i = 0; i < records_->timers.size(); ++i) consider(i);
    std::size_t known = records_->timers.size();
    for (int calls = 0; calls < kMaxTimerCallsPerFrame && !due.empty(); ++calls) {
        auto [when, seq, index] = due.top();
        due.pop();
        detail::Timer& next = records_->timers[index];
        // The queued tuple is a snapshot, so an earlier call may have cancelled the timer since.
        // Such entries do not count towards the call limit.
        if (next.cancelled || next.seq != seq || next.due != when) {  // cancelled or moved since queued
            --calls;
            continue;
        }
        Component* owner = next.owner.get();
        // Copied because the call can grow the timer vector and invalidate `next`.
        const std::string method = next.method;
        if (!owner) {
            next.cancelled = true;
            continue;
        }
        // Stepping from the due time instead of from now avoids drift: due 1.0 with rate 0.5 at
        // time 2.1 runs for 1.0, 1.5 and 2.0, then waits for 2.5. This is done before the call so
        // that a cancel made by the method itself sticks.
        if (next.rate > 0) next.due += next.rate;
        else next.cancelled = true;
        consider(index);  // a repeating timer may be due again within this frame
        // `next` may be invalidated by the call (it can schedule more timers).
        guarded(*owner, method.c_str(), [&] {
            CallResult r = owner->call(method);
            if (!r.ok)
                Log::error(strCat("Trying to Invoke method: ", owner->className(), ".", method,
                                  " couldn't be called: ", r.error));
        });
        // Picks up timers appended by the call; one with no delay still runs in this frame.
        for (; known < records_->timers.size(); ++known) consider(known);
    }
    records_->timers.erase(std::remove_if(records_->timers.begin(), records_->timers.end(),
                                          [](const detail::Timer& t) { return t.cancelled; }),
                           records_->timers.end());
}

void Engine::runRoutines() {
    // Routines started during this pass lie beyond `n`. They had their first step in startRoutine
    // and wait for the next frame.
    const std::size_t n = records_->routines.size();
    for (std::size_t i = 0; i < n; ++i) {
        detail::RoutineSlot& slot = records_->routines[i];
        if (slot.stopped) continue;
        Component* host = slot.host.get();
        // Deactivating the object ends the routine for good. The component's own enabled flag is
        // not checked, so disabling just the component leaves its routines running.
        if (!host || !host->gameObject_->activeInHierarchy_) {
            slot.stopped = true;
            continue;
        }
        if (slot.lastRunFrame == clock_.frameCount) continue;
        // A routine that asked for the next frame passes both wait checks and runs at once.
        if (slot.waitKind == RoutineStep::Kind::WaitSeconds && clock_.time + 1e-9 < slot.resumeAt) continue;
        if (slot.waitKind == RoutineStep::Kind::WaitUnscaledSeconds && clock_.unscaledTime + 1e-9 < slot.resumeAt)
            continue;
        slot.lastRunFrame = clock_.frameCount;
        Routine fn = slot.fn;  // the routine may start others, which can move the slots
        // Done is the default, so a routine that throws ends instead of being retried each frame.
        RoutineStep step = RoutineStep::done();
        guarded(*host, "routine", [&] { step = fn(); });
        // Looked up again by index because the step may have moved the vector. The step may also
        // have stopped its own routine, and that mark must win over a new wait.
        detail::RoutineSlot& again = records_->routines[i];
        if (again.stopped) continue;
        again.waitKind = step.kind;
        if (step.kind == RoutineStep::Kind::Done) again.stopped = true;
        else if (step.kind == RoutineStep::Kind::WaitSeconds) again.resumeAt = clock_.time + step.seconds;
        else if (step.kind == RoutineStep::Kind::WaitUnscaledSeconds)
            again.resumeAt = clock_.unscaledTime + step.seconds;
    }
    records_->routines.erase(std::remove_if(records_->routines.begin(), records_->routines.end(),
                                            [](const detail::RoutineSlot& r) { return r.stopped; }),
                             records_->routines.end());
}

// Marks without erasing, since this can be reached from a timer or routine that is running.
void Engine::cancelOwned(Component& c) {
    for (auto& t : records_->timers)
        if (t.ownerRaw == &c) t.cancelled = true;
    for (auto& r : records_->routines)
        if (r.hostRaw == &c) r.stopped = true;
}

// ---- objects -----------------------------------------------------------------------------

GameObject* Engine::createObject(std::string name, Transform* parent) {
    // The engine owns the object; the returned pointer is borrowed and holds until a sweep frees
    // the object.
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    GameObject* go = objects_.back().get();
    go->scene_ = &scenes_.active();
    if (parent) go->transform().setParent(parent, false);
    return go;
}

void Engine::registerComponent(Component& c, unsigned char ownFrameHooks) {
    components_.push_back(&c);
    // The idle bits are the inverse of the owned ones: a class with only update() has 2, so ~2 & 7
    // gives 5, and it joins updaters_ alone.
    c.idleHooks_ = static_cast<unsigned char>(~ownFrameHooks & 7u);
    if (ownFrameHooks & Component::kIdleFixedUpdate) fixedUpdaters_.push_back(&c);
    if (ownFrameHooks & Component::kIdleUpdate) updaters_.push_back(&c);
    if (ownFrameHooks & Component::kIdleLateUpdate) lateUpdaters_.push_back(&c);
    startQueue_.emplace_back(&c);
}

void Engine::activateComponent(Component& c) {
    // While a BuildScope is open, activation is put off so that awake() sees the finished
    // hierarchy.
    if (buildDepth_ > 0) {
        awakeQueue_.emplace_back(&c);
        return;
    }
    if (!c.alive() || !c.gameObject_->activeInHierarchy_) return;
    if (!c.awoken_) {
        // Set before the call, so an awake() that leads back here does not run twice. A disabled
        // component on an active object is awoken too.
        c.awoken_ = true;
        guarded(c, "awake", [&c] { c.awake(); });
    }
    // Checked afresh because awake() may have destroyed, disabled or deactivated the component.
    // enabledCalled_ pairs onEnable with onDisable.
    if (c.alive() && c.enabled_ && !c.enabledCalled_ && c.gameObject_->activeInHierarchy_) {
        c.enabledCalled_ = true;
        guarded(c, "onEnable", [&c] { c.onEnable(); });
        // Inactive components leave the start queue; they come back when they are enabled.
        if (!c.started_) startQueue_.emplace_back(&c);
    }
}

void Engine::deactivateComponent(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    guarded(c, "onDisable", [&c] { c.onDisable(); });
}

void Engine::destroy(GameObject& object) { markDestroyed(object); }

void Engine::destroy(Component& component) { markDestroyed(component); }

// Marks the object, its components and its children as dead but frees nothing, so pointers hold
// until the sweep. The alive check makes a second destroy do nothing.
void Engine::markDestroyed(GameObject& object) {
    if (!object.alive()) return;
    object.markDead();
    doomedObjects_.push_back(&object);
    for (auto& c : object.components_)
        if (c->alive()) {
            c->markDead();
            cancelOwned(*c);
        }
    for (Transform* child : object.transform().children()) markDestroyed(child->gameObject());
}

void Engine::markDestroyed(Component& component) {
    if (!component.alive()) return;
    component.markDead();
    cancelOwned(component);
    doomedComponents_.push_back(&component);
}

void Engine::sweep() {
    // Closing hooks may destroy more, so rounds go on until nothing is left. Each round works on
    // lists moved out beforehand, which such hooks cannot alter.
    while (!doomedObjects_.empty() || !doomedComponents_.empty()) {
        auto objects = std::move(doomedObjects_);
        auto comps = std::move(doomedComponents_);
        doomedObjects_.clear();
        doomedComponents_.clear();
        // Hooks first, while every doomed object still exists.
        for (Component* c : comps) {
            if (c->enabledCalled_) {
                // Cleared before the call, so a hook that disables its own component does not
                // bring on a second onDisable.
                c->enabledCalled_ = false;
                guarded(*c, "onDisable", [c] { c->onDisable(); });
            }
            if (c->awoken_) guarded(*c, "onDestroy", [c] { c->onDestroy(); });
        }
        for (GameObject* go : objects) {
            for (auto& c : go->components_) {
                if (c->enabledCalled_) {
                    c->enabledCalled_ = false;
                    guarded(*c, "onDisable", [&c] { c->onDisable(); });
                }
                if (c->awoken_) guarded(*c, "onDestroy", [&c] { c->onDestroy(); });
            }
            // Tells this round's objects from those that a hook has just doomed; the latter wait
            // for the next round.
            go->hooksDone_ = true;
        }
        // Then unlink and free.
        auto doomedComponent = [&](Component* c) {
            return std::find(comps.begin(), comps.end(), c) != comps.end() || c->gameObject_->hooksDone_;
        };
        // The engine's lists are cleaned before anything is freed, because the test reads the
        // component and its game object.
        components_.erase(std::remove_if(components_.begin(), components_.end(), doomedComponent), components_.end());
        for (auto* list : {&fixedUpdaters_, &updaters_, &lateUpdaters_}) std::erase_if(*list, doomedComponent);
        for (Component* c : comps) {
            auto& list = c->gameObject_->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
        }
        for (GameObject* go : objects) {
            Transform* parent = go->transform().parent();
            // A parent that is going in this round needs no unlinking; a surviving one would be
            // left with a dangling child pointer.
            if (parent && !parent->gameObject().hooksDone_) {
                auto& sib = parent->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), &go->transform()), sib.end());
            }
        }
        objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                      [](const std::unique_ptr<GameObject>& go) { return go->hooksDone_; }),
                       objects_.end());
    }
}

void Engine::destroyNow(GameObject& object) {
    // The sweep is not limited to this object: whatever else was already marked is freed as well.
    markDestroyed(object);
    sweep();
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    // The whole hierarchy moves to the persistent scene, even when a child is passed in.
    GameObject& root = object.transform().root()->gameObject();
    root.setSceneRecursive(&scenes_.persistent());
}

std::vector<GameObject*> Engine::objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& go : objects_)
        if (go->alive()) out.push_back(go.get());
    return out;
}

GameObject* Engine::find(std::string_view name) const {
    // Objects are searched in creation order, so the oldest active one wins when names repeat.
    for (auto& go : objects_)
        if (go->alive() && go->activeInHierarchy_ && go->name_ == name) return go.get();
    return nullptr;
}

std::vector<Component*> Engine::componentsByClassName(std::string_view className) const {
    std::vector<Component*> out;
    // Disabled and inactive components are included; those marked but not yet swept are left out.
    for (Component* c : components_)
        if (c->alive() && c->className() == className) out.push_back(c);
    return out;
}

// ---- build scope -------------------------------------------------------------------------

BuildScope::BuildScope() { ++Engine::current().buildDepth_; }

BuildScope::~BuildScope() {
    Engine& e = Engine::current();
    // Nested scopes only count down; the outermost one wakes the queued components. The depth is 0
    // by then, so activateComponent acts instead of queueing again.
    if (--e.buildDepth_ > 0) return;
    // Moved out because an awake() may open a build scope of its own and fill the queue anew.
    auto queue = std::move(e.awakeQueue_);
    e.awakeQueue_.clear();
    for (auto& ref : queue)
        if (Component* c = ref.get()) e.activateComponent(*c);
}

// ---- Time --------------------------------------------------------------------------------

float Time::deltaTime() {
    const Clock& c = Engine::current().clock();
    return c.inFixedStep ? static_cast<float>(Clock::kFixedDelta) : c.deltaTime;
}
float Time::unscaledDeltaTime() { return Engine::current().clock().unscaledDeltaTime; }
float Time::smoothDeltaTime() { return Engine::current().clock().smoothDeltaTime; }
float Time::timeScale() { return Engine::current().clock().timeScale; }
void Time::setTimeScale(float scale) {
    // Written as a negation so that NaN is caught along with negative values; both become 0, which
    // stops game time.
    if (!(scale >= 0)) {
        Log::error("Time scale must be 0 or more");
        scale = 0;
    }
    Engine::current().clock().timeScale = scale;
}
float Time::speed() { return Engine::current().clock().speed; }
void Time::setSpeed(float speed) {
    // The negation catches NaN too. A bad value falls back to 1 rather than to the nearest limit,
    // so 5 gives 1 and not 4.
    if (!(speed >= 0.25f && speed <= 4.0f)) {
        Log::error("Game speed must be within 0.25 and 4");
        speed = 1;
    }
    Engine::current().clock().speed = speed;
}
double Time::time() {
    const Clock& c = Engine::current().clock();
    // Within a step this is the sum of the steps run so far, not the frame's time.
    return c.inFixedStep ? c.fixedTime : c.time;
}
double Time::unscaledTime() { return Engine::current().clock().unscaledTime; }
int Time::frameCount() { return Engine::current().clock().frameCount; }
// The share of a step left in the accumulator: 0.005 s left of a 0.02 s step would give 0.25. The
// clamp also covers the slightly negative remainder that the 1e-9 allowance can leave.
float Time::fixedAlpha() {
    const Clock& c = Engine::current().clock();
    return static_cast<float>(std::clamp(c.accumulator / Clock::kFixedDelta, 0.0, 1.0));
}

}  // namespace platform
