// Short notices the engine shows the player over everything else, for conditions the player must
// know about and the game cannot fix (progress that cannot be saved). Raised and cleared by key from
// any layer; the UI service draws the current ones as a strip at the top of the screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class SystemNotice {
public:
    /// Shows `text` under `key` (a second raise with the same key replaces the text).
    static void raise(std::string_view key, std::string_view text);
    static void clear(std::string_view key);
    static void clearAll();
    /// The notices shown, oldest first.
    static std::vector<std::pair<std::string, std::string>> current();
    static bool shown(std::string_view key);
    /// Changes whenever the notices change, so a drawer can tell when to redo its strip.
    static std::uint64_t version();
};

}  // namespace platform
