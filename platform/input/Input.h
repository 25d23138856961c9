// Keys, pointer buttons and touches as the game reads them: held states plus this-frame edges.
//
// Producers (the SDL window, the automation console) feed events at any time; they are queued and
// applied at the start of the next frame's Input phase, so a press is "down this frame" for the
// whole of exactly one frame, whoever reads it. Pointer positions are in canvas reference pixels
// (1280 x 720, origin bottom-left, y up): the window maps window pixels through the letterbox.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Bindings.h"
#include "platform/input/Keys.h"

namespace platform {

class Engine;

enum class TouchPhase { Began, Moved, Stationary, Ended };

/// How a press was made, so screens can name the control the player uses: a mouse button, a
/// finger, a key the focus ring turns into a tap (Space, Enter), or a gamepad's button. None
/// before the first press.
enum class TapSource : std::uint8_t { None, Mouse, Touch, Keys, Gamepad };

struct Touch {
    int id = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

/// One event as a producer queued it, for recording and replaying a match's inputs.
struct InputEvent {
    enum class Kind : std::uint8_t {
        KeyDown,
        KeyUp,
        Move,
        Down,
        Up,
        TouchBegin,
        TouchMove,
        TouchEnd,
        ActionDown,
        ActionUp,
        Count
    };
    Kind kind = Kind::KeyDown;
    int code = 0;  ///< key, button, touch id or action
    Vec2 position;
    TapSource source = TapSource::Mouse;  ///< of a pointer press or an action
    bool internal = false;                ///< the release pressNow queued for itself
};

/// Pointer button 0 is the primary (left mouse button or the first finger).
class Input {
public:
    static constexpr int kButtons = 3;

    explicit Input(Engine& engine);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    /// The engine's input service (made on first use).
    static Input& get();

    // Feeding. Safe at any time; takes effect at the next frame's Input phase.
    void keyDown(Key key);
    void keyUp(Key key);
    void pointerMove(Vec2 position);
    /// `source`: what made the press (the window passes Keys for Space and Enter, Touch for the
    /// mouse press a finger also produces).
    void pointerDown(int button, Vec2 position, TapSource source = TapSource::Mouse);
    void pointerUp(int button, Vec2 position);
    void touchBegin(int id, Vec2 position);
    void touchMove(int id, Vec2 position);
    void touchEnd(int id, Vec2 position);
    /// An action pressed or let go by something that is not a key (a gamepad's buttons and stick).
    void actionDown(Action action, TapSource source = TapSource::Gamepad);
    void actionUp(Action action);
    /// Releases everything held (the window lost focus).
    void releaseAll();
    /// A primary press at `position` that is down in this very frame (its release comes next
    /// frame), for a key or gamepad button read after the frame's input was applied: the UI's
    /// routing later in the frame takes it as it takes a click. Nothing when button 0 is held.
    bool pressNow(Vec2 position, TapSource source);

    /// The keys bound to each action: the setting "controls" names the file (read when the
    /// service is made; a bad file is logged and the defaults used), else the defaults.
    const Bindings& bindings() const { return bindings_; }
    void setBindings(Bindings bindings) { bindings_ = std::move(bindings); }

    // Reading, valid for the whole frame.
    bool getKey(Key key) const;
    bool getKeyDown(Key key) const;
    bool getKeyUp(Key key) const;
    bool anyKeyDown() const;
    /// An action this frame: one of its keys, or the gamepad's button for it.
    bool getActionDown(Action action) const;
    bool getAction(Action action) const;
    /// What made this frame's press of the action: Gamepad for a pad's button, else Keys.
    TapSource actionSource(Action action) const;

    /// A short shake of the player's hand-held device (a gamepad's rumble), `strength` 0..1.
    void rumble(float strength, int milliseconds);
    /// Who shakes: the window's gamepads set it. Without one a request is only counted.
    void setRumbleSink(std::function<void(float, int)> sink) { rumbleSink_ = std::move(sink); }
    int rumbles() const { return rumbles_; }
    bool getMouseButton(int button) const;
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;
    Vec2 mousePosition() const { return pointer_; }
    /// Fingers on the screen this frame, including those that ended this frame.
    const std::vector<Touch>& touches() const { return touches_; }
    /// What made the latest pointer press or touch applied so far.
    TapSource lastTapSource() const { return lastTapSource_; }

    /// Applies the queued events; the engine calls this at the start of each frame.
    void beginFrame();

    /// Told of every producer's event as it is applied (a match's recording).
    void setObserver(std::function<void(const InputEvent&)> observer) { observer_ = std::move(observer); }
    /// While set, what producers queue is dropped and the feed queues each frame's events
    /// instead, at the start of the frame (a replay); `queue` is how it does so.
    void setFeed(std::function<void(Input&)> feed) { feed_ = std::move(feed); }
    bool fed() const { return static_cast<bool>(feed_); }
    void queue(const InputEvent& e) { queue_.push_back(e); }

private:
    using EventKind = InputEvent::Kind;
    using Event = InputEvent;
    void apply(const Event& e);

    Engine& engine_;
    std::uint64_t hook_ = 0;
    std::vector<Event> queue_;
    std::function<void(const InputEvent&)> observer_;
    std::function<void(Input&)> feed_;
    bool held_[static_cast<int>(Key::Count)] = {};
    bool down_[static_cast<int>(Key::Count)] = {};
    bool up_[static_cast<int>(Key::Count)] = {};
    static constexpr int kActions = static_cast<int>(Action::Count);
    bool actionHeld_[kActions] = {};
    bool actionDown_[kActions] = {};
    TapSource actionSource_[kActions] = {};
    std::function<void(float, int)> rumbleSink_;
    int rumbles_ = 0;
    bool buttonHeld_[kButtons] = {};
    bool buttonDown_[kButtons] = {};
    bool buttonUp_[kButtons] = {};
    Vec2 pointer_{640, 360};
    std::vector<Touch> touches_;
    TapSource lastTapSource_ = TapSource::None;
    Bindings bindings_;
};

}  // namespace platform
