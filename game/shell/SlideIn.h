// An entry slide along local x that always ends at the element's layout home.
//
// The home is read the first time the slide plays and kept: a replay that starts while the last
// one is still on its way (a quick restart, a screen reopened) would otherwise read a half-way x
// as home, and each replay would leave the element further off its place.
#pragma once

#include "platform/tween/Ease.h"

namespace platform {
class Transform;
}

class SlideIn {
public:
    /// Stops the element's running tweens, puts it at local x `fromX` and slides it home.
    void play(platform::Transform* element, float fromX, float seconds, platform::Ease ease = platform::Ease::OutSine);

private:
    const platform::Transform* of_ = nullptr;  ///< the element the home was read from
    float homeX_ = 0;
};
