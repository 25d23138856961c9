// The player's smash hand: open for 0.35 s after an attack jump, catches the ball and strikes it
// down into the opponent's half as a fire ball; a second smash in a rally wins it.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class BallView;
class PlayerView;

class PlayerHandView : public platform::Component {
public:
    bool m_canHand = true;  ///< may catch a ball
    bool m_doHand = false;  ///< the strike moment has come
    platform::Ref<BallView> m_Ball;
    PlayerView* m_PlayerView = nullptr;  ///< its character (found above it when not set)

    void handBall();
    void HandWin();
    /// The catch rules, from the match's rule step: a ball entering the open hand is drawn into
    /// it; one entering between the strike and the close is struck at once.
    void ballEntered(platform::Collider& ball);
    /// A ball leaving the hand ends the catch.
    void ballLeft();

    void awake() override;
    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;
    const platform::MethodTable& methods() const override;

private:
    PlayerView* owner();
};
