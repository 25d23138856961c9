// Leaving a match, for its result screens and its pause dialog: each step goes to the match view's
// listener (the menu), and what must happen without one still happens.
#pragma once

namespace MatchExits {

/// Back to the idle court (the menu's initGame, which resets the match view). Without the menu the
/// match view is still put back to idle, so a match that was left does not play on behind.
void leaveMatch();

/// The menu's own screen again; without the menu, logged once and skipped.
void showMenu();

/// One step up the league ladder (the menu's step with its rank-up banner). Without the menu the
/// step is still counted, so a won league match is never lost from the ladder.
void stepLeague();

/// The league-win counter has moved on to the next opponent (after stepLeague): the idle court
/// behind the menu shows that opponent and the board the ladder as it now stands.
void ladderMoved();

/// A cup match's result for the cup screen: raised on the event bus as GameEvents::kCupMatchResult
/// with the bool `isWin`. Until a cup screen listens, logged once and skipped.
void cupResult(bool isWin);

}  // namespace MatchExits
