// The keys the game has names for, and their console and settings-file names.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// A table of key names, kept in rows.
// clang-format off
enum class Key : std::uint8_t {
    Unknown, Escape, Space, Enter, Backspace, Tab, Left, Right, Up, Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Alt, Shift,
    Count
};
// clang-format on

/// Lower-case console names: "escape", "space", "enter", "left", "a", "0", "f1" …
Key keyFromName(std::string_view name);
const char* keyName(Key key);

}  // namespace platform
