// A screen the match opens two seconds after its deciding point: the win and the loss screens,
// which live a layer up and implement this.
#pragma once

class ResultScreen {
public:
    virtual ~ResultScreen() = default;
    /// Opens the screen for a match of `gameMode` (0 league, 1 cup) that offers `coins`.
    virtual void showResult(int gameMode, int coins) = 0;
};
