// Process-wide settings from the command line (--ads, --backend, --screenshot …) and the console,
// read by the services that care, so the app needs to know none of them.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class Settings {
public:
    static void set(std::string_view name, std::string_view value);
    /// The value, or `fallback` when the setting was never given.
    static std::string get(std::string_view name, std::string_view fallback = {});
    static bool has(std::string_view name);
    static void clear();
};

}  // namespace platform
