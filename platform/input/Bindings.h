// What the player's keys mean: each action the game reads (tap, press the focused button, back,
// pause, mute, move the focus, fullscreen) and the keys bound to it. The defaults can be changed
// in a small text file in the data folder, one action per line:
//
//   # what = keys
//   tap = space
//   press = enter
//   up = up w
//
// A file that cannot be read whole (an unknown action or key, a line too long, too many keys)
// is reported with its line and the defaults are used, so a typo never leaves the game deaf.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Keys.h"

namespace platform {

// clang-format off
enum class Action : std::uint8_t {
    Tap, Press, Back, Pause, Mute, Up, Down, Left, Right, Next, Fullscreen,
    Count
};
// clang-format on

/// "tap", "press", "back", "pause", "mute", "up", "down", "left", "right", "next", "fullscreen".
const char* actionName(Action action);
/// Action::Count for a name that is none of those.
Action actionFromName(std::string_view name);

struct Bindings {
    static constexpr int kMaxKeysPerAction = 4;
    static constexpr std::size_t kMaxFileBytes = 4096;

    std::array<std::vector<Key>, static_cast<std::size_t>(Action::Count)> keys;

    /// Space taps, Enter presses, Escape is back, P pauses, M mutes, arrows (and WASD) and Tab move
    /// the focus, F11 toggles fullscreen.
    static Bindings defaults();
    const std::vector<Key>& of(Action a) const { return keys[static_cast<std::size_t>(a)]; }
    bool bound(Action a, Key k) const;
    /// The file's form of these bindings (every action, defaults included).
    std::string text() const;
};

struct BindingsRead {
    Bindings bindings;  ///< the defaults when `error` is set
    std::string error;  ///< empty when the text was read whole
};

/// Reads the file's text; a line may leave an action out (it keeps its default keys).
BindingsRead parseBindings(std::string_view text);
/// Reads the file at `path`: no file means the defaults and no error.
BindingsRead loadBindingsFile(const std::string& path);

}  // namespace platform
