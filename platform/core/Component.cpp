/*
 * Passes a component's requests on to the engine that owns its game object. Timers and routines
 * become records in engine-wide lists, which the engine walks during a frame; cancelling or
 * stopping marks a record and leaves the erasing to that walk. Enabling and disabling go through
 * the engine so that the lifecycle hooks stay in step with the flag.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineRecords.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform {

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive or destroyed object only the flag changes and no hook runs.
    if (!alive() || !gameObject_->activeInHierarchy()) return;
    Engine& e = gameObject_->engine();
    if (enabled) e.activateComponent(*this);
    else e.deactivateComponent(*this);
}

bool Component::isActiveAndEnabled() const { return alive() && enabled_ && gameObject_->activeInHierarchy(); }

void Component::invoke(std::string_view method, float delay) { invokeRepeating(method, delay, 0); }

// A rate of 0 makes a one-shot timer: the engine cancels it as it fires.
void Component::invokeRepeating(std::string_view method, float delay, float rate) {
    if (!methods().find(method)) {
        Log::error(strCat("Trying to Invoke method: ", className(), ".", method, " couldn't be called."));
        return;
    }
    if (!alive()) return;
    Engine& e = gameObject_->engine();
    // Due times are on the game clock: at time 10, a delay of 2 and a rate of 0.5 give calls due
    // at 12, 12.5 and so on. The sequence number orders timers due at the same moment.
    e.records_->timers.push_back({Ref<Component>(this), this, std::string(method),
                                  e.clock_.time + static_cast<double>(delay), static_cast<double>(rate),
                                  ++e.records_->timerSeq});
}

void Component::cancelInvoke() {
    for (auto& t : gameObject_->engine().records_->timers)
        if (t.ownerRaw == this) t.cancelled = true;
}

void Component::cancelInvoke(std::string_view method) {
    for (auto& t : gameObject_->engine().records_->timers)
        if (t.ownerRaw == this && t.method == method) t.cancelled = true;
}

bool Component::isInvoking() const {
    for (auto& t : gameObject_->engine().records_->timers)
        if (t.ownerRaw == this && !t.cancelled) return true;
    return false;
}

bool Component::isInvoking(std::string_view method) const {
    for (auto& t : gameObject_->engine().records_->timers)
        if (t.ownerRaw == this && !t.cancelled && t.method == method) return true;
    return false;
}

RoutineId Component::startRoutine(Routine routine) {
    Engine& e = gameObject_->engine();
    if (!routine) return 0;
    if (!alive() || !gameObject_->activeInHierarchy()) {
        Log::error(
            strCat("Coroutine couldn't be started because the game object '", gameObject_->name(), "' is inactive!"));
        return 0;
    }
    const RoutineId id = ++e.records_->routineSeq;
    // The first step runs before this method returns. Starting from done means a routine that
    // throws ends there, and one that ends in its first step gets an id but no slot.
    RoutineStep step = RoutineStep::done();
    e.guarded(*this, "routine", [&] { step = routine(); });
    if (step.kind == RoutineStep::Kind::Done) return id;
    detail::RoutineSlot slot{Ref<Component>(this), this, id, std::move(routine)};
    slot.waitKind = step.kind;
    slot.resumeAt = step.kind == RoutineStep::Kind::WaitUnscaledSeconds ? e.clock_.unscaledTime + step.seconds
                                                                        : e.clock_.time + step.seconds;
    // Keeps the engine from giving the routine a second step in this same frame.
    slot.lastRunFrame = e.clock_.frameCount;
    e.records_->routines.push_back(std::move(slot));
    return id;
}

void Component::stopRoutine(RoutineId id) {
    for (auto& r : gameObject_->engine().records_->routines)
        if (r.id == id) r.stopped = true;
}

void Component::stopAllRoutines() {
    for (auto& r : gameObject_->engine().records_->routines)
        if (r.hostRaw == this) r.stopped = true;
}

}  // namespace platform
