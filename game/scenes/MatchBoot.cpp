/*
 * With no menu, or one without an initGame method, start sets the court up through initGameView;
 * if no m_MainGameView is wired it does nothing.
 */
#include "game/scenes/MatchBoot.h"

#include "game/career/MainMenuView.h"
#include "game/match/MainGameView.h"
#include "platform/core/Log.h"

void MatchBoot::start() {
    MainMenuView* menu = MainMenuView::get();
    if (menu && menu->methods().find("initGame")) return;  // the menu sets the court up itself
    if (!m_MainGameView) return;
    platform::Log::once(platform::LogLevel::Info, "MatchBoot.noMenu",
                        "MainGame: no menu set-up yet, the court is put idle by the scene");
    m_MainGameView->initGameView();
}
