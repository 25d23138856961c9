// Plays a recorded match back (game/match/Replay.h): the game comes up as usual, the match is
// set up as it was (ladder, cup, ball, character, serve, speed) and started the way it was, with
// its seed and game clock, and each frame then runs for its recorded length with its recorded
// input events, whatever the live keyboard, mouse or pads do. At the recorded deciding point the
// score and the court's hash are compared with the recorded ones.
//
// The loop that drives the engine asks `nextDelta()` for each frame's length and calls
// `betweenFrames()` before each frame; playReplayHeadless does both in a fresh engine and data
// folder, as playBotMatch does.
#pragma once

#include <cstdint>
#include <string>

#include "game/match/Replay.h"
#include "platform/core/Engine.h"

namespace autoplay {

struct ReplayOutcome {
    bool finished = false;  ///< the recorded deciding point was reached
    bool same = false;      ///< the score and the court hash are the recorded ones
    int playerPoints = 0, aiPoints = 0;
    std::uint64_t courtHash = 0;
    long long frames = 0;    ///< frames played from the match's start
    double wallSeconds = 0;  ///< wall time of those frames
    std::string message;     ///< what to tell the player
};

class ReplayPlayer {
public:
    explicit ReplayPlayer(platform::Engine& engine);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    void play(Replay replay);
    double nextDelta() const;
    void betweenFrames();
    bool done() const { return state_ == State::Done; }
    const ReplayOutcome& outcome() const { return outcome_; }
    /// Frames to wait for the menu before giving up.
    static constexpr int kMaxWaitFrames = 1200;

private:
    enum class State { Idle, Waiting, Armed, Playing, Done };
    bool ready() const;
    void setUp();
    void startMatch();
    void feed(platform::Input& input);
    void frameEnd();
    void finish(std::string message, bool same);
    long long relativeFrame() const;

    platform::Engine& engine_;
    platform::Engine::HookId uiHook_ = 0, endHook_ = 0;
    Replay replay_;
    State state_ = State::Idle;
    int waited_ = 0;
    int settled_ = 0;  ///< frames the menu has been ready
    std::size_t nextEvent_ = 0;
    ReplayOutcome outcome_;
    double wallStart_ = 0;
};

/// One replay in a fresh engine and data folder, headless, as fast as the machine allows.
ReplayOutcome playReplayHeadless(const Replay& replay);

}  // namespace autoplay
