// Console words for watching a match from a script: `until score P A`, `until rally_over`,
// `until match_over`, and `dump match` (ball and characters, the controller's flags, the score,
// the time scale and the game time since the match started).
#pragma once
#include <string>

namespace match {
/// Registers the words once per process (the console keeps them across restarts).
void registerMatchConsole();
/// The `dump match` section as one JSON object.
std::string matchDumpJson();
}  // namespace match
