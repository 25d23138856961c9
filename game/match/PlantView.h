// The court floor: ends the rally when the ball touches it and ends a landing character's jump.
#pragma once
#include "platform/core/Component.h"

class PlantView : public platform::Component {
public:
    void onCollisionEnter(const platform::Collision& collision) override;
};
