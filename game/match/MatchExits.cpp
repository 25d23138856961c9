/*
 * Routes each step of leaving a match to the MatchListener of the current match view, looked up at
 * each call, or to a fallback when there is no view or no listener. The cup result takes the event
 * bus instead, since its receiver is a separate screen.
 */
#include "game/match/MatchExits.h"

#include "game/match/MainGameView.h"
#include "game/match/MatchListener.h"
#include "game/shell/EventsMgr.h"
#include "game/shell/GameEvents.h"
#include "game/shell/GameManager.h"
#include "platform/core/Log.h"

namespace MatchExits {

namespace {

MatchListener* listener() {
    MainGameView* match = MainGameView::get();
    return match ? match->listener() : nullptr;
}

void skipped(const char* what) {
    // The key contains `what`, so each skipped step is logged once on its own account and does not
    // silence the others.
    platform::Log::once(platform::LogLevel::Info, platform::strCat("later.", what),
                        platform::strCat(what, " is not built yet; skipped"));
}

}  // namespace

void leaveMatch() {
    if (MatchListener* l = listener()) {
        l->leaveMatch();
        // The listener's leaveMatch resets the match view itself, so the fallback below must not
        // run as well.
        return;
    }
    if (auto* match = MainGameView::get()) match->initGameView();
}

void showMenu() {
    if (MatchListener* l = listener()) l->showMenu();
    else skipped("MainMenuView.showView");
}

void stepLeague() {
    // Goes through Instance() rather than the view, so the win is counted even when no match view
    // exists.
    if (MatchListener* l = listener()) l->stepLeague();
    else GameManager::Instance().addLeagueLv(1);
}

void ladderMoved() {
    MainGameView* match = MainGameView::get();
    if (!match) return;
    match->addAi();
    match->flushLadder();
}

void cupResult(bool isWin) {
    auto& bus = Engine::EventsMgr::Instance();
    // The bus keeps one empty handler per key: more than that is a cup screen listening.
    if (bus.handlerCount(GameEvents::kCupMatchResult) <= 1) {
        skipped("MatchCupView.matchResult");
        return;
    }
    bus.TriggerEvent(GameEvents::kCupMatchResult, isWin);
}

}  // namespace MatchExits
