// The splash of the loading scene: holds for three seconds of game time, prepares the day's
// missions, then switches to "MainGame".
#pragma once

#include "platform/core/Component.h"

class LoadView : public platform::Component {
public:
    static constexpr float kHoldSeconds = 3.0f;
    void start() override;
    void loadSc();
    const platform::MethodTable& methods() const override;
};
