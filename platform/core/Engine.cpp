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
    for (auto& go : objects_)
        if (go->alive() && !go->transform().parent()) markDestroyed(*go);
    sweep();
    records_->timers.clear();
    records_->routines.clear();
    // Services go newest first; they may still remove their hooks.
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
    services_.clear();
    records_->hooks.clear();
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

void Engine::guarded(Component& c, const char* hook, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::error(strCat(c.className(), ".", hook, " failed: ", e.what()));
    } catch (...) {
        Log::error(strCat(c.className(), ".", hook, " failed with an unknown exception"));
    }
}

// ---- frame -------------------------------------------------------------------------------

void Engine::frame(double unscaledDelta) {
    inFrame_ = true;
    Clock& c = clock_;
    if (unscaledDelta < 0) unscaledDelta = 0;
    ++c.frameCount;
    c.unscaledDeltaTime = static_cast<float>(unscaledDelta);
    c.unscaledTime += unscaledDelta;
    const double gameDelta = std::min(unscaledDelta, Clock::kMaxFrameDelta) * c.timeScale;
    c.deltaTime = static_cast<float>(gameDelta);
    c.time += gameDelta;
    c.smoothDeltaTime = c.frameCount == 1 ? c.deltaTime : c.smoothDeltaTime * 0.8f + c.deltaTime * 0.2f;

    runHooks(Phase::Input);
    runHooks(Phase::Ui);

    c.accumulator += gameDelta;
    c.stepsThisFrame = 0;
    while (c.accumulator + 1e-9 >= Clock::kFixedDelta && c.stepsThisFrame < Clock::kMaxStepsPerFrame) {
        c.inFixedStep = true;
        c.fixedTime += Clock::kFixedDelta;
        runPendingStarts();
        runComponents(&Component::fixedUpdate, Component::kIdleFixedUpdate, "fixedUpdate");
        runHooks(Phase::PhysicsStep);
        c.inFixedStep = false;
        c.accumulator -= Clock::kFixedDelta;
        ++c.stepsThisFrame;
    }
    if (c.accumulator >= Clock::kFixedDelta) c.accumulator = 0;  // give up a backlog we cannot run

    runPendingStarts();
    runComponents(&Component::update, Component::kIdleUpdate, "update");
    runHooks(Phase::Update);
    runTimers();
    runRoutines();
    runHooks(Phase::Tweens);
    runComponents(&Component::lateUpdate, Component::kIdleLateUpdate, "lateUpdate");
    runHooks(Phase::LateUpdate);
    runHooks(Phase::Render);
    runHooks(Phase::EndOfFrame);
    sweep();
    scenes_.processPending();
    sweep();
    inFrame_ = false;
}

void Engine::runComponents(void (Component::*hook)(), unsigned char idleBit, const char* name) {
    const std::size_t n = components_.size();  // components added now wait for the next frame
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if ((c->idleHooks_ & idleBit) || !c->started_ || !c->enabled_ || !c->alive() ||
            !c->gameObject_->activeInHierarchy_)
            continue;
        try {
            (c->*hook)();
        } catch (const std::exception& e) {
            Log::error(strCat(c->className(), ".", name, " failed: ", e.what()));
        } catch (...) {
            Log::error(strCat(c->className(), ".", name, " failed with an unknown exception"));
        }
    }
}

void Engine::runPendingStarts() {
    if (startQueue_.empty()) return;
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& ref : queue) {
        Component* c = ref.get();
        if (!c || c->started_) continue;
        if (!c->isActiveAndEnabled()) continue;  // queued again when it is enabled
        c->started_ = true;
        guarded(*c, "start", [c] { c->start(); });
    }
}

// ---- hooks -------------------------------------------------------------------------------

