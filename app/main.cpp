// spike-rally: the game, the bot, the settings store, web requests, push messaging and the window
// joined into the app's run.
#include <algorithm>
#include <iostream>
#include <optional>

#include "app/App.h"
#include "autoplay/AutoplayBot.h"
#include "autoplay/DemoMatch.h"
#include "game/GameEntry.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/WallClock.h"
#include "platform/net/WebClient.h"
#include "platform/render/RenderWorld.h"
#include "platform/sdk/push/PushService.h"
#include "platform/store/Store.h"
#include "platform/window/Window.h"

namespace {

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
    const bool ended = window->run([window, frames, artMade, saved, save, maxFrames, &runtime] {
        if ((maxFrames >= 0 && *frames >= maxFrames) || !window->pumpEvents(runtime.engine()) ||
            runtime.quitRequested()) {
            if (window->geometry() != *saved) save();
            return false;
        }
        if (window->fullscreen() != saved->fullscreen) save();
        runtime.engine().frame(window->frameDelta());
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
    c.extraUsage =
        "  --autoplay [SKILL]    the bot plays the player's side: 0 to 1, or novice, average (the\n"
        "                        default), good, expert, perfect\n"
        "  --demo                headless: the bot plays one league match from the menu's PLAY\n"
        "                        button, each rally and the final score are printed, then it exits\n";
    c.game.install = [autoplaySkill](platform::Engine& engine) {
        game::install(engine);
        autoplay::install(engine, autoplaySkill);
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
    return app::runMain(args, std::move(c), std::cout, std::cerr);
}
