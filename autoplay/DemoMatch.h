// The match `make play` shows where no window can open: the bot plays one league match for the
// player, started from the menu's PLAY button like any match, and each rally is told as it ends.
#pragma once
#include <functional>
#include <iosfwd>

#include "platform/core/Engine.h"

namespace autoplay {

struct DemoOutcome {
    bool ended = false;  ///< one side reached the points that end a match
    int playerPoints = 0;
    int aiPoints = 0;
};

/// Runs frames (by `frame`) on `engine`, whose game is installed and whose bot is on: waits for the
/// menu, presses PLAY, prints a line per rally and the final score to `out`, and stops once the
/// match is over, `stop` answers true, or the match runs too long. Nothing is collected: the
/// result screen is left as it opens, so the player's coins and ladder stay as they were.
DemoOutcome playDemoMatch(platform::Engine& engine, const std::function<void()>& frame,
                          const std::function<bool()>& stop, std::ostream& out);

}  // namespace autoplay