Engine::HookId Engine::addHook(Phase phase, std::function<void()> fn, int order) {
    records_->hooks.push_back({++records_->hookSeq, phase, order, std::move(fn)});
    std::stable_sort(records_->hooks.begin(), records_->hooks.end(), [](const detail::Hook& a, const detail::Hook& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    return records_->hookSeq;
}

void Engine::removeHook(HookId id) {
    for (auto& h : records_->hooks)
        if (h.id == id) h.removed = true;
    records_->hooksDirty = true;
}

void Engine::runHooks(Phase phase) {
    if (records_->hooksDirty) {
        records_->hooks.erase(std::remove_if(records_->hooks.begin(), records_->hooks.end(),
                                             [](const detail::Hook& h) { return h.removed; }),
                              records_->hooks.end());
        records_->hooksDirty = false;
    }
    // Ids rather than iterators: a hook may add or remove hooks.
    std::vector<HookId> ids;
    for (const auto& h : records_->hooks)
        if (h.phase == phase && !h.removed) ids.push_back(h.id);
    for (HookId id : ids)
        for (auto& h : records_->hooks)
            if (h.id == id) {
                if (!h.removed) {
                    auto fn = h.fn;  // the hook may remove itself while it runs
                    try {
                        fn();
                    } catch (const std::exception& e) {
                        Log::error(strCat("engine hook failed: ", e.what()));
                    }
                }
                break;
            }
}

// ---- timers and routines -----------------------------------------------------------------

void Engine::runTimers() {
    const double now = clock_.time;
    // Due timers in call order (earliest first, then the order they were made), so a frame with
    // many due timers costs n log n rather than a scan per call.
    using Due = std::tuple<double, std::uint64_t, std::size_t>;  // due, seq, index
    std::priority_queue<Due, std::vector<Due>, std::greater<>> due;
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
        if (next.cancelled || next.seq != seq || next.due != when) {  // cancelled or moved since queued
            --calls;
            continue;
        }
        Component* owner = next.owner.get();
        const std::string method = next.method;
        if (!owner) {
            next.cancelled = true;
            continue;
        }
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
        for (; known < records_->timers.size(); ++known) consider(known);
    }
    records_->timers.erase(std::remove_if(records_->timers.begin(), records_->timers.end(),
                                          [](const detail::Timer& t) { return t.cancelled; }),
                           records_->timers.end());
}

void Engine::runRoutines() {
    const std::size_t n = records_->routines.size();
    for (std::size_t i = 0; i < n; ++i) {
        detail::RoutineSlot& slot = records_->routines[i];
        if (slot.stopped) continue;
        Component* host = slot.host.get();
        if (!host || !host->gameObject_->activeInHierarchy_) {
            slot.stopped = true;
            continue;
        }
        if (slot.lastRunFrame == clock_.frameCount) continue;
        if (slot.waitKind == RoutineStep::Kind::WaitSeconds && clock_.time + 1e-9 < slot.resumeAt) continue;
        if (slot.waitKind == RoutineStep::Kind::WaitUnscaledSeconds && clock_.unscaledTime + 1e-9 < slot.resumeAt)
            continue;
        slot.lastRunFrame = clock_.frameCount;
        Routine fn = slot.fn;  // the routine may start others, which can move the slots
        RoutineStep step = RoutineStep::done();
        guarded(*host, "routine", [&] { step = fn(); });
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

void Engine::cancelOwned(Component& c) {
    for (auto& t : records_->timers)
        if (t.ownerRaw == &c) t.cancelled = true;
    for (auto& r : records_->routines)
        if (r.hostRaw == &c) r.stopped = true;
}

// ---- objects -----------------------------------------------------------------------------

GameObject* Engine::createObject(std::string name, Transform* parent) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    GameObject* go = objects_.back().get();
    go->scene_ = &scenes_.active();
    if (parent) go->transform().setParent(parent, false);
    return go;
}

void Engine::registerComponent(Component& c) {
    components_.push_back(&c);
    startQueue_.emplace_back(&c);
}

void Engine::activateComponent(Component& c) {
    if (buildDepth_ > 0) {
        awakeQueue_.emplace_back(&c);
        return;
    }
    if (!c.alive() || !c.gameObject_->activeInHierarchy_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        guarded(c, "awake", [&c] { c.awake(); });
    }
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
    while (!doomedObjects_.empty() || !doomedComponents_.empty()) {
        auto objects = std::move(doomedObjects_);
        auto comps = std::move(doomedComponents_);
        doomedObjects_.clear();
        doomedComponents_.clear();
        // Hooks first, while every doomed object still exists.
        for (Component* c : comps) {
            if (c->enabledCalled_) {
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
            go->hooksDone_ = true;
        }
        // Then unlink and free.
        auto doomedComponent = [&](Component* c) {
            return std::find(comps.begin(), comps.end(), c) != comps.end() || c->gameObject_->hooksDone_;
        };
        components_.erase(std::remove_if(components_.begin(), components_.end(), doomedComponent), components_.end());
        for (Component* c : comps) {
            auto& list = c->gameObject_->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
        }
        for (GameObject* go : objects) {
            Transform* parent = go->transform().parent();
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
    markDestroyed(object);
    sweep();
}

void Engine::dontDestroyOnLoad(GameObject& object) {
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
    for (auto& go : objects_)
        if (go->alive() && go->activeInHierarchy_ && go->name_ == name) return go.get();
    return nullptr;
}

std::vector<Component*> Engine::componentsByClassName(std::string_view className) const {
    std::vector<Component*> out;
    for (Component* c : components_)
        if (c->alive() && c->className() == className) out.push_back(c);
    return out;
}

// ---- build scope -------------------------------------------------------------------------

BuildScope::BuildScope() { ++Engine::current().buildDepth_; }

BuildScope::~BuildScope() {
    Engine& e = Engine::current();
    if (--e.buildDepth_ > 0) return;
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
    if (!(scale >= 0)) {
        Log::error("Time scale must be 0 or more");
        scale = 0;
    }
    Engine::current().clock().timeScale = scale;
}
double Time::time() {
    const Clock& c = Engine::current().clock();
    return c.inFixedStep ? c.fixedTime : c.time;
}
double Time::unscaledTime() { return Engine::current().clock().unscaledTime; }
int Time::frameCount() { return Engine::current().clock().frameCount; }
float Time::fixedAlpha() {
    const Clock& c = Engine::current().clock();
    return static_cast<float>(std::clamp(c.accumulator / Clock::kFixedDelta, 0.0, 1.0));
}

}  // namespace platform
