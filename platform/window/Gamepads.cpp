/*
 * Turns SDL game controller events into Input actions and passes rumble back to the pads. handle()
 * opens and closes pads as they come and go and translates buttons and the left stick. Each pad
 * records what it holds down, so unplugging it can release those actions. pads_ is keyed by SDL's
 * instance id and order_ lists the same ids in plug-in order, so both must change together.
 */
#include "platform/window/Gamepads.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace platform {

struct Gamepads::Pad {
    SDL_GameController* controller = nullptr;
    std::string name;
    // The stick's pushes now held, so each push acts once.
    bool stick[4] = {};  // left, right, up, down
    // One entry for each button or stick push held, so an action can appear twice when the d-pad
    // and the stick both give it.
    std::vector<Action> held;
};

namespace {

// `out` is written only when the result is true, so callers must check it first.
bool actionOfButton(int button, Action& out) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: out = Action::Press; return true;
        case SDL_CONTROLLER_BUTTON_B: out = Action::Back; return true;
        case SDL_CONTROLLER_BUTTON_START: out = Action::Pause; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = Action::Up; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = Action::Down; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = Action::Left; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = Action::Right; return true;
        default: return false;
    }
}

}  // namespace

Gamepads::Gamepads() = default;
Gamepads::~Gamepads() { stop(); }

// Can be called again after success or failure; started_ is set only on success and tells stop()
// whether there is a subsystem to quit.
bool Gamepads::start() {
    if (started_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::warning(std::string("gamepads: SDL's game controllers cannot start: ") + SDL_GetError());
        return false;
    }
    started_ = true;
    return true;
}

void Gamepads::stop() {
    // The pads are closed while SDL's controller subsystem is still running.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad->controller);
    pads_.clear();
    order_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

// Takes a device index, which SDL uses only for opening. Later events name the pad by its instance
// id, which is therefore the key.
void Gamepads::added(int deviceIndex) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::warning(std::string("gamepads: cannot open a pad: ") + SDL_GetError());
        return;
    }
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (pads_.count(id)) {  // already open (SDL reports pads present at start twice at times)
        SDL_GameControllerClose(c);
        return;
    }
    auto pad = std::make_unique<Pad>();
    pad->controller = c;
    const char* name = SDL_GameControllerName(c);
    // SDL may have no name for a pad, and building a string from null is not allowed.
    pad->name = name ? name : "gamepad";
    Log::info("gamepad plugged in: " + pad->name);
    pads_[id] = std::move(pad);
    order_.push_back(id);
}

void Gamepads::removed(int instanceId, Input& input) {
    auto it = pads_.find(instanceId);
    if (it == pads_.end()) return;
    Pad& pad = *it->second;
    // What it held is let go, so no action stays stuck down.
    for (Action a : pad.held) input.actionUp(a);
    Log::info("gamepad unplugged: " + pad.name);
    SDL_GameControllerClose(pad.controller);
    pads_.erase(it);
    std::erase(order_, instanceId);
}

bool Gamepads::handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: added(e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: removed(e.cdevice.which, input); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = pads_.find(e.cbutton.which);
            Action a;
            // Events from an unknown pad or a button without an action still count as handled.
            if (it == pads_.end() || !actionOfButton(e.cbutton.button, a)) return true;
            auto& held = it->second->held;
            if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                held.push_back(a);
                input.actionDown(a, TapSource::Gamepad);
            } else if (auto h = std::find(held.begin(), held.end(), a); h != held.end()) {
                // Only a press recorded here is let go, and just one entry is removed, so the same
                // action held by the stick keeps its own.
                held.erase(h);
                input.actionUp(a);
            }
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = pads_.find(e.caxis.which);
            if (it == pads_.end()) return true;
            Pad& pad = *it->second;
            const float v = static_cast<float>(e.caxis.value) / 32767.0f;
            // Checks both directions of one axis on every event, so a swing straight from right to
            // left presses Left and releases Right together. At v = -1 the low side sees 1 and the
            // high side -1. The flag in pad.stick keeps a held push from being reported again.
            auto stick = [&](int lo, int hi, Action loAction, Action hiAction) {
                for (int side : {lo, hi}) {
                    const float along = side == lo ? -v : v;
                    const Action a = side == lo ? loAction : hiAction;
                    if (!pad.stick[side] && along > kPush) {
                        pad.stick[side] = true;
                        pad.held.push_back(a);
                        input.actionDown(a, TapSource::Gamepad);
                    } else if (pad.stick[side] && along < kRelease) {
                        pad.stick[side] = false;
                        if (auto h = std::find(pad.held.begin(), pad.held.end(), a); h != pad.held.end())
                            pad.held.erase(h);
                        input.actionUp(a);
                    }
                }
            };
            // SDL's y axis points down.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick(0, 1, Action::Left, Action::Right);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick(2, 3, Action::Up, Action::Down);
            // The right stick and the triggers end here without any action.
            return true;
        }
        default: return false;
    }
}

// The sink captures `this`, so this object must live as long as Input may call it.
void Gamepads::attach(Input& input) {
    input.setRumbleSink([this](float strength, int milliseconds) {
        // Strength is limited to 0..1 and scaled to SDL's 16-bit range: 0.5 gives 32767 after
        // truncation. Every pad gets the same level on both motors.
        const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
        for (auto& [id, pad] : pads_)
            SDL_GameControllerRumble(pad->controller, level, level, static_cast<Uint32>(std::max(0, milliseconds)));
    });
}

std::vector<std::string> Gamepads::names() const {
    std::vector<std::string> out;
    // at() relies on every id in order_ having a pad.
    for (int id : order_) out.push_back(pads_.at(id)->name);
    return out;
}

}  // namespace platform
