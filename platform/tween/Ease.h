// Easing curves for tweens: map the elapsed fraction of a tween to how far along its value is.
#pragma once

namespace platform {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,   ///< pulls back a little first (overshoot 1.70158)
    OutBack,  ///< overshoots the end a little, then settles: the pop-in of panels
    InOutBack,
};

/// The curve at t in [0, 1] (clamped). Every curve gives exactly 0 at t = 0 and 1 at t = 1;
/// the back curves leave [0, 1] in between.
float evaluateEase(Ease ease, float t);

/// Name as written in the console and logs ("outBack"); "linear" for an unknown value.
const char* easeName(Ease ease);

}  // namespace platform
