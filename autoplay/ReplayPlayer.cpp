/*
 * Replays a recorded match by walking a small state machine through the engine's frames. play()
 * takes over the input feed and waits; frameEnd() arms the replay once the game is ready, and the
 * match then starts either between frames or inside the UI phase, as it was recorded. While it
 * plays, nextDelta() gives each frame its recorded length and feed() queues its recorded events,
 * both indexed by relativeFrame(). At the recorded end frame the score and court hash are
 * compared, and finish() stores the verdict and releases the input.
 */
#include "autoplay/ReplayPlayer.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "game/GameEntry.h"
#include "game/career/MainMenuView.h"
#include "game/economy/DailyReward.h"
#include "game/match/MainGameView.h"
#include "game/match/ReplayRecorder.h"
#include "game/shell/GameManager.h"
#include "game/shell/GameOptions.h"
#include "platform/core/DataDir.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/store/Store.h"

namespace autoplay {

namespace {
// The steady clock does not jump when the system time is changed; only differences between two
// readings mean anything.
double wallNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}  // namespace

ReplayPlayer::ReplayPlayer(platform::Engine& engine) : engine_(engine) {
    // A start the recording made in a frame is made in the same phase, before the UI routes.
    uiHook_ = engine_.addHook(
        platform::Phase::Ui,
        [this] {
            if (state_ == State::Armed && replay_.startInFrame) startMatch();
        },
        -100);
    endHook_ = engine_.addHook(platform::Phase::EndOfFrame, [this] { frameEnd(); });
}

// The feed and both hooks capture this object, so they go before it does, even in the middle of a
// replay. Input is looked up with findService because it may already be gone.
ReplayPlayer::~ReplayPlayer() {
    if (auto* input = engine_.findService<platform::Input>()) input->setFeed({});
    engine_.removeHook(uiHook_);
    engine_.removeHook(endHook_);
}

void ReplayPlayer::play(Replay replay) {
    replay_ = std::move(replay);
    state_ = State::Waiting;
    waited_ = 0;
    settled_ = 0;
    nextEvent_ = 0;
    outcome_ = {};
    // Restarted when the match starts; this first value only serves a replay that fails while
    // still waiting.
    wallStart_ = wallNow();
    // From now on the live producers are not heard; the match's own events come in its frames,
    // read with the keys the player had then.
    platform::Input& input = engine_.service<platform::Input>();
    input.setBindings(replay_.bindings);
    input.setFeed([this](platform::Input& in) { feed(in); });
}

// Frames since the match started, or -1 while no start is known. With a start at frame 500, frame
// 503 is 3.
long long ReplayPlayer::relativeFrame() const {
    const int start = engine_.findService<ReplayRecorder>() ? ReplayRecorder::get().playbackStartFrame() : -1;
    return start < 0 ? -1 : platform::Time::frameCount() - start;
}

// Asked before the frame runs, while the counter still stands on the previous one, hence the + 1.
// An armed start inside a frame already needs recorded length 0, because the coming frame is the
// match's first.
double ReplayPlayer::nextDelta() const {
    switch (state_) {
        case State::Armed: return replay_.startInFrame ? replay_.deltaOf(0) : 1.0 / 60;
        case State::Playing: return replay_.deltaOf(relativeFrame() + 1);
        default: return 1.0 / 60;
    }
}

// A direct start bypasses the menu, so it needs only the scene and its view; the others also need
// a visible menu that accepts clicks.
bool ReplayPlayer::ready() const {
    if (engine_.scenes().activeName() != "MainGame" || !MainGameView::get()) return false;
    if (replay_.start == Replay::Start::Direct) return true;
    const MainMenuView* menu = MainMenuView::get();
    return menu && menu->m_isCanClick && menu->m_isCanTouch && menu->gameObject().activeInHierarchy();
}

// Called only after ready() has held, so the view exists. The recorder gets the replay here,
// before startMatch() triggers the start it has to catch.
void ReplayPlayer::setUp() {
    GameManager& gm = GameManager::Instance();
    if (UserInfo* user = gm.m_UserInfo) {
        user->m_ballInd = replay_.ball;
        user->m_roleInd = replay_.role;
        user->m_leagueLv = replay_.rank;
        user->m_leagueLvStep = replay_.step;
        user->m_missInd = replay_.opponent;
    }
    GameOptions::Instance().setGameSpeed(replay_.speed);
    MainGameView* view = MainGameView::get();
    view->m_isPlayerWon = replay_.playerServes;  // the serve's side: the start places the ball
    gm.m_sceneInd = replay_.cup;
    view->m_aiInd = replay_.cupOpponent;
    ReplayRecorder::get().playBack(replay_);
}

void ReplayPlayer::startMatch() {
    MainGameView* view = MainGameView::get();
    GameManager& gm = GameManager::Instance();
    state_ = State::Playing;
    wallStart_ = wallNow();  // the match's own frames, as a bot match is measured
    switch (replay_.start) {
        case Replay::Start::League:
            if (MainMenuView* menu = MainMenuView::get()) menu->clickStartGame();
            break;
        case Replay::Start::Cup:
            if (MainMenuView* menu = MainMenuView::get()) {
                // The hall is set before the click so that the cup starts from the recorded one.
                menu->m_scaneId = replay_.cupHall;
                menu->clickStartCupGame(replay_.cupOpponent);
            }
            break;
        case Replay::Start::Direct:
            gm.m_gameMode = replay_.gameMode;
            view->m_gameMode = replay_.gameMode;
            view->startGameView();
            break;
    }
    // Also catches a missing menu, where nothing above was clicked: the recorder then has no start
    // frame.
    if (ReplayRecorder::get().playbackStartFrame() < 0) finish("the replay's match could not be started", false);
}

void ReplayPlayer::betweenFrames() {
    // The UI hook tests the opposite value of startInFrame, so only one of the two starts a given
    // replay.
    if (state_ == State::Armed && !replay_.startInFrame) startMatch();
}

void ReplayPlayer::feed(platform::Input& input) {
    if (state_ != State::Playing) return;
    const long long frame = relativeFrame();
    // Relies on events sorted by frame. At frame 7, with events at 5, 7, 7 and 9, the 5 is
    // skipped, both 7s are queued and the 9 waits. The index moves past what was handled, so a
    // repeated call in one frame queues nothing twice.
    while (nextEvent_ < replay_.events.size() && replay_.events[nextEvent_].frame <= frame) {
        if (replay_.events[nextEvent_].frame == frame) input.queue(replay_.events[nextEvent_].event);
        ++nextEvent_;
    }
}

void ReplayPlayer::frameEnd() {
    switch (state_) {
        case State::Waiting:
            // A fresh data folder is offered the day's reward first: the player who recorded the
            // match had it out of the way before starting, so the replay leaves it for later too.
            if (DailyReward* reward = DailyReward::Instance(); reward && reward->gameObject().activeInHierarchy()) {
                reward->clickBack();
                // The menu has to stand its full time again after the reward closes.
                settled_ = 0;
            }
            // The menu stands a second first, so what it offers at launch has come up.
            if (ready() && ++settled_ > 60) {
                // Reached on the 61st ready frame. This is the end of a frame, so the match itself
                // starts with the next one.
                setUp();
                state_ = State::Armed;
            } else if (++waited_ > kMaxWaitFrames) {
                // Frames in which the menu was ready but still settling count towards this limit
                // too.
                finish("the game never came up to start the replay's match", false);
            }
            return;
        case State::Playing: {
            const long long frame = relativeFrame();
            if (frame < replay_.endFrame) return;
            const MainGameView* view = MainGameView::get();
            const GameManager& gm = GameManager::Instance();
            outcome_.frames = frame;
            outcome_.playerPoints = gm.m_userPoint;
            outcome_.aiPoints = gm.m_aiPoint;
            outcome_.courtHash = view ? courtHash(*view) : 0;
            outcome_.finished = true;
            // The score alone could agree by chance after a different match, so the court hash
            // must match as well.
            const bool same = view && view->matchDecided() && outcome_.playerPoints == replay_.playerPoints &&
                              outcome_.aiPoints == replay_.aiPoints && outcome_.courtHash == replay_.courtHash;
            if (same) {
                finish(platform::strCat("replay: ", replay_.playerPoints, ":", replay_.aiPoints,
                                        ", the same match as recorded (court ", replay_.courtHash, ")"),
                       true);
            } else {
                const std::string build = platform::Device::appVersion();
                finish(platform::strCat("replay: this build plays it differently: recorded ", replay_.playerPoints, ":",
                                        replay_.aiPoints, " court ", replay_.courtHash, ", now ", outcome_.playerPoints,
                                        ":", outcome_.aiPoints, " court ", outcome_.courtHash,
                                        view && view->matchDecided() ? "" : " (not decided yet)",
                                        "; it was recorded by version ", replay_.build, ", this is version ", build,
                                        ": the match's physics or rules have changed since"),
                       false);
            }
            return;
        }
        default: return;
    }
}

// Done is final until play() is called again: frameEnd() ignores it, so the outcome stays put.
// Emptying the feed ends the recorded input.
void ReplayPlayer::finish(std::string message, bool same) {
    state_ = State::Done;
    outcome_.same = same;
    outcome_.message = std::move(message);
    outcome_.wallSeconds = wallNow() - wallStart_;
    engine_.service<platform::Input>().setFeed({});
    if (same) platform::Log::info(outcome_.message);
    else platform::Log::warning(outcome_.message);
}

ReplayOutcome playReplayHeadless(const Replay& replay) {
    namespace fs = std::filesystem;
    static int runs = 0;
    // Process id and run number keep parallel processes and successive runs in separate folders.
    const fs::path dir = fs::temp_directory_path() / platform::strCat("spike-replay-", ::getpid(), "-", ++runs);
    fs::remove_all(dir);
    platform::setDataDir(dir);
    // The folder and store are in place before the engine exists, so the game starts on empty
    // data.
    platform::Store::openShared(dir / platform::Store::kFileName);
    ReplayOutcome out;
    {
        auto engine = std::make_unique<platform::Engine>();
        game::install(*engine);
        ReplayPlayer& player = engine->service<ReplayPlayer>();
        player.play(replay);
        // An upper bound in case the end is never reached: the longest wait, the match and ten
        // spare frames, so 1800 recorded frames give 3010.
        const long long limit = ReplayPlayer::kMaxWaitFrames + replay.frames() + 10;
        for (long long i = 0; i < limit && !player.done(); ++i) {
            // Must precede nextDelta(): a start made here switches the state to Playing, and the
            // frame then gets its recorded length.
            player.betweenFrames();
            engine->frame(player.nextDelta());
        }
        // Copied out while the engine, which owns the player as a service, is still alive.
        out = player.outcome();
        if (!player.done()) out.message = "replay: the match did not reach its recorded end";
        game::shutdown();
        engine.reset();
    }
    // The store is closed before the folder holding its file is deleted.
    platform::Store::closeShared();
    fs::remove_all(dir);
    return out;
}

}  // namespace autoplay
