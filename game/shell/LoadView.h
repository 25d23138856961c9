// The splash of the loading scene: holds for three seconds of game time, prepares the day's
// missions, then switches to "MainGame".
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Slider.h"

class LoadView : public platform::Component {
public:
    static constexpr float kHoldSeconds = 3.0f;
    /// The splash's progress bar (scene reference); it fills over the hold.
    platform::Ref<platform::Slider> m_progress;
    void start() override;
    void loadSc();
    const platform::MethodTable& methods() const override;
};
