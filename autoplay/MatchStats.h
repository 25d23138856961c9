// Watches a match step by step and keeps what tells whether it plays well: touches and passes per
// rally, smashes, rally lengths, and anything that should never happen (a non-finite position, a
// ball under the floor or at rest outside the court). It only reads the court, so a watched match
// runs exactly as an unwatched one.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace autoplay {

struct MatchTally {
    int rallies = 0;  ///< rallies decided
    int touches = 0;  ///< ball touches by either character
    int playerTouches = 0;
    int outcomes = 0;      ///< touches whose outcome is known (the next touch or the rally's end)
    int outcomesOver = 0;  ///< ... of which the ball was next met (by a character or the floor) on the other half
    int passes = 0;        ///< those of the touches made in a jump (a standing knock is no pass)
    int passesOver = 0;
    int playerPasses = 0;  ///< the player's share of the two above
    int playerPassesOver = 0;
    int lostOnPlayerHalf = 0;   ///< rallies decided with the ball on the player's half
    int smashes = 0;            ///< fire balls struck
    int smashRallies = 0;       ///< rallies with at least one
    int aiSmashRallies = 0;     ///< rallies whose last smash was the opponent's ...
    int aiSmashRalliesWon = 0;  ///< ... and ended on the player's half
    double longestRally = 0;    ///< game seconds from the rally's start to its decision
    int longRallies = 0;        ///< rallies over 40 s
    int nonFinite = 0;          ///< steps with a NaN or infinite position or velocity
    int belowFloor = 0;         ///< steps with the ball's centre under the floor's top
    int restOutside = 0;        ///< rallies decided with the ball outside the court
    float lowestBall = 1e9f;    ///< lowest ball centre seen

    double touchesPerRally() const { return rallies ? double(touches) / rallies : 0; }
    double overShare() const { return passes ? double(passesOver) / passes : 0; }
    double touchOverShare() const { return outcomes ? double(outcomesOver) / outcomes : 0; }
    double smashShare() const { return rallies ? double(smashRallies) / rallies : 0; }
    void add(const MatchTally& o);
    std::string json() const;
};

class MatchStats {
public:
    explicit MatchStats(platform::Engine& engine);
    ~MatchStats();
    MatchStats(const MatchStats&) = delete;
    MatchStats& operator=(const MatchStats&) = delete;

    const MatchTally& tally() const { return tally_; }
    void reset() { tally_ = {}; }
    /// Told of each touch and rally end as a line of text (for tracing a match).
    std::function<void(const std::string&)> onEvent;

private:
    void step();
    void touch(bool player, bool jumping, double now, platform::Vec3 at, platform::Vec3 before, platform::Vec3 after);
    void closePass(bool over);
    void endRally(platform::Vec3 ballAt);

    platform::Engine& engine_;
    platform::Engine::HookId hook_ = 0;
    MatchTally tally_;
    const void* ball_ = nullptr;
    bool inRally_ = false;
    bool haveLast_ = false;
    platform::Vec3 lastVel_{};
    bool lastBurning_ = false;
    double rallyStart_ = 0;
    int rallySmashes_ = 0;
    bool lastSmashByAi_ = false;
    std::optional<bool> pending_;  ///< side of the last touch whose outcome is open (true: player)
    bool lastSide_ = false;
    bool pendingJump_ = false;
    platform::Vec3 pendingFrom_{}, pendingVel_{};  ///< where the open touch sent the ball from, and how
    double lastTouch_ = -1;
};

}  // namespace autoplay
