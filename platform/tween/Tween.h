// Tweens and sequences: values that move over game time towards a goal, with an ease, a delay,
// loops and callbacks. Everything here runs in game time (the Tweens phase of the frame), so at
// time scale 0 tweens stand still and at 0.4 they run at 0.4 speed; a tween marked unscaled uses
// the device's frame time instead.
//
// A tween belongs to a target object and dies with it: once the target is destroyed the tween
// stops and never calls its setter again. kill/pause/play/isTweening address tweens by target;
// asking with a GameObject also reaches tweens whose target is one of its components.
//
// Makers return handles (ids into the engine's `Tweens` service). A handle stays safe to use
// after its tween ended or was killed: calls then do nothing. Setters chain:
//
//     tween::localMoveX(panel, -220, 0.2f).setEase(Ease::OutSine).setDelay(0.4f);
//     tween::sequence()
//         .append(tween::scale(logo, 1.0f, 0.3f))
//         .appendInterval(1.4f)
//         .append(tween::scale(logo, 0.0f, 0.3f))
//         .insertCallback(2.0f, [&] { view.setActive(false); });
//
// A new tween starts at the next Tweens phase (the same frame when made before it) and reads its
// start value then, after its delay; a tween inside a sequence reads it when the sequence reaches
// it. Configure a tween's delay and loops before adding it to a sequence: from then on the
// sequence alone drives it.
//
// Writing an adaptor for a UI element (colour, alpha, fill, slider value) takes one `to` call:
//
//     Tween fade(Image& img, float alpha, float seconds) {
//         return tween::to(img, [&img] { return img.color().a; },
//                          [&img](float a) { auto c = img.color(); c.a = a; img.setColor(c); },
//                          alpha, seconds);
//     }
//
// Capturing the element by reference is safe: the setter is never called once the target is
// destroyed. Colour and Vec3 tweens interpolate per channel / per axis.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

namespace platform {

class Engine;
class Tweens;

namespace detail {
class TweenNode;
class SequenceNode;
}  // namespace detail

/// What a tween does after a loop: start over, or play back to the start (and so on).
enum class LoopType { Restart, Yoyo };

/// The part of a handle every tween and sequence shares. Copyable, cheap; an empty handle (id 0)
/// or one whose tween is gone ignores every call.
class TweenHandle {
public:
    std::uint64_t id() const { return id_; }
    /// Neither finished nor killed (and its target alive).
    bool isActive() const;
    /// Active and not paused.
    bool isPlaying() const;
    /// Seconds played so far, delay and earlier loops included; 0 for a gone tween.
    float elapsed() const;
    /// Length of one loop, without the delay; 0 for a gone tween.
    float duration() const;

    void pause() const;
    void play() const;
    /// Stops it; with `complete` it first jumps to its end (an endless one to the end of its
    /// current loop), applying the end value and calling onComplete.
    void kill(bool complete = false) const;

protected:
    TweenHandle() = default;
    explicit TweenHandle(std::uint64_t id) : id_(id) {}
    detail::TweenNode* node() const;
    /// The node if it can still be configured (a root tween, or any tween for `ease`).
    detail::TweenNode* rootNode(const char* what) const;
    void applyEase(Ease e) const;
    void applyDelay(float seconds) const;
    void applyLoops(int loops, LoopType type) const;
    void applyUnscaled(bool unscaled) const;
    void applyOnComplete(std::function<void()> fn) const;
    void applyOnUpdate(std::function<void()> fn) const;

    std::uint64_t id_ = 0;

    friend class Tweens;
    friend class Sequence;
};

/// Chainable setters, returning the concrete handle type.
template <class Self>
class TweenControl : public TweenHandle {
public:
    Self& setEase(Ease e) {
        applyEase(e);
        return self();
    }
    /// Waits this long (game time) before the first loop; the start value is read after it.
    Self& setDelay(float seconds) {
        applyDelay(seconds);
        return self();
    }
    /// Plays `loops` times in all (1 = once); -1 loops for ever.
    Self& setLoops(int loops, LoopType type = LoopType::Restart) {
        applyLoops(loops, type);
        return self();
    }
    /// Runs on the device's frame time, ignoring the time scale (a paused game's own menus).
    Self& setUnscaled(bool unscaled = true) {
        applyUnscaled(unscaled);
        return self();
    }
    /// Called once when the last loop ends (not when killed without `complete`). Inside a
    /// sequence: each time the sequence passes the tween's end.
    Self& onComplete(std::function<void()> fn) {
        applyOnComplete(std::move(fn));
        return self();
    }
    /// Called after every change of the value.
    Self& onUpdate(std::function<void()> fn) {
        applyOnUpdate(std::move(fn));
        return self();
    }

protected:
    using TweenHandle::TweenHandle;

private:
    Self& self() { return static_cast<Self&>(*this); }
};

/// A single tween of a value.
class Tween : public TweenControl<Tween> {
public:
    Tween() = default;
    explicit Tween(std::uint64_t id) : TweenControl(id) {}
    /// The goal is an offset from the start value read when the tween starts.
    Tween& setRelative(bool relative = true);
};

/// A timeline of tweens, intervals and callbacks. Times are seconds from the sequence's start.
/// Items are laid out while it is built; a sequence that has started playing, or that sits in
/// another sequence, takes no more items. Callbacks fire when the play head passes them (going
/// backwards too, in a yoyo loop); several items reached in one frame run in time order, and
/// items at the same time in the order they were added.
class Sequence : public TweenControl<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(std::uint64_t id) : TweenControl(id) {}

