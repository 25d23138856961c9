// The ball pictures: one sprite per ball index, in ball order. The shop's ball pages, the spin
// wheel's ball slots, the win screen's free ball and the prize panel all show a ball by this table;
// each picture is its ball model seen from the front (assets/README.md says how they are drawn).
#pragma once

#include <array>
#include <string>

#include "game/services/UserInfo.h"

namespace BallPics {

/// The resource path of each ball's picture, by ball index.
extern const std::array<std::string, UserInfo::kBalls> m_ballPics;

/// The picture of ball `ind`, or "" when no ball has that index.
std::string path(int ind);

}  // namespace BallPics
