// Calls from the result screens and the pause dialog into screens and services that join the game
// later (the menu's ladder and return, the cup screen, the play counter on the backend). Each call
// goes by name to the live object, so it starts working the moment that object has the operation;
// until then it is logged once and skipped.
#pragma once

#include <string_view>


namespace LaterScreens {

/// The main menu's operation by name (`initGame`, `showView`, `showNext`); false when the menu or
/// the operation is not there (logged once).
bool menu(std::string_view op);

/// Back to the idle court: the menu's `initGame`, which also resets the match view. Without it the
/// match view is still put back to idle, so a match that was left does not play on behind.
void leaveMatch();

/// One step up the league ladder: the menu's `showNext` (step plus rank-up banner). Without the menu
/// the step is still counted, so a won league match is never lost from the ladder.
void stepLeague();

/// The cup screen's `matchResult(isWin)`; skipped (logged once) until the cup screen is built.
void cupResult(bool isWin);

/// Reports one more game played to the backend; until the account service is built, each report
/// is written to the log ("game played: not sent") so it can be seen.
void reportGamePlayed();

/// The bridge's analytics event: `CallAndroidUseToolsFunc("UseTools", event)`.
void useTools(std::string_view event);

}  // namespace LaterScreens
