#include "game/resources/SystemManager.h"

#include <atomic>
#include <ctime>

namespace Engine {

namespace {
std::atomic<std::int64_t> g_offset{0};
}

std::int64_t SystemManager::GetLocSystemTime() {
    std::time_t now = std::time(nullptr) + static_cast<std::time_t>(g_offset.load());
    std::tm local{};
    localtime_r(&now, &local);
    // Local wall time read as if it were UTC: seconds from 1970-01-01 00:00 local.
    return static_cast<std::int64_t>(now) + local.tm_gmtoff;
}

void SystemManager::setOffsetSeconds(std::int64_t offset) { g_offset = offset; }
std::int64_t SystemManager::offsetSeconds() { return g_offset.load(); }

}  // namespace Engine
