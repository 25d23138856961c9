/*
 * Computes easing curves with one switch on the kind of ease, and names the kinds with another.
 * Both ends are settled before the first switch, so the formulas only see fractions strictly
 * between 0 and 1. A value outside the enum falls through to the linear answer in either function.
 */
#include "platform/tween/Ease.h"

#include <cmath>

#include "platform/core/Math.h"

namespace platform {

namespace {
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
}  // namespace

float evaluateEase(Ease ease, float t) {
    if (!(t > 0)) return 0;  // also catches NaN
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            // The halves meet at t = 0.5: the first tends to 4 * 0.125 = 0.5, and here u = -1
            // gives -0.5 + 1 = 0.5.
            const float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        // Negative while t is small: at t = 0.2 it is 0.04 * (0.540 - 1.702), about -0.046.
        case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Ease::InOutBack: {
            float u = t * 2;
            if (u < 1) return 0.5f * (u * u * ((kBackInOut + 1) * u - kBackInOut));
            u -= 2;
            return 0.5f * (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2);
        }
    }
    return t;
}

const char* easeName(Ease ease) {
    switch (ease) {
        case Ease::Linear: return "linear";
        case Ease::InSine: return "inSine";
        case Ease::OutSine: return "outSine";
        case Ease::InOutSine: return "inOutSine";
        case Ease::InCubic: return "inCubic";
        case Ease::OutCubic: return "outCubic";
        case Ease::InOutCubic: return "inOutCubic";
        case Ease::InBack: return "inBack";
        case Ease::OutBack: return "outBack";
        case Ease::InOutBack: return "inOutBack";
    }
    return "linear";
}

}  // namespace platform
