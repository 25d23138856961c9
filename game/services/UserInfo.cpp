/*
 * Pads ownership arrays shorter than the game's counts with default flags and leaves longer ones
 * alone.
 */
#include "game/services/UserInfo.h"

#include <algorithm>

namespace {
bool grow(std::vector<int>& flags, int size) {
    if (static_cast<int>(flags.size()) >= size) return false;
    std::vector<int> full = UserInfo::ownedFirst(size);
    std::copy(flags.begin(), flags.end(), full.begin());  // a stored 0 at the start stays 0
    flags = std::move(full);
    return true;
}
}  // namespace

bool UserInfo::check() {
    // Both calls run before the results are combined, so growing one array cannot skip the other.
    bool balls = grow(m_ballInfos, kBalls);
    bool roles = grow(m_roleInfos, kRoles);
    return balls || roles;
}
