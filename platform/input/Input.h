// Keys, pointer buttons and touches as the game reads them: held states plus this-frame edges.
//
// Producers (the SDL window, the automation console) feed events at any time; they are queued and
// applied at the start of the next frame's Input phase, so a press is "down this frame" for the
// whole of exactly one frame, whoever reads it. Pointer positions are in canvas reference pixels
// (1280 x 720, origin bottom-left, y up): the window maps window pixels through the letterbox.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Engine;

// A table of key names, kept in rows.
// clang-format off
enum class Key : std::uint8_t {
    Unknown, Escape, Space, Enter, Backspace, Tab, Left, Right, Up, Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on

/// Lower-case console names: "escape", "space", "enter", "left", "a", "0", "f1" …
Key keyFromName(std::string_view name);
const char* keyName(Key key);

enum class TouchPhase { Began, Moved, Stationary, Ended };

/// How a press was made, so screens can name the control the player uses: a mouse button, a
/// finger, or a key the window turns into a tap (Space, Enter). None before the first press.
enum class TapSource : std::uint8_t { None, Mouse, Touch, Keys };

struct Touch {
    int id = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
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
    /// Releases everything held (the window lost focus).
    void releaseAll();

    // Reading, valid for the whole frame.
    bool getKey(Key key) const;
    bool getKeyDown(Key key) const;
    bool getKeyUp(Key key) const;
    bool anyKeyDown() const;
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

private:
    enum class EventKind : std::uint8_t { KeyDown, KeyUp, Move, Down, Up, TouchBegin, TouchMove, TouchEnd };
    struct Event {
        EventKind kind;
        int code;  // key, button or touch id
        Vec2 position;
        TapSource source = TapSource::Mouse;  // of a pointer press
    };
    void apply(const Event& e);

    Engine& engine_;
    std::uint64_t hook_ = 0;
    std::vector<Event> queue_;
    bool held_[static_cast<int>(Key::Count)] = {};
    bool down_[static_cast<int>(Key::Count)] = {};
    bool up_[static_cast<int>(Key::Count)] = {};
    bool buttonHeld_[kButtons] = {};
    bool buttonDown_[kButtons] = {};
    bool buttonUp_[kButtons] = {};
    Vec2 pointer_{640, 360};
    std::vector<Touch> touches_;
    TapSource lastTapSource_ = TapSource::None;
};

}  // namespace platform
