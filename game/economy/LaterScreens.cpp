/*
 * Forwards calls to other screens by method name, so this code needs no direct call into them.
 * Where the result matters, a false answer leads to a simpler fallback.
 */
#include "game/economy/LaterScreens.h"

#include <string>

#include "game/ads/AndroidControl.h"
#include "game/career/MainMenuView.h"
#include "game/match/MainGameView.h"
#include "game/shell/GameManager.h"
#include "platform/core/Automation.h"
#include "platform/core/Log.h"

namespace LaterScreens {

namespace {

// Returns true only when the call went through. An absent target or method and a failed call both
// give false, but the failure is logged as an error and the absence only once for each class and
// method.
bool callByName(platform::Exposed* target, std::string_view cls, std::string_view op,
                std::span<const platform::Value> args = {}) {
    if (target && target->methods().find(op)) {
        auto r = target->call(op, args);
        if (!r.ok) platform::Log::error(platform::strCat(cls, ".", op, ": ", r.error));
        return r.ok;
    }
    std::string key = platform::strCat("later.", cls, ".", op);
    platform::Log::once(platform::LogLevel::Info, key,
                        platform::strCat(cls, ".", op, " is not built yet; skipped"));
    return false;
}

}  // namespace

bool menu(std::string_view op) { return callByName(MainMenuView::get(), "MainMenuView", op); }

// The match resets itself only when the menu could not do it.
void leaveMatch() {
    if (menu("initGame")) return;
    if (auto* match = MainGameView::get()) match->initGameView();
}

void stepLeague() {
    if (menu("showNext")) return;
    GameManager::Instance().addLeagueLv(1);
}

// There is no fallback here: without a cup screen the result is dropped after the log line.
void cupResult(bool isWin) {
    std::string ignored;
    platform::Exposed* cup = platform::Automation::findInstance("MatchCupView", ignored);
    platform::Value arg{isWin};
    callByName(cup, "MatchCupView", "matchResult", std::span<const platform::Value>(&arg, 1));
}

void reportGamePlayed() { platform::Log::info("game played: not sent (the account service is not built yet)"); }

void useTools(std::string_view event) {
    AndroidControl::Instance().CallAndroidUseToolsFunc("UseTools", std::string(event));
}

}  // namespace LaterScreens
