// The device clock as the game reads it: whole seconds since 1970-01-01 00:00 in local time.
#pragma once

#include <cstdint>

namespace Engine {

class SystemManager {
public:
    static std::int64_t GetLocSystemTime();
    /// Moves the device clock (the console's `clock`, tests); 0 is the real clock.
    static void setOffsetSeconds(std::int64_t offset);
    static std::int64_t offsetSeconds();
};

}  // namespace Engine
