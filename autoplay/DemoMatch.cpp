#include "autoplay/DemoMatch.h"

#include <cmath>
#include <ostream>
#include <string>

#include "game/match/MainGameView.h"
#include "game/shell/GameManager.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace autoplay {

namespace {

constexpr double kFrame = 1.0 / 60;
/// The loading scene holds three seconds; twenty is a start-up gone wrong.
constexpr int kStartFrames = 20 * 60;
/// The menu's entry animation pops the PLAY button in; pressing waits for it.
constexpr int kPressFrames = 5 * 60;
/// A match lasts about half a minute; one that has not ended in fifteen is not going to.
constexpr double kMatchSeconds = 15 * 60;

std::string opponentName(const MainGameView& view) {
    if (view.m_vsLeftTxt && !view.m_vsLeftTxt->text().empty()) return view.m_vsLeftTxt->text();
    return "the opponent";
}

}  // namespace

DemoOutcome playDemoMatch(platform::Engine& engine, const std::function<void()>& frame,
                          const std::function<bool()>& stop, std::ostream& out) {
    DemoOutcome outcome;
    auto stopped = [&] { return (stop && stop()) || engine.quitRequested(); };

    for (int i = 0; i < kStartFrames && engine.scenes().activeName() != "MainGame" && !stopped(); ++i) frame();
    MainGameView* view = MainGameView::get();
    if (!view || engine.scenes().activeName() != "MainGame") {
        if (!stopped()) out << "the menu did not come up; the log says why" << std::endl;
        return outcome;
    }

    // PLAY, pressed the way a player would, once the menu has popped it in. The day's reward the
    // menu may offer first is left for the player to take later.
    auto& ui = engine.service<platform::UiSystem>();
    platform::Automation::Result pressed = platform::Automation::Result::fail("the menu is not up yet");
    for (int i = 0; i < kPressFrames && !stopped(); ++i) {
        frame();
        if (i < 30) continue;
        if (ui.viewShown("DailyReward")) {
            ui.press("DailyReward.clickBack");
            continue;
        }
        pressed = ui.press("MainMenuView.clickStartGame");
        if (pressed.ok) break;
    }
    if (!pressed.ok) {
        if (!stopped()) out << "PLAY could not be pressed: " << pressed.error << std::endl;
        return outcome;
    }
    for (int i = 0; i < 3 && !stopped(); ++i) frame();  // the click lands two frames on

    GameManager& gm = GameManager::Instance();
    const std::string them = opponentName(*view);
    const int match = (gm.m_UserInfo ? gm.m_UserInfo->m_leagueLvStep : 0) + 1;
    out << "The bot plays your next league match: rank " << gm.getLeagueStr() << ", match " << match << ", against "
        << them << "." << std::endl;

    int player = gm.m_userPoint, ai = gm.m_aiPoint, rally = 0;
    const double start = engine.clock().time;
    // Game time stands still while a rally waits for its tap, so frames are counted too.
    const long long maxFrames = static_cast<long long>(kMatchSeconds * 2 / kFrame);
    for (long long n = 0; n < maxFrames && engine.clock().time - start < kMatchSeconds && !stopped(); ++n) {
        frame();
        if (gm.m_userPoint != player || gm.m_aiPoint != ai) {
            const bool ours = gm.m_userPoint > player;
            player = gm.m_userPoint;
            ai = gm.m_aiPoint;
            out << "rally " << ++rally << ": point to " << (ours ? std::string("you") : them) << " (" << player << " : "
                << ai << ")" << std::endl;
        }
        if (view->m_isEnd && (player >= 3 || ai >= 3)) {
            outcome.ended = true;
            break;
        }
    }
    outcome.playerPoints = player;
    outcome.aiPoints = ai;
    if (!outcome.ended) {
        if (!stopped()) out << "the match did not finish (" << player << " : " << ai << ")" << std::endl;
        return outcome;
    }
    const long seconds = std::lround(engine.clock().time - start);
    out << "final score: you " << player << " : " << ai << " " << them << ", " << (player > ai ? "you won" : "you lost")
        << " in " << seconds << " s of play" << std::endl;
    return outcome;
}

}  // namespace autoplay
