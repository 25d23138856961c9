// The device clock as the game reads it: whole seconds since 1970-01-01 00:00 in local time. It is
// the platform's wall clock (platform/core/WallClock.h), which the console and tests can set.
#pragma once

#include <cstdint>

namespace Engine {

class SystemManager {
public:
    static std::int64_t GetLocSystemTime();
    /// Runs the device clock this far from the machine's (tests); 0 is the real clock.
    static void setOffsetSeconds(std::int64_t offset);
    static std::int64_t offsetSeconds();
};

}  // namespace Engine
