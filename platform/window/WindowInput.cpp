/*
 * Translates SDL's keys, mouse buttons and fingers into calls on the game's Input. Positions go
 * through toCanvas(), which uses the window size last set, so that size must be current before
 * events arrive. Only fingers keep state between calls: a map from SDL's finger id to a small
 * touch id.
 */
#include "platform/window/WindowInput.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>

#include "platform/gfx/DrawList2D.h"
#include "platform/render/Letterbox.h"

namespace platform {

Key keyFromSdl(int code) {
    // SDLK_c becomes Key::A + 2, so Key must keep its letters in alphabetical order without gaps;
    // digits and function keys rely on the same.
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    switch (code) {
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_AC_BACK: return Key::Escape;  // the phone's back button
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN: return Key::Enter;
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LSHIFT: return Key::Shift;
        case SDLK_RSHIFT: return Key::Shift;
        case SDLK_LALT: return Key::Alt;
        case SDLK_RALT: return Key::Alt;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        default: return Key::Unknown;
    }
}

Vec2 WindowInput::toCanvas(float x, float y) const {
    return Letterbox::fit(size_.width, size_.height).windowToCanvas({x, y});
}

void WindowInput::key(Input& input, int sdlKeycode, bool down, bool repeat) {
    // Held keys repeat in SDL; the input gets one keyDown per press.
    if (repeat) return;
    const Key k = keyFromSdl(sdlKeycode);
    if (k == Key::Unknown) return;
    if (down) input.keyDown(k);
    else input.keyUp(k);
}

void WindowInput::mouseButton(Input& input, int sdlButton, bool down, float x, float y, bool byTouch) {
    // SDL counts left, middle, right as 1, 2, 3, the game left, right, middle as 0, 1, 2. Other
    // buttons are dropped.
    int button = -1;
    switch (sdlButton) {
        case 1: button = 0; break;
        case 3: button = 1; break;
        case 2: button = 2; break;
        default: return;
    }
    const Vec2 p = toCanvas(x, y);
    if (down) input.pointerDown(button, p, byTouch ? TapSource::Touch : TapSource::Mouse);
    else input.pointerUp(button, p);
}

void WindowInput::mouseMove(Input& input, float x, float y) { input.pointerMove(toCanvas(x, y)); }

void WindowInput::finger(Input& input, std::int64_t fingerId, FingerPhase phase, float nx, float ny) {
    // Fingers arrive as fractions of the window: 0.5 across 1280 is 640.
    const Vec2 p = toCanvas(nx * static_cast<float>(size_.width), ny * static_cast<float>(size_.height));
    auto it = fingers_.find(fingerId);
    if (phase == FingerPhase::Down) {
        if (it != fingers_.end()) return;
        // With 0, 1 and 2 down, lifting 1 frees it for the next finger.
        int id = 0;  // the lowest touch id not in use, as phones number fingers
        while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) ++id;
        fingers_[fingerId] = id;
        input.touchBegin(id, p);
        return;
    }
    // A finger still on the glass after focusLost() is unknown here and stays ignored until it
    // comes down again.
    if (it == fingers_.end()) return;
    if (phase == FingerPhase::Move) {
        input.touchMove(it->second, p);
    } else {
        input.touchEnd(it->second, p);
        fingers_.erase(it);
    }
}

void WindowInput::focusLost(Input& input) {
    // Releases that happen while another window has the focus may not arrive here, so everything
    // held is let go now.
    fingers_.clear();
    input.releaseAll();
}

}  // namespace platform
