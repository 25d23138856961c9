/*
 * Turns a play-head position into a loop number, a progress within that loop and an applied value.
 * goTo bars re-entry and calls step, which clamps the position, begins the node once its delay is
 * over, hands the loop to applyAt and then runs onUpdate and onComplete. A function node passes
 * eased progress to its apply function, while a sequence sweeps its own head over its items and
 * calls goTo on the nodes it holds. User code may kill a node in the middle of a move, so killed
 * is read again between these stages.
 */
#include "platform/tween/TweenNode.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform::detail {

namespace {

/// More loops than this in one frame (a tiny looping sequence after a long frame) are skipped
/// over rather than played one by one.
constexpr int kMaxLoopsPerStep = 1000;

/// Clears a flag when the scope ends, however it ends.
struct BusyScope {
    bool& flag;
    explicit BusyScope(bool& f) : flag(f) { flag = true; }
    ~BusyScope() { flag = false; }
};

}  // namespace

void safeCall(const std::function<void()>& fn, const char* what) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        Log::error(strCat("Tween ", what, " failed: ", e.what()));
    } catch (...) {
        Log::error(strCat("Tween ", what, " failed with an unknown error"));
    }
}

void TweenNode::setTarget(const Object* object) {
    auto* mutableObject = const_cast<Object*>(object);
    target_.reset(mutableObject);
    // The raw pointer outlives the target as an identity: set while target_ is empty, it tells a
    // lost target from none at all.
    targetRaw_ = object;
    targetOwner_ = nullptr;
    if (auto* c = dynamic_cast<const Component*>(object)) targetOwner_ = &c->gameObject();
}

// An endless tween ends with its current loop: at delay 1, duration 2 and position 4.5, t is 3.5,
// one loop is done, and the result is 1 + 2 * 2 = 5.
double TweenNode::endPosition() const {
    if (!infinite()) return fullDuration();
    if (duration <= 0) return delay;
    const double t = std::max(0.0, position - delay);
    return delay + (std::floor(t / duration) + 1) * duration;
}

// Odd loops of a yoyo run mirrored: 0.5 s into loop 1 of a 2 s tween gives 1 - 0.25 = 0.75. A zero
// duration counts as a finished loop.
double TweenNode::loopFraction(int cycle, double inCycle) const {
    double u = duration > 0 ? inCycle / duration : 1.0;
    if (loopType == LoopType::Yoyo && (cycle & 1)) u = 1.0 - u;
    return u;
}

void TweenNode::goTo(double p) {
    if (killed || busy_) return;
    {
        BusyScope busy(busy_);
        step(p);
    }
    if (completeAfter_) {
        // A callback asked to complete this node while it was moving: finish the move to its end.
        completeAfter_ = false;
        // step returns early on a killed node, so the flag is lifted for this last move and set
        // again after it.
        killed = false;
        {
            BusyScope busy(busy_);
            step(endPosition());
        }
        killed = true;
    }
}

void TweenNode::finish(bool complete) {
    if (killed) return;
    if (complete) {
        if (busy_) {
            completeAfter_ = true;
            killed = true;  // stops the move in progress; goTo completes it afterwards
            return;
        }
        goTo(endPosition());
    }
    killed = true;
}

void TweenNode::step(double p) {
    const double full = fullDuration();
    // Written as a negation so that NaN also becomes 0.
    if (!(p > 0)) p = 0;
    if (p > full) p = full;
    position = p;
    if (!started) {
        if (p < delay || targetGone()) return;
        started = true;
        begin();
        if (killed) return;
    }
    const double t = std::max(0.0, p - delay);
    int cycle = 0;
    double inCycle = 0;
    if (duration <= 0) {
        cycle = infinite() ? 0 : loops - 1;
    } else {
        const double c = std::floor(t / duration);
        // The exact end belongs to the last loop, not to the start of one more: 3 loops of 2 s at
        // t = 6 give c = 3, shown as cycle 2 at 2 s.
        if (!infinite() && c >= loops) {
            cycle = loops - 1;
            inCycle = duration;
        } else {
            // The cap keeps the conversion to int in range on a very long endless tween.
            cycle = static_cast<int>(std::min(c, 1e9));
            inCycle = t - c * duration;
        }
    }
    applyAt(cycle, inCycle);
    if (killed) return;
    safeCall(onUpdate, "onUpdate");
    if (killed) return;
    if (!infinite() && p >= full) {
        if (!completeFired) {
            completeFired = true;
            safeCall(onComplete, "onComplete");
        }
    } else {
        // Moving back before the end re-arms onComplete, so a surrounding sequence can fire it on
        // the next pass.
        completeFired = false;
    }
}

// --- FunctionNode ---

void FunctionNode::begin() {
    if (onBegin) onBegin();
}

void FunctionNode::applyAt(int cycle, double inCycle) {
    if (targetGone() || !onApply) return;
    onApply(evaluateEase(ease, static_cast<float>(loopFraction(cycle, inCycle))));
}

