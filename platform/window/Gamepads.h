// Gamepads through SDL's game-controller layer, plugged in and out while the game runs.
//
// The south button (A on an Xbox pad, cross on a PlayStation one) is the press action: it taps
// in a match and presses the focused button on a menu; the east button is the back key, start
// pauses; the d-pad and the left stick move the focus ring (the stick once per push past half
// way, until it comes back near the middle). Every pad drives the same actions. Rumble requests
// (Input::rumble) shake every pad that can.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/Input.h"

union SDL_Event;

namespace platform {

class Gamepads {
public:
    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    /// Starts SDL's game-controller layer (pads already plugged in arrive as added events); false
    /// with the reason in the log when it cannot.
    bool start();
    void stop();
    /// Takes the controller events of `e` (false for any other event) into `input`.
    bool handle(const SDL_Event& e, Input& input);
    /// Makes `input`'s rumble requests shake the pads.
    void attach(Input& input);

    /// Names of the open pads, in the order they were plugged in.
    std::vector<std::string> names() const;
    int count() const { return static_cast<int>(pads_.size()); }

    /// Stick position (-1..1) beyond which it counts as a push, and under which it is let go.
    static constexpr float kPush = 0.5f;
    static constexpr float kRelease = 0.3f;

private:
    struct Pad;
    void added(int deviceIndex);
    void removed(int instanceId, Input& input);

    bool started_ = false;
    std::map<int, std::unique_ptr<Pad>> pads_;  // by SDL joystick instance id
    std::vector<int> order_;
};

}  // namespace platform
