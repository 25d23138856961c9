// The trigger above the player's head: a ball dropping into it while the character is in the air
// is knocked back over the net with a random arc.
#pragma once
#include "platform/core/Component.h"

class PlayerView;

class PlayerTopHandView : public platform::Component {
public:
    PlayerView* m_PlayerView = nullptr;
    bool m_canPlay = true;

    void reSetPlay() { m_canPlay = true; }

    /// The pass rule, from the match's rule step: a ball met while the character is in the air.
    void passBall(platform::Collider& ball);

    void awake() override;
    void onTriggerEnter(platform::Collider& other) override;
    const platform::MethodTable& methods() const override;
};