// Leaves started set, so a replay does not run begin again and keeps the start values read the
// first time.
void FunctionNode::rewind() {
    if (started && !targetGone() && onApply) onApply(0.0f);
    position = 0;
    completeFired = false;
}

// --- SequenceNode ---

bool SequenceNode::allGone(bool& any) const {
    for (const Item& it : items) {
        if (!it.node) continue;
        if (it.node->isSequence()) {
            if (!static_cast<const SequenceNode&>(*it.node).allGone(any)) return false;
        } else if (it.node->hasTarget()) {
            any = true;
            if (!it.node->targetGone()) return false;
        }
    }
    return true;
}

bool SequenceNode::lostAllTargets() const {
    if (hasTarget()) return targetGone();
    bool any = false;
    const bool gone = allGone(any);
    return any && gone;
}

void SequenceNode::forEachNested(const std::function<void(const TweenNode&)>& fn) const {
    for (const Item& it : items) {
        if (!it.node) continue;
        fn(*it.node);
        if (it.node->isSequence()) static_cast<const SequenceNode&>(*it.node).forEachNested(fn);
    }
}

// Goes from last item to first, so where several tweens drive one value, the earliest writes its
// start value last and wins.
void SequenceNode::rewindItems() {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->node) {
            it->passed = false;
        } else if (it->local >= 0) {
            it->node->rewind();
            it->local = -1;
        }
    }
}

void SequenceNode::rewind() {
    rewindItems();
    curCycle_ = -1;
    curPos_ = 0;
    position = 0;
    completeFired = false;
}

// Eases the sequence's whole timeline. The clamp holds the head inside the loop when a back ease
// overshoots.
double SequenceNode::headAt(int cycle, double inCycle) const {
    const double u = loopFraction(cycle, inCycle);
    const double e = std::clamp(static_cast<double>(evaluateEase(ease, static_cast<float>(u))), 0.0, 1.0);
    return e * duration;
}

void SequenceNode::applyAt(int cycle, double inCycle) {
    const double head = headAt(cycle, inCycle);
    if (curCycle_ < 0 || cycle < curCycle_) {
        if (curCycle_ > 0) rewindItems();
        curCycle_ = 0;
        curPos_ = 0;
    }
    const bool yoyo = loopType == LoopType::Yoyo;
    if (cycle - curCycle_ > kMaxLoopsPerStep) {
        // Skip whole loops: land at the start of the loop before the one asked for.
        if (!yoyo) rewindItems();
        // The loop below then plays just this one loop in full before the one asked for; callbacks
        // in the skipped loops do not fire.
        curCycle_ = cycle - 1;
        curPos_ = (yoyo && (curCycle_ & 1)) ? duration : 0;
    }
    while (curCycle_ < cycle && !killed) {
        const double end = (yoyo && (curCycle_ & 1)) ? 0 : duration;
        sweep(curPos_, end);
        if (killed) return;
        ++curCycle_;
        if (yoyo) {
            curPos_ = end;
        } else {
            // A restarting loop puts its items back before the next pass, whereas a yoyo turns
            // round where it stands.
            rewindItems();
            curPos_ = 0;
        }
    }
    if (killed) return;
    sweep(curPos_, head);
    curPos_ = head;
}

// Collects the items affected by the move first, then runs them in time order. Each tween jumps
// straight to its place for the new head.
void SequenceNode::sweep(double from, double to) {
    const bool forward = to >= from;
    struct Step {
        double key;
        std::size_t index;
    };
    std::vector<Step> steps;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (!it.node) {
            const bool reached = forward ? (!it.passed && it.start <= to) : (it.passed && it.start > to);
            if (reached) steps.push_back({it.start, i});
            continue;
        }
        const double local = std::clamp(to - it.start, 0.0, it.span);
        const bool touched = forward ? (it.start <= to && (it.local < 0 || local > it.local))
                                     : (it.local >= 0 && local < it.local);
        // The key is the time at which the tween stops in this sweep: start 1, span 0.5 and a head
        // at 3 give 1.5, so it runs before a callback at 2.
        if (touched) steps.push_back({it.start + local, i});
    }
    if (steps.empty()) return;
    if (forward) {
        std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.key < b.key; });
    } else {
        // Reversing before the stable sort makes items with equal keys run in the opposite order
        // on the way back.
        std::reverse(steps.begin(), steps.end());
        std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.key > b.key; });
    }
    for (const Step& s : steps) {
        // An earlier item's callback may have killed the sequence; the remaining steps are then
        // dropped.
        if (killed) return;
        Item& it = items[s.index];
        if (!it.node) {
            it.passed = forward;
            safeCall(it.callback, "sequence callback");
            continue;
        }
        const double local = std::clamp(to - it.start, 0.0, it.span);
        it.local = local;
        it.node->goTo(local);
    }
}

}  // namespace platform::detail
