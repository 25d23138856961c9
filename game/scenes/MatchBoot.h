// Puts the idle match on the court once the scene has woken: the menu does this every time it is
// built (its initGame); while the menu has no such step, this does it, so the court, the ball and
// both characters stand ready and `startGameView` can start a match.
#pragma once

#include "platform/core/Component.h"

class MainGameView;

class MatchBoot : public platform::Component {
public:
    MainGameView* m_MainGameView = nullptr;
    void start() override;
};
