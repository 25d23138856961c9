// The focus ring: keyboard and gamepad players reach every button of the screen on top.
//
// The ring's targets are the buttons a click could press now: shown, interactable, with their
// centre inside the frame and not covered there (what a popup's backdrop covers is out of reach).
// They come in reading order: rows from the top, left to right within a row. Left/Right and
// Tab walk that order (wrapping), Up/Down go to the nearest button of the row above or below.
// The press action presses the focused button through the pointer, as a click at its centre, so
// every guard a click meets holds. On a tap screen (a touch area under the frame's centre, as
// in a match) the press action taps instead, unless the player moved the ring there. The tap
// action always taps the frame's centre. With nothing focused yet, the ring starts on the
// button under the frame's centre (PLAY on the menu), else the first in reading order.
//
// The ring is drawn once the player used a key or a gamepad button for the UI, and hidden again
// by a mouse click or a touch.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/gfx/DrawList2D.h"
#include "platform/input/Input.h"

namespace platform {

class Button;
class UiSystem;

class FocusRing {
public:
    explicit FocusRing(UiSystem& ui) : ui_(ui) {}

    /// This frame's tap, press and focus moves; the UI service calls it before routing.
    void update(Input& input);

    /// What the ring can reach now, in reading order (lays the canvases out).
    std::vector<Button*> targets();
    /// The focused button while it is still a target (else the one the ring would start on), as of
    /// the last layout.
    Button* focused();
    /// Drawn this frame: the player is on keys or a gamepad, and a button is focused (as of the
    /// last layout).
    bool visible();
    /// Moves the ring (Up, Down, Left, Right, Next); false when there is nowhere to go.
    bool move(Action direction, bool backwards = false);
    /// Presses `button` as a click at its centre would, if a click could reach it now.
    bool press(Button& button, Input& input, TapSource source = TapSource::Keys);

    /// The ring around the focused button, over every canvas.
    void draw(DrawList2D& out);
    /// {"visible","focused":"Class.handler" or null,"targets":[...]} for the console.
    std::string dumpJson();

    static constexpr float kRowTolerance = 24;  ///< centres this close in height share a row
    static constexpr float kRingMargin = 6;
    static constexpr float kRingWidth = 4;

private:
    bool isTarget(Button& b);
    bool onChosen();
    bool tapScreen();

    UiSystem& ui_;
    Ref<Component> focused_;  ///< the player's choice (the ring stands elsewhere while it is out of reach)
    bool active_ = false;     ///< the player's last UI control was a key or gamepad button
    bool navigated_ = false;  ///< moved by the player onto the current focus
};

}  // namespace platform
