// The trigger above the opponent's head: passes the ball back towards the player's half.
#pragma once
#include "platform/core/Component.h"

class AiView;

class AiTopHandView : public platform::Component {
public:
    AiView* m_AiView = nullptr;
    bool m_canPlay = true;

    void reSetPlay() { m_canPlay = true; }

    /// The pass rule, from the match's rule step: a ball met while the opponent is in the air.
    void passBall(platform::Collider& ball);

    void awake() override;
    void onTriggerEnter(platform::Collider& other) override;
    const platform::MethodTable& methods() const override;
};
