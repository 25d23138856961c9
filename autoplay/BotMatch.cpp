/*
 * Plays a seeded match from an empty data folder to a result, then takes everything down again.
 * The folder, store and shared random source are set up before the engine, because installing the
 * game may already use them. Frames are then run by hand until the match scene is up, the opponent
 * and bot are configured, and the match is started through the menu or directly. The outcome is
 * copied out while the engine still lives.
 */
#include "autoplay/BotMatch.h"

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
#include "platform/store/Store.h"

namespace autoplay {

// The data folder, store and random source it sets are process-wide, so matches in one process
// must run one after another.
MatchOutcome playBotMatch(const MatchSetup& setup) {
    namespace fs = std::filesystem;
    static int runs = 0;
    // The process id and the counter give each run its own folder; the removal below clears what
    // an earlier process with the same id left.
    const fs::path dir = fs::temp_directory_path() / platform::strCat("spike-botmatch-", ::getpid(), "-", ++runs);
    fs::remove_all(dir);
    platform::setDataDir(dir);
    platform::Store::openShared(dir / platform::Store::kFileName);
    platform::Random::shared().setSeed(setup.seed);
    MatchOutcome out;
    {
        auto engine = std::make_unique<platform::Engine>();
        constexpr double kFrame = 1.0 / 60;
        if (setup.fromMenu) MainMenuView::m_isFirst = true;  // a launch of its own: the menu starts afresh
        game::install(*engine);
        // Waits at most 600 frames, ten seconds of game time, and stops as soon as the scene is
        // active.
        for (int i = 0; i < 600 && engine->scenes().activeName() != "MainGame"; ++i) engine->frame(kFrame);
        for (int i = 0; i < 5 + setup.idleFrames; ++i) engine->frame(kFrame);
        MainGameView* view = MainGameView::get();
        if (!view) {
            platform::Log::error("bot match: the match scene did not come up");
        } else {
            GameManager& gm = GameManager::Instance();
            if (gm.m_UserInfo) gm.m_UserInfo->m_missInd = setup.missInd;
            gm.m_gameMode = setup.gameMode;
            view->m_gameMode = setup.gameMode;
            if (setup.gameMode == 1) {
                gm.m_sceneInd = setup.cup;
                // Five roster entries belong to each cup: cup 5 with seed 7 gives 25 + 2 = 27.
                view->m_aiInd = setup.cupOpponent >= 0 ? setup.cupOpponent
                                                       : 5 * setup.cup + static_cast<int>(setup.seed % 5);
            }
            AutoplayBot& bot = engine->service<AutoplayBot>();
            // Derived from the match seed, so the bot's timing spread repeats with it.
            bot.setSeed(setup.seed * 0x9e3779b97f4a7c15ULL + 17);
            bot.start(setup.skill);
            MatchStats& stats = engine->service<MatchStats>();
            stats.onEvent = setup.trace;
            bot.onTap = setup.trace;
            GameOptions::Instance().setGameSpeed(setup.gameSpeed);
            MainMenuView* menu = MainMenuView::get();
            if (setup.fromMenu && setup.gameMode == 0 && menu) {
                // Bounded like the scene wait, so a menu that never clears its first-launch flag
                // cannot hang the run.
                for (int i = 0; i < 600 && MainMenuView::m_isFirst; ++i) engine->frame(kFrame);
                // A fresh data folder is offered the day's reward first; the player leaves it for later.
                for (int i = 0; i < 60; ++i) {
                    DailyReward* reward = DailyReward::Instance();
                    if (reward && reward->gameObject().activeInHierarchy()) {
                        reward->clickBack();
                        break;
                    }
                    engine->frame(kFrame);
                }
                for (int i = 0; i < 30; ++i) engine->frame(kFrame);
                menu->clickStartGame();
            } else {
                // The menu path serves league matches only; a cup match asked to start from the
                // menu also lands here and starts directly.
                if (setup.fromMenu) platform::Log::error("bot match: no menu to start the match from");
                view->startGameView();
            }
            // Taken after the menu waits, so neither the game time nor the limit counts them.
            const double start = engine->clock().time;
            const auto wallStart = std::chrono::steady_clock::now();
            // The end flag alone is not enough: one side must also have three points.
            auto over = [&] { return view->m_isEnd && (gm.m_userPoint >= 3 || gm.m_aiPoint >= 3); };
            // Game time stands still while the rally waits for its tap, so count frames too.
            const long long maxFrames = static_cast<long long>(setup.maxSeconds * 60 * 2);
            while (!over() && engine->clock().time - start < setup.maxSeconds && out.frames < maxFrames) {
                if (setup.timeFrames) {
                    const auto t0 = std::chrono::steady_clock::now();
                    engine->frame(kFrame);
                    out.frameMicros.push_back(
                        std::chrono::duration<float, std::micro>(std::chrono::steady_clock::now() - t0).count());
                } else {
                    engine->frame(kFrame);
                }
                ++out.frames;
            }
            out.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            // Asked again because the loop may also have stopped at the time or frame limit.
            out.ended = over();
            out.playerPoints = gm.m_userPoint;
            out.aiPoints = gm.m_aiPoint;
            out.gameSeconds = engine->clock().time - start;
            out.taps = bot.taps();
            out.tally = stats.tally();
            out.replay = ReplayRecorder::get().finished();
        }
        // Shutdown runs while the engine still exists; the bot and stats references above die with
        // the engine.
        game::shutdown();
        engine.reset();
    }
    // The store's file lies in the folder, so it is closed before the folder is deleted.
    platform::Store::closeShared();
    fs::remove_all(dir);
    return out;
}

}  // namespace autoplay
