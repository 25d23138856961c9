#include "game/match/ReplayRecorder.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "game/match/MainGameView.h"
#include "game/shell/GameManager.h"
#include "game/shell/GameOptions.h"
#include "platform/core/DataDir.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"

namespace {

// How the menu is starting the next match (read and cleared by the start itself).
struct PendingStart {
    Replay::Start start = Replay::Start::Direct;
    int cupHall = 0;
    // No frame has this number, so a cleared entry never matches the current frame.
    int frame = -1;
};
PendingStart& pending() {
    static PendingStart p;
    return p;
}

/// The replays kept in `dir`, oldest first.
std::vector<std::filesystem::path> keptReplays(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".txt" && entry.path().filename().string().rfind("replay-", 0) == 0)
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

/// The millisecond stamp a new replay is named by: the device time, or one past the newest kept
/// replay when that is as late (two matches ending in one millisecond, a clock set back), so the
/// names sort in the order played and the oldest is the one let go.
long long nextStamp(const std::vector<std::filesystem::path>& kept, long long now) {
    if (kept.empty()) return now;
    const std::string newest = kept.back().filename().string().substr(7);  // after "replay-"
    long long last = 0;
    for (char c : newest.substr(0, newest.find('-'))) {
        if (c < '0' || c > '9' || last > 99'999'999'999'999LL) return now;  // not one of ours
        last = last * 10 + (c - '0');
    }
    return std::max(now, last + 1);
}

}  // namespace

ReplayRecorder::ReplayRecorder(platform::Engine& engine) : engine_(engine) {
    // Before the input is applied, so the frame's length is noted before its events.
    startHook_ = engine_.addHook(
        platform::Phase::Input, [this] { frameStart(); }, -2000);
    endHook_ = engine_.addHook(platform::Phase::EndOfFrame, [this] { frameEnd(); });
}

ReplayRecorder::~ReplayRecorder() {
    // The observer captures this, so it must not outlive the recorder. findService is used because
    // the input service may be absent by now.
    if (auto* input = engine_.findService<platform::Input>(); input && recording_) input->setObserver({});
    engine_.removeHook(startHook_);
    engine_.removeHook(endHook_);
}

ReplayRecorder& ReplayRecorder::get() { return platform::Engine::current().service<ReplayRecorder>(); }

// The frame is noted with the start because begin accepts it only within the same frame; a menu
// start that led to no match cannot label a later one.
void ReplayRecorder::nextStart(Replay::Start start, int cupHall) {
    pending() = {start, cupHall, platform::Time::frameCount()};
}

std::filesystem::path ReplayRecorder::folder() { return platform::dataDir() / "replays"; }

void ReplayRecorder::begin(const MainGameView& view) {
    const PendingStart start = pending();
    // Cleared on the playback and switched-off paths too, so the note serves one start only.
    pending() = {};
    // A new match ends a recording still in progress.
    if (recording_) engine_.service<platform::Input>().setObserver({});
    recording_ = false;
    platform::Random& random = platform::Random::shared();
    if (playback_) {
        // As it was when the match was recorded: its seed and where the game clock stood.
        random.setPosition({playback_->seed, playback_->seedIncrement});
        platform::Clock& c = engine_.clock();
        c.time = playback_->time;
        c.fixedTime = playback_->fixedTime;
        c.unscaledTime = playback_->unscaledTime;
        c.accumulator = playback_->accumulator;
        playbackStart_ = platform::Time::frameCount();
        // The playback is used up by this start, and returning here keeps a replayed match from
        // being recorded again.
        playback_.reset();
        return;
    }
    if (platform::Settings::get("replays") == "off" || platform::dataDir().empty()) return;

    // Where the random sequence stands, so the match's draws can be made again.
    const platform::Random::State seed = random.position();

    const GameManager& gm = GameManager::Instance();
    const UserInfo* user = gm.m_UserInfo;
    replay_ = {};
    replay_.build = platform::Device::appVersion();
    replay_.seed = seed.state;
    replay_.seedIncrement = seed.increment;
    replay_.speed = GameOptions::Instance().gameSpeed();
    replay_.start = start.frame == platform::Time::frameCount() ? start.start : Replay::Start::Direct;
    replay_.startInFrame = engine_.inFrame();
    replay_.gameMode = view.m_gameMode;
    if (user) {
        replay_.ball = user->m_ballInd;
        replay_.role = user->m_roleInd;
        replay_.rank = user->m_leagueLv;
        replay_.step = user->m_leagueLvStep;
        replay_.opponent = user->m_missInd;
    }
    replay_.cup = gm.m_sceneInd;
    replay_.cupOpponent = view.m_aiInd;
    replay_.cupHall = start.cupHall;
    replay_.playerServes = view.m_isPlayerWon;
    replay_.bindings = engine_.service<platform::Input>().bindings();
    const platform::Clock& c = engine_.clock();
    replay_.time = c.time;
    replay_.fixedTime = c.fixedTime;
    replay_.unscaledTime = c.unscaledTime;
    replay_.accumulator = c.accumulator;
    // Frame 0 is the start's own frame; a start between frames has none of its own.
    replay_.deltas.push_back({1, replay_.startInFrame ? c.frameDelta : 0.0});

    // Held as a Ref, so frameEnd can tell when the view is gone.
    view_.reset(const_cast<MainGameView*>(&view));
    startFrame_ = platform::Time::frameCount();
    decided_ = false;
    recording_ = true;
    // An empty name makes write choose a new one for this match.
    file_.clear();
    engine_.service<platform::Input>().setObserver([this](const platform::InputEvent& e) {
        // Stops at the limit parseReplay accepts, so the file stays readable.
        if (replay_.events.size() >= Replay::kMaxEvents) return;
        replay_.events.push_back({platform::Time::frameCount() - startFrame_, e});
    });
}

