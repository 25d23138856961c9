// What the window's events mean to the game's input, kept apart from SDL so it can be checked
// without a display: keys by SDL key code, pointers in window coordinates mapped through the
// letterbox into canvas pixels (y up), fingers by SDL finger id in 0..1 of the window.
#pragma once

#include <cstdint>
#include <map>

#include "platform/input/Input.h"
#include "platform/window/Window.h"

namespace platform {

class WindowInput {
public:
    /// Window size in window coordinates (as pointer events report them).
    void setWindowSize(WindowSize size) { size_ = size; }
    WindowSize windowSize() const { return size_; }

    /// Keys as the game's keys (what they do is the bindings' business: the UI's focus ring taps
    /// and presses). Key repeats are ignored.
    void key(Input& input, int sdlKeycode, bool down, bool repeat);
    /// SDL button numbers: 1 left (primary, 0), 3 right (1), 2 middle (2). `byTouch`: the press a
    /// finger makes besides its touch (SDL_TOUCH_MOUSEID), so the tap counts as a touch.
    void mouseButton(Input& input, int sdlButton, bool down, float x, float y, bool byTouch = false);
    void mouseMove(Input& input, float x, float y);
    enum class FingerPhase { Down, Move, Up };
    /// `nx`, `ny` in 0..1 of the window from its top-left corner.
    void finger(Input& input, std::int64_t fingerId, FingerPhase phase, float nx, float ny);
    /// The window lost focus: everything held is let go.
    void focusLost(Input& input);

    /// Window coordinates into canvas pixels for the current window size.
    Vec2 toCanvas(float x, float y) const;

private:
    WindowSize size_{1280, 720};
    std::map<std::int64_t, int> fingers_;  // SDL finger id -> the game's touch id
};

}  // namespace platform
