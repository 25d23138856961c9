// The trigger above the opponent's head: passes the ball back towards the player's half.
#pragma once
#include "platform/core/Component.h"

class AiView;

class AiTopHandView : public platform::Component {
public:
    AiView* m_AiView = nullptr;
    bool m_canPlay = true;

    void reSetPlay() { m_canPlay = true; }

    void awake() override;
    void onTriggerEnter(platform::Collider& other) override;
    const platform::MethodTable& methods() const override;
};
