#include "game/resources/SystemManager.h"

#include "platform/core/WallClock.h"

namespace Engine {

std::int64_t SystemManager::GetLocSystemTime() { return platform::WallClock::localSeconds(); }
void SystemManager::setOffsetSeconds(std::int64_t offset) { platform::WallClock::setOffset(offset); }
std::int64_t SystemManager::offsetSeconds() { return platform::WallClock::offsetSeconds(); }

}  // namespace Engine
