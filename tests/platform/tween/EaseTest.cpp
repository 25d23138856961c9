// Ease curves: exact end points, and the shape that tells them apart.
#include <gtest/gtest.h>

#include "platform/tween/Ease.h"

using namespace platform;

// One row per curve. The two samples are enough to tell the listed curves apart: Linear and
// InOutSine both give 0.5 at half time, but 0.25 against 0.1464 at a quarter.
struct EaseCase {
    Ease ease;
    float atQuarter;  // value at t = 0.25
    float atHalf;
};

class EaseCurves : public ::testing::TestWithParam<EaseCase> {};

// The ends use EXPECT_EQ because a finished tween has to land exactly on its goal; the samples
// between them allow 1e-4, as the table is rounded.
TEST_P(EaseCurves, HitTheirEndsExactlyAndBendAsNamed) {
    const EaseCase c = GetParam();
    EXPECT_EQ(evaluateEase(c.ease, 0.0f), 0.0f) << easeName(c.ease);
    EXPECT_EQ(evaluateEase(c.ease, 1.0f), 1.0f) << easeName(c.ease);
    EXPECT_EQ(evaluateEase(c.ease, -0.5f), 0.0f) << "clamped below";
    EXPECT_EQ(evaluateEase(c.ease, 2.0f), 1.0f) << "clamped above";
    EXPECT_NEAR(evaluateEase(c.ease, 0.25f), c.atQuarter, 1e-4f) << easeName(c.ease);
    EXPECT_NEAR(evaluateEase(c.ease, 0.5f), c.atHalf, 1e-4f) << easeName(c.ease);
}

// The cubic rows can be checked by hand: in is 0.25^3 = 0.015625, out is 1 - 0.75^3 = 0.578125,
// in-out is 4 * 0.25^3 = 0.0625.
INSTANTIATE_TEST_SUITE_P(
    All, EaseCurves,
    ::testing::Values(EaseCase{Ease::Linear, 0.25f, 0.5f}, EaseCase{Ease::InSine, 0.076120f, 0.292893f},
                      EaseCase{Ease::OutSine, 0.382683f, 0.707107f}, EaseCase{Ease::InOutSine, 0.146447f, 0.5f},
                      EaseCase{Ease::InCubic, 0.015625f, 0.125f}, EaseCase{Ease::OutCubic, 0.578125f, 0.875f},
                      EaseCase{Ease::InOutCubic, 0.0625f, 0.5f},
                      // Back: 1.70158 overshoot; in-back dips below 0 before rising.
                      EaseCase{Ease::InBack, -0.064136f, -0.087698f}, EaseCase{Ease::OutBack, 0.817410f, 1.087698f},
                      EaseCase{Ease::InOutBack, -0.0996818f, 0.5f}));

TEST(Ease, OutBackOvershootsAndInBackPullsBack) {
    // Starting minIn at 0 means a curve that never dips leaves it at 0 and fails the -0.1 check.
    float maxOut = 0, minIn = 0;
    for (int i = 0; i <= 100; ++i) {
        maxOut = std::max(maxOut, evaluateEase(Ease::OutBack, i / 100.0f));
        minIn = std::min(minIn, evaluateEase(Ease::InBack, i / 100.0f));
    }
    EXPECT_NEAR(maxOut, 1.1f, 0.01f);  // the standard 10 % overshoot
    EXPECT_NEAR(minIn, -0.1f, 0.01f);
}