    /// Adds at the current end of the sequence.
    Sequence& append(const TweenHandle& item);
    /// Adds at the start time of the item added last (runs alongside it).
    Sequence& join(const TweenHandle& item);
    /// Adds starting at `atTime`; the sequence grows to hold it.
    Sequence& insert(float atTime, const TweenHandle& item);
    /// Moves the end of the sequence on by `seconds`.
    Sequence& appendInterval(float seconds);
    Sequence& appendCallback(std::function<void()> fn);
    Sequence& insertCallback(float atTime, std::function<void()> fn);
    /// Ties the sequence to an object: it dies with it and answers kill/pause by that target.
    /// Without one, a sequence runs to its end; an endless one ends once every tween in it has
    /// lost its target.
    Sequence& setTarget(Object& target);

private:
    detail::SequenceNode* buildable(const char* what) const;
    void addItem(const char* what, double at, bool atEnd, bool joined, const TweenHandle& item);
};

/// The engine service that owns and advances every tween (engine.service<Tweens>()).
class Tweens {
public:
    explicit Tweens(Engine& engine);
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    /// The current engine's service (made on first use); nullptr, logged, when no engine runs.
    static Tweens* current();

    /// Advances every playing tween; the engine's Tweens hook calls it with the frame's game and
    /// device times.
    void update(float deltaTime, float unscaledDeltaTime);

    /// Kill, pause or resume the tweens and sequences of `target`; each answers how many.
    int kill(const Object& target, bool complete = false);
    int pause(const Object& target);
    int play(const Object& target);
    /// Whether `target` has a live tween (a playing one, with `playingOnly`).
    bool isTweening(const Object& target, bool playingOnly = false) const;
    void killAll(bool complete = false);
    /// Live top-level tweens and sequences, paused ones included.
    int count() const;

    // For the makers.
    std::uint64_t add(std::unique_ptr<detail::TweenNode> node);
    /// A live node by id (nested ones too), or nullptr.
    detail::TweenNode* find(std::uint64_t id) const;
    /// Hands a top-level node over to a sequence; nullptr when it is not top-level.
    std::unique_ptr<detail::TweenNode> detach(std::uint64_t id);

private:
    bool matches(const detail::TweenNode& node, const Object& target) const;
    void purge();
    void unindex(const detail::TweenNode& node);

    Engine& engine_;
    std::uint64_t hook_ = 0;
    std::vector<std::unique_ptr<detail::TweenNode>> active_;
    std::vector<std::unique_ptr<detail::TweenNode>> pending_;  // made since the last update
    std::unordered_map<std::uint64_t, detail::TweenNode*> index_;
    bool updating_ = false;
};

/// Makers and target-wide controls. They work on the current engine's `Tweens`; without an
/// engine they log and return an empty handle.
namespace tween {

Tween to(Object& target, std::function<float()> getter, std::function<void(float)> setter, float endValue,
         float duration);
Tween to(Object& target, std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 endValue, float duration);
Tween to(Object& target, std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
         float duration);

/// A general tween: `begin` runs once when it starts (read start values there), `apply` gets the
/// eased progress (0 at the start, 1 at the end, outside [0, 1] for the back eases).
Tween custom(Object& target, std::function<void()> begin, std::function<void(float)> apply, float duration);

Sequence sequence();

int kill(const Object& target, bool complete = false);
int pause(const Object& target);
int play(const Object& target);
bool isTweening(const Object& target, bool playingOnly = false);
void killAll(bool complete = false);

}  // namespace tween

}  // namespace platform