// replay_ is left as it is, so finished() can still return a match that was decided before the
// player left.
void ReplayRecorder::left() {
    if (!recording_) return;
    recording_ = false;
    engine_.service<platform::Input>().setObserver({});
}

void ReplayRecorder::frameStart() {
    if (!recording_) return;
    const long long frame = platform::Time::frameCount() - startFrame_;
    // Frames 0 to kMaxFrames - 1 are noted by now, exactly as many as the parser allows.
    if (frame >= Replay::kMaxFrames) {
        platform::Log::warning("replay: the match ran over half an hour; it is not recorded further");
        left();
        return;
    }
    const double dt = engine_.clock().frameDelta;
    // Compares exactly: only identical lengths join a run, so no frame's time is rounded.
    if (!replay_.deltas.empty() && replay_.deltas.back().seconds == dt) ++replay_.deltas.back().count;
    else replay_.deltas.push_back({1, dt});
}

void ReplayRecorder::frameEnd() {
    const MainGameView* view = view_.get();
    if (!recording_ || !view) return;
    // The deciding point: the match is decided now and was not at the end of the last frame.
    if (view->matchDecided() && !decided_) {
        const GameManager& gm = GameManager::Instance();
        replay_.endFrame = platform::Time::frameCount() - startFrame_;
        replay_.playerPoints = gm.m_userPoint;
        replay_.aiPoints = gm.m_aiPoint;
        replay_.courtHash = courtHash(*view);
        write();
    }
    // Remembered so that the result is taken once, on the change, and not in the frames that
    // follow. If the match becomes undecided and is decided again, the new result is written over
    // the old.
    decided_ = view->matchDecided();
}

std::optional<Replay> ReplayRecorder::finished() const {
    if (replay_.endFrame < 0) return std::nullopt;
    Replay kept = replay_;
    // Only what reaches the deciding point: later frames and events change nothing it checks.
    long long frames = 0;
    std::vector<Replay::Delta> deltas;
    for (const Replay::Delta& d : kept.deltas) {
        if (frames > kept.endFrame) break;
        // The end frame itself is included, hence the + 1. With runs of 1, 50 and 100 and the end
        // at frame 80, the runs kept are 1, 50 and 30, which makes 81 frames.
        const long long take = std::min(d.count, kept.endFrame + 1 - frames);
        deltas.push_back({take, d.seconds});
        frames += take;
    }
    kept.deltas = std::move(deltas);
    std::erase_if(kept.events, [&kept](const Replay::Event& e) { return e.frame > kept.endFrame; });
    return kept;
}

void ReplayRecorder::write() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path dir = folder();
    fs::create_directories(dir, ec);
    ::chmod(dir.c_str(), 0700);
    if (file_.empty()) {
        // Named by the device time and the seed: in the order played, never the same twice.
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
        file_ = dir / platform::strCat("replay-", nextStamp(keptReplays(dir), ms), "-", replay_.seed % 100000, ".txt");
    }
    const Replay kept = *finished();
    const fs::path tmp = file_.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << replayText(kept);
        out.flush();
        if (!out) {
            platform::Log::warning("replay: cannot write " + tmp.string());
            fs::remove(tmp, ec);
            return;
        }
    }
    fs::rename(tmp, file_, ec);
    if (ec) {
        platform::Log::warning("replay: cannot keep " + file_.string() + ": " + ec.message());
        return;
    }
    lastFile_ = file_;
    platform::Log::info("replay: " + file_.string());

    // The last ten are kept.
    const std::vector<fs::path> files = keptReplays(dir);
    for (std::size_t i = 0; i + kKept < files.size(); ++i) fs::remove(files[i], ec);
}
