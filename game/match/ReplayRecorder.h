// Records every match as a replay (game/match/Replay.h): from its start, each frame's length and
// input events, to its deciding point (a match continued after a second chance records on to
// the next one). The file is written at the deciding point into the data folder's "replays"
// folder (0700), at most ten kept there (the oldest go); written whole to a temporary name
// first, so a crash leaves the old file or the new one. A match left before it was decided is
// not kept. The setting "replays" = "off" turns recording off (a replay being played back is
// never recorded again).
#pragma once

#include <filesystem>
#include <optional>

#include "game/match/Replay.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"

class ReplayRecorder {
public:
    static constexpr int kKept = 10;

    explicit ReplayRecorder(platform::Engine& engine);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    static ReplayRecorder& get();

    /// How the next start is made; the menu says so before it starts a match (else Direct).
    static void nextStart(Replay::Start start, int cupHall = 0);

    /// The match view calls these: a match starts (the start frame's clock and the seed it
    /// now plays with), and the court is set up idle again (the match was left).
    void begin(const MainGameView& view);
    void left();

    bool recording() const { return recording_; }
    /// The replay as recorded so far (complete once the match is decided).
    const Replay& current() const { return replay_; }
    /// The replay up to its deciding point, once the match reached one.
    std::optional<Replay> finished() const;
    /// The last file written this run.
    const std::filesystem::path& lastFile() const { return lastFile_; }
    /// A replay being played back: the next start takes its seed and clock and is not recorded.
    void playBack(const Replay& replay) { playback_ = replay; }
    /// The start frame of the match played back (-1 before it started).
    int playbackStartFrame() const { return playbackStart_; }

    /// The folder the replays are kept in.
    static std::filesystem::path folder();

private:
    void frameStart();
    void frameEnd();
    void write();

    platform::Engine& engine_;
    platform::Engine::HookId startHook_ = 0, endHook_ = 0;
    Replay replay_;
    std::optional<Replay> playback_;
    int playbackStart_ = -1;
    bool recording_ = false;
    bool decided_ = false;
    int startFrame_ = 0;
    platform::Ref<MainGameView> view_;
    std::filesystem::path file_;
    std::filesystem::path lastFile_;
};
