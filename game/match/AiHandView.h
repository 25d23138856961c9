// The opponent's smash hand: the first ball entering while it is open is driven down into the
// player's half as a fire ball.
#pragma once
#include "platform/core/Component.h"

class AiView;

class AiHandView : public platform::Component {
public:
    bool m_canHand = true;
    AiView* m_AiView = nullptr;  ///< its opponent (found above it when not set)

    /// The strike rule, from the match's rule step: the ball met while the hand may strike.
    void strike(platform::Collider& ball);

    void awake() override;
    void onTriggerEnter(platform::Collider& other) override;
};
