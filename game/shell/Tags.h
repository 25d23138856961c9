// Object tags the game sets and compares, declared once.
#pragma once

namespace Tags {

inline constexpr const char* kBall = "ball";            ///< the ball in play
inline constexpr const char* kTrap = "trap";            ///< the ball once it has touched the floor
inline constexpr const char* kPlayer = "Player";        ///< the player's character
inline constexpr const char* kAi = "Ai";                ///< the opponent
inline constexpr const char* kPlatTop = "plattop";      ///< the ceiling: a strike effect below it
inline constexpr const char* kPlatLeft = "platleft";    ///< a surface to the ball's left
inline constexpr const char* kPlatRight = "platright";  ///< a surface to the ball's right
inline constexpr const char* kMainCamera = "MainCamera";

}  // namespace Tags
