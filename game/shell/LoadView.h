// The splash of the loading scene: holds for three seconds of game time, prepares the day's
// missions, then switches to "MainGame".
#pragma once

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Slider.h"

class LoadView : public platform::Component {
public:
    static constexpr float kHoldSeconds = 3.0f;
    /// The splash's progress bar (scene reference); it fills over the hold.
    platform::Ref<platform::Slider> m_progress;
    /// What the game prepares as the splash starts (the day's missions), wired by the scene.
    std::function<void()> m_onStart;
    void start() override;
    void loadSc();
    const platform::MethodTable& methods() const override;
};
