// One whole match in a fresh engine, the bot playing the player's side: the game's own scene and
// start, a seeded run, and what the match looked like. Shared by the benchmark, the tests and
// tools/match-stats.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/AutoplayBot.h"
#include "autoplay/MatchStats.h"
#include "game/match/Replay.h"

namespace autoplay {

struct MatchSetup {
    std::uint64_t seed = 1;
    Skill skill = skillFor(0.5f);
    int gameMode = 0;         ///< 0 league, 1 cup
    int cup = 5;              ///< the cup (0 to 5) of a cup match
    int cupOpponent = -1;     ///< roster index of the cup's opponent; -1: one of the cup's five by seed
    int missInd = 1;          ///< the league opponent's roster entry
    float gameSpeed = 1.0f;   ///< the player's game speed setting (0.8, 1.0, 1.2)
    int idleFrames = 0;       ///< frames the menu stands before the match starts
    double maxSeconds = 900;  ///< game time after which an unfinished match is given up
    bool timeFrames = false;  ///< measure each frame's wall time while the match plays
    /// Start a league match as a player does, with the menu's start button once the menu takes
    /// taps (the menu hides, the camera goes to the match); otherwise the match view is started
    /// directly, as the seeded tables always have been.
    bool fromMenu = false;
    std::function<void(const std::string&)> trace;  ///< told of touches, taps and rally ends
};

struct MatchOutcome {
    bool ended = false;
    int playerPoints = 0;
    int aiPoints = 0;
    double gameSeconds = 0;  ///< from the match's start to its end
    long long frames = 0;    ///< frames played from the start
    double wallSeconds = 0;  ///< wall time of those frames
    int taps = 0;
    MatchTally tally;
    std::vector<float> frameMicros;  ///< per played frame, when asked for
    std::optional<Replay> replay;    ///< the match's recording, once it was decided
    bool playerWon() const { return ended && playerPoints > aiPoints; }
};

/// Plays one match headless at 60 frames a second of game time. The engine, data folder and
/// managers are made for it and gone afterwards.
MatchOutcome playBotMatch(const MatchSetup& setup);

}  // namespace autoplay
