// Replays: a match kept as its start (the random seed, who and where it was played, the speed)
// and its timed inputs (each frame's length and the input events of each frame), with its final
// score and a hash of the court at the deciding point, so playing it back can show that the
// same inputs gave the same match on this build.
//
// The file is text, one item a line, versioned ("spike-rally-replay 1" first) and bounded
// (kMaxBytes, kMaxFrames, kMaxEvents, short lines): a replay from elsewhere is outside input,
// and a damaged or foreign one is refused with the line at fault, never a crash.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"

class MainGameView;

struct Replay {
    static constexpr int kVersion = 1;
    static constexpr std::size_t kMaxBytes = 8u << 20;
    static constexpr long long kMaxFrames = 60LL * 60 * 30;  ///< half an hour at 60 frames a second
    static constexpr std::size_t kMaxEvents = 200000;
    static constexpr std::size_t kMaxLine = 200;

    /// How the match was started: the menu's league or cup button, or the match view's own start
    /// (tools, tests); and whether in the frame's UI phase (a click) or between frames.
    enum class Start { League, Cup, Direct };

    std::string build;                          ///< the version of the game that recorded it
    std::uint64_t seed = 0, seedIncrement = 1;  ///< where the game's random sequence stood
    float speed = 1.0f;
    Start start = Start::Direct;
    bool startInFrame = false;
    int gameMode = 0;
    int ball = 0, role = 0;
    int rank = 0, step = 0, opponent = 1;  ///< the ladder: m_leagueLv, m_leagueLvStep, m_missInd
    int cup = 0, cupOpponent = 0;          ///< m_sceneInd, m_aiInd
    int cupHall = 0;                       ///< the menu's hall of the cup (m_scaneId)
    bool playerServes = true;
    /// The player's keys then (the recorded key events mean what these bindings made of them).
    platform::Bindings bindings = platform::Bindings::defaults();
    /// The game clock at the start, so the fixed steps fall where they fell.
    double time = 0, fixedTime = 0, unscaledTime = 0, accumulator = 0;

    struct Delta {
        long long count = 0;
        double seconds = 0;
    };
    std::vector<Delta> deltas;  ///< each frame's device seconds, run-length
    struct Event {
        long long frame = 0;  ///< frames after the start (0: the start's own frame)
        platform::InputEvent event;
    };
    std::vector<Event> events;

    long long endFrame = -1;  ///< the deciding point's frame
    int playerPoints = 0, aiPoints = 0;
    std::uint64_t courtHash = 0;

    long long frames() const;
    /// The device seconds of frame `frame` (1/60 beyond the recorded ones).
    double deltaOf(long long frame) const;
};

struct ReplayRead {
    std::optional<Replay> replay;
    std::string error;  ///< "line N: why" when refused
};

std::string replayText(const Replay& r);
ReplayRead parseReplay(std::string_view text);
ReplayRead readReplayFile(const std::filesystem::path& path);

/// The court at this moment, as one number: the ball's, the player's and the opponent's
/// position and velocity (their exact bits) and both points.
std::uint64_t courtHash(const MainGameView& view);
