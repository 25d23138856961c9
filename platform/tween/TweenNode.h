// Inside the tween service: the nodes behind the handles. Only platform/tween includes this.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace platform::detail {

/// Runs a user callback; a throw is logged and swallowed so the frame goes on.
void safeCall(const std::function<void()>& fn, const char* what);

class TweenNode {
public:
    virtual ~TweenNode() = default;

    void setTarget(const Object* object);
    bool hasTarget() const { return targetRaw_ != nullptr; }
    /// It had a target and that target has been destroyed.
    bool targetGone() const { return targetRaw_ && !target_; }
    const Object* targetRaw() const { return targetRaw_; }
    /// The game object of a component target (so asking by the object finds it), else nullptr.
    const Object* targetOwner() const { return targetOwner_; }

    bool infinite() const { return loops < 0; }
    /// Delay plus every loop; infinity for an endless tween.
    double fullDuration() const {
        return infinite() ? std::numeric_limits<double>::infinity()
                          : static_cast<double>(delay) + static_cast<double>(duration) * loops;
    }
    /// Where kill(complete) puts it.
    double endPosition() const;

    /// Puts the play head at `p` (seconds from the start, delay included), applying values and
    /// firing callbacks on the way.
    void goTo(double p);
    /// Back to the start values without callbacks (a restarting sequence around it).
    virtual void rewind() = 0;
    /// Kills it, jumping to its end first with `complete`. Safe from inside its own callbacks.
    void finish(bool complete);
    virtual bool isSequence() const { return false; }
    /// True when it drives at least one targeted tween and all their targets are gone.
    virtual bool lostAllTargets() const { return targetGone(); }
    /// The top-level node holding this one (itself when top-level).
    const TweenNode& root() const { return parent ? parent->root() : *this; }

    std::uint64_t id = 0;
    float duration = 0;  ///< one loop
    float delay = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Linear;
    bool relative = false;
    bool unscaled = false;
    bool paused = false;
    bool killed = false;
    bool started = false;
    bool completeFired = false;
    double position = 0;
    TweenNode* parent = nullptr;  ///< the sequence holding it
    std::function<void()> onComplete;
    std::function<void()> onUpdate;

protected:
    /// First start: read start values.
    virtual void begin() {}
    /// Shows loop `cycle` at `inCycle` seconds into it.
    virtual void applyAt(int cycle, double inCycle) = 0;
    /// Progress through one loop, 0..1, mirrored on the way back of a yoyo.
    double loopFraction(int cycle, double inCycle) const;

private:
    void step(double p);

    Ref<Object> target_;
    const Object* targetRaw_ = nullptr;
    const Object* targetOwner_ = nullptr;
    bool busy_ = false;
    bool completeAfter_ = false;
};

/// A tween of a value given as begin/apply steps; the transform and value makers build on it.
class FunctionNode : public TweenNode {
public:
    std::function<void()> onBegin;
    std::function<void(float)> onApply;
    void rewind() override;

protected:
    void begin() override;
    void applyAt(int cycle, double inCycle) override;
};

class SequenceNode : public TweenNode {
public:
    struct Item {
        std::unique_ptr<TweenNode> node;  // a tween or sequence, or
        std::function<void()> callback;   // a callback
        double start = 0;
        double span = 0;
        double local = -1;    ///< tween: last play-head position inside it; -1 not reached
        bool passed = false;  ///< callback: fired on the way forward
    };

    bool isSequence() const override { return true; }
    bool lostAllTargets() const override;
    void rewind() override;
    /// Every node inside, depth first.
    void forEachNested(const std::function<void(const TweenNode&)>& fn) const;

    std::vector<Item> items;
    double lastStart = 0;  ///< start time of the item added last (join)

protected:
    void applyAt(int cycle, double inCycle) override;

private:
    /// Tri-state helper for lostAllTargets: sets `any` when a targeted tween is inside.
    bool allGone(bool& any) const;
    void rewindItems();
    void sweep(double from, double to);
    double headAt(int cycle, double inCycle) const;

    int curCycle_ = -1;
    double curPos_ = 0;
};

}  // namespace platform::detail
