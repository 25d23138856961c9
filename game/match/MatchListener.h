// What the match tells the screens around it. The match owns this interface and the menu (a layer
// up) implements it and registers itself with its match view; a match with no listener plays the
// same with nothing shown around it, and does what leaving a match needs on its own.
#pragma once

class MatchListener {
public:
    virtual ~MatchListener() = default;

    // During a match.
    /// A match begins: the top bar plays its entry.
    virtual void onMatchStart() {}
    /// The ball caught fire: the menu's backdrop changes picture.
    virtual void onBallFire() {}
    /// A smash struck: 1 by the player, 2 by the opponent (the reaction sticker).
    virtual void onSmash(int side) {}
    /// The player's smash shakes the menu's camera.
    virtual void onSmashShake() {}
    /// The match is won: the menu's win effect.
    virtual void onMatchWon() {}
    /// The match is lost (true: the defeat sticker over the opponent), or continued after a loss
    /// by a second chance (false: the sticker goes).
    virtual void onMatchLost(bool lost) {}

    // Leaving a match, from its result screens and its pause dialog.
    /// Back to the idle court and the menu's hub (the menu's initGame).
    virtual void leaveMatch() = 0;
    /// The menu's own screen again (its showView).
    virtual void showMenu() = 0;
    /// A won league match: one step up the ladder (the menu's showNext).
    virtual void stepLeague() = 0;
};
