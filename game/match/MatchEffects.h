// Short-lived effects of the match: created under the match view's effect container so the next
// set-up clears whatever is left of them.
#pragma once
#include "platform/core/Math.h"

namespace platform {
class GameObject;
}

/// Creates the effect at `path` at world position `at`, scale 1, and removes it after `life`
/// seconds (never when `life` is 0 or less). nullptr when the path names nothing.
platform::GameObject* spawnMatchEffect(const char* path, platform::Vec3 at, float life);
