// spike-rally: the game, the bot, the settings store, web requests, push messaging and the window
// joined into the app's run.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "autoplay/AutoplayBot.h"
#include "autoplay/DemoMatch.h"
#include "autoplay/ReplayPlayer.h"
#include "game/GameEntry.h"
#include "game/match/Replay.h"
#include "game/match/ReplayRecorder.h"
#include "platform/assets/Resources.h"
#include "platform/core/DataDir.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/WallClock.h"
#include "platform/net/WebClient.h"
#include "platform/render/RenderWorld.h"
#include "platform/sdk/push/PushService.h"
#include "platform/store/Store.h"
#include "platform/window/Window.h"

namespace {

// What the console's last `replay` found.
nlohmann::json& lastReplay() {
    static nlohmann::json j = nlohmann::json::object();
    return j;
}
std::string lastReplayJson() { return lastReplay().dump(); }

platform::Automation::Result replayCommand(app::Runtime& runtime, const platform::Automation::Args& args) {
    namespace fs = std::filesystem;
    if (args.size() > 1) return platform::Automation::Result::fail("usage: replay [FILE|last]");
    fs::path file;
    if (args.empty() || args[0] == "last") {
        std::error_code ec;
        std::vector<fs::path> kept;
        for (const auto& e : fs::directory_iterator(ReplayRecorder::folder(), ec))
            if (e.path().extension() == ".txt") kept.push_back(e.path());
        if (kept.empty()) return platform::Automation::Result::fail("no replay is kept yet");
        file = *std::max_element(kept.begin(), kept.end());
    } else {
        file = args[0];
    }
    const ReplayRead read = readReplayFile(file);
    nlohmann::json& j = lastReplay();
    j = {{"file", file.filename().string()}, {"error", read.error}};
    if (!read.replay) return platform::Automation::Result::print("replay: " + read.error);
    const fs::path home = platform::dataDir();
    autoplay::ReplayOutcome out;
    runtime.stop();
    platform::Store::closeShared();
    out = autoplay::playReplayHeadless(*read.replay);
    platform::setDataDir(home);
    runtime.start();
    j["finished"] = out.finished;
    j["same"] = out.same;
    j["playerPoints"] = out.playerPoints;
    j["aiPoints"] = out.aiPoints;
    j["courtHash"] = std::to_string(out.courtHash);
    j["recorded"] = {{"playerPoints", read.replay->playerPoints},
                     {"aiPoints", read.replay->aiPoints},
                     {"courtHash", std::to_string(read.replay->courtHash)},
                     {"frames", read.replay->endFrame}};
    j["message"] = out.message;
    return platform::Automation::Result::print(out.message);
}

/// Real-time frames in the window until the player closes it or the game quits; when the
/// window cannot open the game runs headless and says why (not in the browser, where a loop of
/// its own would hang the page).
int windowLoop(app::Runtime& runtime, const app::Options& options) {
    long long maxFrames = options.frames ? *options.frames : -1;
    platform::WindowOptions wo;
    // The window as the player left it last time, unless the command line says otherwise.
    constexpr const char* kGeometryKey = "windowGeometry";
    const auto stored = platform::parseWindowGeometry(platform::Store::shared().getString(kGeometryKey, ""));
    if (stored) {
        wo.x = stored->x;
        wo.y = stored->y;
        wo.width = stored->width;
        wo.height = stored->height;
        wo.fullscreen = stored->fullscreen;
    }
    if (platform::Settings::has("window") || !stored)
        if (auto size = platform::parseWindowSize(platform::Settings::get("window", "1280x720"))) {
            wo.width = size->width;
            wo.height = size->height;
        }
    if (options.fullscreen) wo.fullscreen = true;
    // Shared with the frame function, which may outlive this call (the browser's page loop).
    auto window = std::make_shared<platform::Window>();
    if (!window->open(wo)) {
        if (!platform::Window::canRunHeadless()) {
            platform::Log::error("the window did not open (" + window->lastError() + ")");
            return 1;
        }
        platform::Log::warning("the window did not open (" + window->lastError() + "); running headless");
        app::runHeadlessUntilStopped(runtime, maxFrames);
        return 0;
    }
    auto frames = std::make_shared<long long>(0);
    auto artMade = std::make_shared<bool>(false);
    auto saved = std::make_shared<platform::WindowGeometry>(window->geometry());
    auto save = [window, saved] {
        *saved = window->geometry();
        platform::Store::shared().setString(kGeometryKey, platform::geometryText(*saved));
    };
    if (!stored) save();
    auto replayTold = std::make_shared<bool>(false);
    const bool ended = window->run([window, frames, artMade, saved, save, replayTold, maxFrames, &runtime] {
        if ((maxFrames >= 0 && *frames >= maxFrames) || !window->pumpEvents(runtime.engine()) ||
            runtime.quitRequested()) {
            if (window->geometry() != *saved) save();
            return false;
        }
        if (window->fullscreen() != saved->fullscreen) save();
        const double delta = window->frameDelta();
        auto* replay = runtime.engine().findService<autoplay::ReplayPlayer>();
        if (replay && !replay->done()) {
            // A replay's frames run for their recorded lengths; the window paces them.
            replay->betweenFrames();
            runtime.engine().frame(replay->nextDelta());
        } else {
            if (replay && !*replayTold) {
                std::cout << replay->outcome().message << std::endl;
                *replayTold = true;
            }
            runtime.engine().frame(delta);
        }
        window->present();
        ++*frames;
        // The art is made a few milliseconds a frame from the splash on, so no later frame
        // draws a picture or makes a sound for the first time.
        if (!*artMade) *artMade = platform::Resources::warmUp(0.004);
        return true;
    });
    return ended ? 0 : app::kFramesGoOn;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::Collaborators c;
    // --autoplay [SKILL]: the bot plays the player's side from the first rally on.
    std::optional<autoplay::Skill> autoplaySkill;
    for (auto it = args.begin(); it != args.end();) {
        if (*it != "--autoplay") {
            ++it;
            continue;
        }
        it = args.erase(it);
        autoplaySkill = autoplay::skillFor(0.5f);
        if (it != args.end() && it->rfind("--", 0) != 0) {
            auto parsed = autoplay::parseSkill(*it);
            if (!parsed) {
                std::cerr
                    << "spike-rally: --autoplay takes a skill 0 to 1 or novice, average, good, expert, perfect, not '"
                    << *it << "'\n";
                return 2;
            }
            autoplaySkill = parsed;
            it = args.erase(it);
        }
    }
    // --demo: headless, the bot plays one league match and each rally is printed (make play with
    // no display). The log keeps to its file and errors, so the match is what the terminal shows.
    const auto demoFlag = std::find(args.begin(), args.end(), "--demo");
    const bool demo = demoFlag != args.end();
    if (demo) {
        args.erase(demoFlag);
        args.push_back("--headless");
        if (!autoplaySkill) autoplaySkill = autoplay::skillFor(0.5f);
        platform::Log::setStderrLevel(platform::LogLevel::Error);
        c.headlessLoop = [](app::Runtime& runtime, const std::function<bool()>& stopped) {
            const autoplay::DemoOutcome played = autoplay::playDemoMatch(
                runtime.engine(), [&runtime] { runtime.frame(); }, stopped, std::cout);
            return played.ended ? 0 : 1;
        };
    }
    // --replay FILE: a recorded match played back, in the window or headless, in a data folder
    // of its own (the player's record is never touched); the exit status says whether it played
    // the same match.
    std::optional<Replay> replay;
    std::filesystem::path replayDir;
    if (auto flag = std::find(args.begin(), args.end(), "--replay"); flag != args.end()) {
        if (flag + 1 == args.end()) {
            std::cerr << "spike-rally: --replay needs a replay file\n";
            return 2;
        }
        const ReplayRead read = readReplayFile(*(flag + 1));
        if (!read.replay) {
            std::cerr << "spike-rally: this replay cannot be played: " << read.error << "\n";
            return 2;
        }
        if (autoplaySkill || demo) {
            std::cerr << "spike-rally: --replay plays the recorded inputs; it takes no --autoplay or --demo\n";
            return 2;
        }
        replay = read.replay;
        args.erase(flag, flag + 2);
        platform::Log::setStderrLevel(platform::LogLevel::Warning);
        char pattern[] = "/tmp/spike-replay-XXXXXX";
        if (!::mkdtemp(pattern)) {
            std::cerr << "spike-rally: no folder to play the replay in\n";
            return 1;
        }
        replayDir = pattern;
        args.push_back("--data-dir");
        args.push_back(replayDir.string());
        c.headlessLoop = [](app::Runtime& runtime, const std::function<bool()>& stopped) {
            auto* player = runtime.engine().findService<autoplay::ReplayPlayer>();
            while (player && !player->done() && !stopped() && !runtime.quitRequested()) {
                player->betweenFrames();
                runtime.engine().frame(player->nextDelta());
            }
            if (!player || !player->done()) return 1;
            std::cout << player->outcome().message << std::endl;
            return player->outcome().same ? 0 : 1;
        };
    }
    c.extraUsage =
        "  --autoplay [SKILL]    the bot plays the player's side: 0 to 1, or novice, average (the\n"
        "                        default), good, expert, perfect\n"
        "  --demo                headless: the bot plays one league match from the menu's PLAY\n"
        "                        button, each rally and the final score are printed, then it exits\n"
        "  --replay FILE         plays a recorded match back (the data folder's replays/ keeps the\n"
        "                        last ten) and checks its final score and court; exit status 1 when\n"
        "                        this build plays it differently\n";
    c.game.install = [autoplaySkill, replay](platform::Engine& engine) {
        game::install(engine);
        autoplay::install(engine, autoplaySkill);
        if (replay) engine.service<autoplay::ReplayPlayer>().play(*replay);
    };
    // The console's `replay [FILE|last]`: the game stops, the replay plays headless in a game and
    // data folder of its own, and the game starts again as a relaunch would; `dump replay` tells.
    c.runtimeCommands = [](app::Runtime& runtime) {
        runtime.addCommand("replay",
                           "replay [FILE|last]   play a replay back headless in a game of its own, then restart",
                           [](app::Runtime& rt, const platform::Automation::Args& a) { return replayCommand(rt, a); });
        platform::Automation::addDumpSection("replay", [] { return lastReplayJson(); });
    };
    c.game.shutdown = [] { game::shutdown(); };
    c.registerAutomation = [] {
        platform::registerStoreAutomation();
        // `clock …` and the clock in `dump state`: the device's local time, settable for scripts.
        platform::registerWallClockAutomation();
    };
    // A relaunch reads the settings store from disk again.
    c.restartHooks.push_back([] { platform::Store::closeShared(); });
    // `until net_idle`, `dump net`, `push …` and `dump push` exist before the first request or
    // SDK call, so a script can wait or look at any time.
    auto beforeServices = std::move(c.registerAutomation);
    c.registerAutomation = [beforeServices] {
        if (beforeServices) beforeServices();
        platform::net::registerNetAutomation();
        platform::push::registerPushAutomation();
    };
    c.windowLoop = windowLoop;
    // `screenshot` draws from the window, or offscreen in headless runs.
    auto previous = std::move(c.registerAutomation);
    c.registerAutomation = [previous] {
        if (previous) previous();
        platform::registerScreenshotCommand();
    };
    c.displayAvailable = [] { return platform::Window::displayAvailable(); };
    const int status = app::runMain(args, std::move(c), std::cout, std::cerr);
    if (!replayDir.empty()) std::filesystem::remove_all(replayDir);
    return status;
}
