/*
 * Runs tweens and sequences. The makers build a node and hand it to the Tweens service, which owns
 * it and returns an id; handles keep just that id and look the node up on each call, so a handle
 * to a finished tween quietly does nothing. New nodes wait in pending_ until the next update moves
 * them to active_ and advances them. Ended nodes are only flagged as killed, and purge() frees
 * them at the end of an update. Adding a tween to a sequence moves its node out of the service's
 * lists and into the sequence, which from then on drives it.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenNode.h"

namespace platform {

using detail::SequenceNode;
using detail::TweenNode;

namespace {

std::uint64_t gNextId = 0;  // ids are never reused, so a handle from an old engine finds nothing

// Looks the service up without logging. With no engine or no service the result is null, and
// handle calls, tween::kill and the like turn into no-ops; Tweens::current() is the variant for
// making tweens.
Tweens* existingService() {
    Engine* e = Engine::tryCurrent();
    return e ? e->findService<Tweens>() : nullptr;
}

float checkedSeconds(float seconds, const char* what) {
    // NaN fails the first comparison and infinity the second test, so both become 0 just as -1
    // does.
    if (seconds >= 0 && std::isfinite(seconds)) return seconds;
    Log::warning(strCat("Tween: ", what, " of ", seconds, " s is not a valid time; using 0"));
    return 0;
}

// Values a tween can interpolate, and how an offset adds to a start value. The ends are exact
// (a + (b - a) * 1 need not round to b): a bar tweened full reads full.
float interpolate(float a, float b, float e) { return e == 1 ? b : e == 0 ? a : a + (b - a) * e; }
// e is not clamped here or in the float version: going from 0 to 10, an eased value of 1.1 gives
// 11, which is how the back curves overshoot.
Vec3 interpolate(Vec3 a, Vec3 b, float e) { return e == 1 ? b : e == 0 ? a : a + (b - a) * e; }
Color interpolate(Color a, Color b, float e) { return e == 1 ? b : e == 0 ? a : lerp(a, b, e); }
float offsetBy(float a, float b) { return a + b; }
Vec3 offsetBy(Vec3 a, Vec3 b) { return a + b; }
Color offsetBy(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

/// A tween of one value through a getter and a setter.
template <class T>
class ValueNode final : public TweenNode {
public:
    std::function<T()> get;
    std::function<void(T)> set;
    // The end value, or the distance from the start when `relative` is set.
    T goal{};

    void rewind() override {
        // Before the tween has started, start_ is still a default value, and writing it would wipe
        // the target's real one.
        if (started && !targetGone()) set(start_);
        position = 0;
        completeFired = false;
    }

protected:
    // Samples the start once. From 3 with a goal of 5, the end is 5, or 8 when relative.
    void begin() override {
        start_ = get();
        end_ = relative ? offsetBy(start_, goal) : goal;
    }
    void applyAt(int cycle, double inCycle) override {
        // The setter may reach into the target, so it must not be called once that is gone.
        if (targetGone()) return;
        set(interpolate(start_, end_, evaluateEase(ease, static_cast<float>(loopFraction(cycle, inCycle)))));
    }

private:
    T start_{};
    T end_{};
};

// Shared by the three to() overloads. Each way to fail returns an empty handle, on which later
// calls do nothing. The node is fully set up before add() takes ownership, and only its id comes
// back.
template <class T>
Tween makeValue(Object& target, std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
    Tweens* svc = Tweens::current();
    if (!svc) return {};
    if (!getter || !setter) {
        Log::warning("Tween: a value tween needs both a getter and a setter; nothing started");
        return {};
    }
    auto node = std::make_unique<ValueNode<T>>();
    node->get = std::move(getter);
    node->set = std::move(setter);
    node->goal = endValue;
    node->duration = checkedSeconds(duration, "a duration");
    node->setTarget(&target);
    return Tween(svc->add(std::move(node)));
}

}  // namespace

// --- Handles ---

TweenNode* TweenHandle::node() const {
    // Ids start at 1, so 0 marks a handle that holds no tween.
    if (id_ == 0) return nullptr;
    Tweens* svc = existingService();
    return svc ? svc->find(id_) : nullptr;
}

// For calls that steer playback: pause, play, kill, delay, loops and time scale. On a nested tween
// these warn once per kind of call and give null. Ease, callbacks and setRelative go through
// node() instead, because they still make sense inside a sequence.
TweenNode* TweenHandle::rootNode(const char* what) const {
    TweenNode* n = node();
    if (n && n->parent) {
        Log::once(LogLevel::Warning, strCat("tween.nested.", what),
                  strCat("Tween: ", what, " on a tween inside a sequence is ignored; the sequence drives it"));
        return nullptr;
    }
    return n;
}

bool TweenHandle::isActive() const {
    const TweenNode* n = node();
    // A killed root already makes node() null. What is left to check is a destroyed target, either
    // the tween's own or that of the sequence around it.
    return n && !n->targetGone() && !n->root().targetGone();
}

// isActive() comes first because it guarantees that node() is not null. Only the root's paused
// flag counts, since the root is what update() steps.
bool TweenHandle::isPlaying() const { return isActive() && !node()->root().paused; }

float TweenHandle::elapsed() const {
    const TweenNode* n = node();
    return n ? static_cast<float>(n->position) : 0.0f;
}

float TweenHandle::duration() const {
    const TweenNode* n = node();
    return n ? n->duration : 0.0f;
}

void TweenHandle::pause() const {
    if (TweenNode* n = rootNode("pause")) n->paused = true;
}

void TweenHandle::play() const {
    if (TweenNode* n = rootNode("play")) n->paused = false;
}

void TweenHandle::kill(bool complete) const {
    if (TweenNode* n = rootNode("kill")) n->finish(complete);
}

void TweenHandle::applyEase(Ease e) const {
    if (TweenNode* n = node()) n->ease = e;
}

void TweenHandle::applyDelay(float seconds) const {
    if (TweenNode* n = rootNode("setDelay")) n->delay = checkedSeconds(seconds, "a delay");
}

void TweenHandle::applyLoops(int loops, LoopType type) const {
    TweenNode* n = rootNode("setLoops");
    if (!n) return;
    // -1 is the one value for endless: 0 is turned into 1, and -5 into -1.
    if (loops == 0 || loops < -1) {
        Log::warning(
            strCat("Tween: ", loops, " loops is not a loop count; ", loops == 0 ? "playing once" : "looping for ever"));
        loops = loops == 0 ? 1 : -1;
    }
    n->loops = loops;
    n->loopType = type;
}

void TweenHandle::applyUnscaled(bool unscaled) const {
    if (TweenNode* n = rootNode("setUnscaled")) n->unscaled = unscaled;
}

void TweenHandle::applyOnComplete(std::function<void()> fn) const {
    if (TweenNode* n = node()) n->onComplete = std::move(fn);
}

void TweenHandle::applyOnUpdate(std::function<void()> fn) const {
    if (TweenNode* n = node()) n->onUpdate = std::move(fn);
}

Tween& Tween::setRelative(bool relative) {
    if (TweenNode* n = node()) {
        // The end value is worked out from `relative` in begin(), so a change after that would
        // never be read.
        if (n->started) Log::warning("Tween: setRelative after the tween started has no effect");
        else n->relative = relative;
    }
    return *this;
}

// --- Sequence building ---

SequenceNode* Sequence::buildable(const char* what) const {
    TweenNode* n = node();
    if (!n) return nullptr;  // a gone sequence ignores every call
    if (!n->isSequence()) return nullptr;
    if (n->parent) {
        Log::warning(strCat("Sequence: ", what, " on a sequence inside another sequence is ignored"));
        return nullptr;
    }
    if (n->started || n->position > 0) {
        Log::warning(strCat("Sequence: ", what, " after the sequence started playing is ignored"));
        return nullptr;
    }
    // isSequence() was checked above, so the downcast holds.
    return static_cast<SequenceNode*>(n);
}

// Moves an item from the service into the sequence. The checks come before detach(), so a refused
// item stays in the service's lists and plays on its own. The start is the current end with atEnd,
// the start of the last item with joined, and `at` otherwise.
void Sequence::addItem(const char* what, double at, bool atEnd, bool joined, const TweenHandle& item) {
    SequenceNode* s = buildable(what);
    if (!s) return;
    Tweens* svc = existingService();
    TweenNode* child = svc ? svc->find(item.id()) : nullptr;
    if (!child) {
        Log::warning(strCat("Sequence: ", what, " of a tween that is gone or empty is ignored"));
        return;
    }
    if (child == s) {
        Log::warning(strCat("Sequence: ", what, " of a sequence into itself is ignored"));
        return;
    }
    if (child->parent) {
        Log::warning(strCat("Sequence: ", what, " of a tween already in a sequence is ignored"));
        return;
    }
    if (child->started || child->position > 0) {
        Log::warning(strCat("Sequence: ", what, " of a tween that already started is ignored"));
        return;
    }
    if (child->infinite()) {
        Log::warning(strCat("Sequence: an endless tween inside a sequence plays its loop once"));
        // An endless item has no finite span from which to work out the sequence's length.
        child->loops = 1;
    }
    // detach() leaves the id in index_, so handles to the item keep finding it inside the
    // sequence.
    std::unique_ptr<TweenNode> owned = svc->detach(child->id);
    if (!owned) return;
    // Append A (1 s), join B (2 s), append C: A and B both start at 0, the length grows to 2, and
    // C starts at 2.
    const double start = atEnd ? s->duration : (joined ? s->lastStart : at);
    owned->parent = s;
    // update() reads these two flags only from nodes in its own lists, and play() on a nested
    // tween is refused, so a pause set earlier could no longer be lifted.
    owned->paused = false;
    owned->unscaled = false;
    SequenceNode::Item entry;
    // Read the span before the move below, which leaves `owned` null.
    entry.span = owned->fullDuration();
    entry.start = start;
    entry.node = std::move(owned);
    // An item inserted inside the present length does not shorten it: 1 s placed at 0.5 in a 4 s
    // sequence leaves 4.
    s->duration = static_cast<float>(std::max(static_cast<double>(s->duration), start + entry.span));
    s->lastStart = start;
    s->items.push_back(std::move(entry));
}

Sequence& Sequence::append(const TweenHandle& item) {
    addItem("append", 0, true, false, item);
    return *this;
}

Sequence& Sequence::join(const TweenHandle& item) {
    addItem("join", 0, false, true, item);
    return *this;
}

Sequence& Sequence::insert(float atTime, const TweenHandle& item) {
    addItem("insert", checkedSeconds(atTime, "an insert time"), false, false, item);
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    // lastStart stays as it was, so a join after an interval still lines up with the item before
    // the gap.
    if (SequenceNode* s = buildable("appendInterval")) s->duration += checkedSeconds(seconds, "an interval");
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> fn) {
    if (SequenceNode* s = buildable("appendCallback")) {
        SequenceNode::Item entry;
        entry.callback = std::move(fn);
        entry.start = s->duration;
        // The callback adds no length but counts as the last item, so a join after it starts at
        // the same moment.
        s->lastStart = entry.start;
        s->items.push_back(std::move(entry));
    }
    return *this;
}

Sequence& Sequence::insertCallback(float atTime, std::function<void()> fn) {
    if (SequenceNode* s = buildable("insertCallback")) {
        SequenceNode::Item entry;
        entry.callback = std::move(fn);
        entry.start = checkedSeconds(atTime, "a callback time");
        // A callback past the end stretches the sequence so that playback gets there: one at 3 s
        // in a 2 s sequence makes it 3 s long.
        s->duration = static_cast<float>(std::max(static_cast<double>(s->duration), entry.start));
        s->lastStart = entry.start;
        s->items.push_back(std::move(entry));
    }
    return *this;
}

// A sequence has no target when made, and matches() rejects nodes without one, so kill or pause by
// object reaches it only after this call.
Sequence& Sequence::setTarget(Object& target) {
    TweenNode* n = rootNode("setTarget");
    if (n && n->isSequence()) n->setTarget(&target);
    return *this;
}

// --- The service ---

Tweens::Tweens(Engine& engine) : engine_(engine) {
    hook_ = engine_.addHook(Phase::Tweens, [this] { update(Time::deltaTime(), Time::unscaledDeltaTime()); });
}

// The hook captures `this`, so it must not outlive the service.
Tweens::~Tweens() { engine_.removeHook(hook_); }

Tweens* Tweens::current() {
    Engine* e = Engine::tryCurrent();
    if (!e) {
        Log::once(LogLevel::Warning, "tween.no-engine", "Tween: no engine is running; the tween is ignored");
        return nullptr;
    }
    return &e->service<Tweens>();
}

// index_ keeps a raw pointer, which stays valid because moving the unique_ptr between lists does
// not move the node. New nodes go to pending_ because a callback may add one while update() is
// walking active_.
std::uint64_t Tweens::add(std::unique_ptr<TweenNode> node) {
    node->id = ++gNextId;
    index_[node->id] = node.get();
    pending_.push_back(std::move(node));
    return gNextId;
}

TweenNode* Tweens::find(std::uint64_t id) const {
    auto it = index_.find(id);
    if (it == index_.end()) return nullptr;
    TweenNode* n = it->second;
    // Asks the root, so tweens nested in a killed sequence are gone at once, though index_ lists
    // them until the purge.
    return n->root().killed ? nullptr : n;
}

// Leaves a null slot and does not shorten the list, so the indices of an update() in progress stay
// right. This is why the loops over these lists test for null.
std::unique_ptr<TweenNode> Tweens::detach(std::uint64_t id) {
    for (auto* list : {&pending_, &active_})
        for (auto& slot : *list)
            if (slot && slot->id == id) return std::move(slot);  // the empty slot goes at the next purge
    return nullptr;
}

// Matches on the target itself or on its owner. Nested tweens are in neither list, so for them it
// is the sequence's target that decides.
bool Tweens::matches(const TweenNode& node, const Object& target) const {
    if (node.killed || !node.hasTarget() || node.targetGone()) return false;
    return node.targetRaw() == &target || node.targetOwner() == &target;
}

void Tweens::update(float deltaTime, float unscaledDeltaTime) {
    // A setter or callback that calls back into update() gets no second step.
    if (updating_) return;
    updating_ = true;
    for (auto& p : pending_)
        if (p) active_.push_back(std::move(p));
    pending_.clear();
    // By index: callbacks may make tweens (they wait in pending_) or kill them (flagged only).
    for (std::size_t i = 0; i < active_.size(); ++i) {
        // The raw pointer stays good through the callbacks below: they may grow or flag things,
        // but nodes are freed only by the purge after the loop.
        TweenNode* n = active_[i].get();
        if (!n || n->killed) continue;
        // Paused ones too: a paused tween of a destroyed object must not linger.
        if (n->targetGone() || (n->isSequence() && n->infinite() && n->lostAllTargets())) {
            n->killed = true;
            continue;
        }
        if (n->paused) continue;
        const float dt = n->unscaled ? unscaledDeltaTime : deltaTime;
        // With scaled time at 0, ordinary tweens hold still while unscaled ones go on.
        if (!(dt > 0)) continue;
        if (n->infinite() && n->duration <= 0) {
            Log::warning(strCat("Tween: an endless tween or sequence with no length plays once (id ", n->id, ")"));
            // Makes the node finite, so that the end test below can retire it.
            n->loops = 1;
        }
        // An exception leaving this loop would skip the reset of updating_, and later updates
        // would return at once with all tweens frozen. Catching it here costs only the failing
        // tween.
        try {
            n->goTo(n->position + dt);
        } catch (const std::exception& e) {
            Log::error(strCat("Tween: stopped a tween whose setter failed: ", e.what()));
            n->killed = true;
        } catch (...) {
            Log::error("Tween: stopped a tween whose setter failed");
            n->killed = true;
        }
        if (!n->infinite() && n->position >= n->fullDuration()) n->killed = true;
    }
    purge();
    updating_ = false;
}

// Nested nodes are freed along with their sequence, so their ids must go too, or index_ would keep
// pointers to freed memory.
void Tweens::unindex(const TweenNode& node) {
    index_.erase(node.id);
    if (node.isSequence())
        static_cast<const SequenceNode&>(node).forEachNested([this](const TweenNode& n) { index_.erase(n.id); });
}

void Tweens::purge() {
    auto dead = [this](std::unique_ptr<TweenNode>& n) {
        // An empty slot is dropped without touching index_, because its node lives on inside a
        // sequence.
        if (!n) return true;
        if (!n->killed) return false;
        unindex(*n);
        return true;
    };
    active_.erase(std::remove_if(active_.begin(), active_.end(), dead), active_.end());
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), dead), pending_.end());
}

// Returns how many top-level tweens were ended; a sequence counts as one. Those already killed do
// not match and are not counted again.
int Tweens::kill(const Object& target, bool complete) {
    int n = 0;
    // By index and re-reading the size: completing one may run callbacks that make tweens.
    for (auto* list : {&active_, &pending_})
        for (std::size_t i = 0; i < list->size(); ++i) {
            TweenNode* node = (*list)[i].get();
            if (node && matches(*node, target)) {
                node->finish(complete);
                ++n;
            }
        }
    return n;
}

// Counts matches, not changes: a tween that was already paused is included.
int Tweens::pause(const Object& target) {
    int n = 0;
    for (auto* list : {&active_, &pending_})
        for (auto& node : *list)
            if (node && matches(*node, target)) {
                node->paused = true;
                ++n;
            }
    return n;
}

int Tweens::play(const Object& target) {
    int n = 0;
    for (auto* list : {&active_, &pending_})
        for (auto& node : *list)
            if (node && matches(*node, target)) {
                node->paused = false;
                ++n;
            }
    return n;
}

bool Tweens::isTweening(const Object& target, bool playingOnly) const {
    for (const auto* list : {&active_, &pending_})
        for (const auto& node : *list)
            if (node && matches(*node, target) && !(playingOnly && node->paused)) return true;
    return false;
}

// Goes past matches(), so it also reaches sequences that were never given a target.
void Tweens::killAll(bool complete) {
    for (auto* list : {&active_, &pending_})
        for (std::size_t i = 0; i < list->size(); ++i)
            if (TweenNode* node = (*list)[i].get()) node->finish(complete);
}

// Leaves out nodes that are killed or have lost their target but still wait for the purge.
int Tweens::count() const {
    int n = 0;
    for (const auto* list : {&active_, &pending_})
        for (const auto& node : *list)
            if (node && !node->killed && !node->targetGone()) ++n;
    return n;
}

// --- Makers ---

namespace tween {

Tween to(Object& target, std::function<float()> getter, std::function<void(float)> setter, float endValue,
         float duration) {
    return makeValue<float>(target, std::move(getter), std::move(setter), endValue, duration);
}

Tween to(Object& target, std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 endValue,
         float duration) {
    return makeValue<Vec3>(target, std::move(getter), std::move(setter), endValue, duration);
}

Tween to(Object& target, std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
         float duration) {
    return makeValue<Color>(target, std::move(getter), std::move(setter), endValue, duration);
}

// Only the apply step is required; a missing begin step is accepted. As with value tweens, failure
// gives an empty handle.
Tween custom(Object& target, std::function<void()> begin, std::function<void(float)> apply, float duration) {
    Tweens* svc = Tweens::current();
    if (!svc) return {};
    if (!apply) {
        Log::warning("Tween: a custom tween needs an apply step; nothing started");
        return {};
    }
    auto node = std::make_unique<detail::FunctionNode>();
    node->onBegin = std::move(begin);
    node->onApply = std::move(apply);
    node->duration = checkedSeconds(duration, "a duration");
    node->setTarget(&target);
    return Tween(svc->add(std::move(node)));
}

// The new sequence is already in the service's pending list, so add its items before the next
// update steps it; after that, building calls are ignored.
Sequence sequence() {
    Tweens* svc = Tweens::current();
    if (!svc) return {};
    return Sequence(svc->add(std::make_unique<SequenceNode>()));
}

// Uses the quiet lookup, so calling this with no engine running returns 0 and logs nothing.
int kill(const Object& target, bool complete) {
    Tweens* svc = existingService();
    return svc ? svc->kill(target, complete) : 0;
}

int pause(const Object& target) {
    Tweens* svc = existingService();
    return svc ? svc->pause(target) : 0;
}

int play(const Object& target) {
    Tweens* svc = existingService();
    return svc ? svc->play(target) : 0;
}

bool isTweening(const Object& target, bool playingOnly) {
    const Tweens* svc = existingService();
    return svc && svc->isTweening(target, playingOnly);
}

void killAll(bool complete) {
    if (Tweens* svc = existingService()) svc->killAll(complete);
}

}  // namespace tween

}  // namespace platform
