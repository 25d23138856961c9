#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/Letterbox.h"

using namespace platform;

namespace {

struct FitCase {
    int w, h;
    int x, y, width, height;  // where the frame lands, from the lower-left
};

class LetterboxFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(LetterboxFit, KeepsTheAspectAndCentresWithBars) {
    const FitCase c = GetParam();
    const Letterbox b = Letterbox::fit(c.w, c.h);
    EXPECT_EQ(b.x, c.x);
    EXPECT_EQ(b.y, c.y);
    EXPECT_EQ(b.width, c.width);
    EXPECT_EQ(b.height, c.height);
    // 16:9 within a pixel of rounding, and the bars on opposite sides equal within a pixel.
    EXPECT_NEAR(static_cast<double>(b.width) / b.height, 1280.0 / 720.0, 2.0 / b.height);
    EXPECT_LE(std::abs((c.w - b.x - b.width) - b.x), 1);
    EXPECT_LE(std::abs((c.h - b.y - b.height) - b.y), 1);
}

INSTANTIATE_TEST_SUITE_P(Windows, LetterboxFit,
                         ::testing::Values(FitCase{1280, 720, 0, 0, 1280, 720},
                                           FitCase{1000, 1000, 0, 218, 1000, 563},   // bars above and below
                                           FitCase{2560, 1080, 320, 0, 1920, 1080},  // bars left and right
                                           FitCase{640, 360, 0, 0, 640, 360}, FitCase{801, 600, 0, 74, 801, 451}),
                         [](const ::testing::TestParamInfo<FitCase>& p) {
                             return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
                         });

TEST(Letterbox, MapsWindowPointsIntoTheFrameWithYUp) {
    const Letterbox b = Letterbox::fit(1000, 1000);  // frame from window y 219 to 782 (top-down)
    struct P {
        Vec2 window, canvas;
    };
    const P points[] = {
        {{500, 500}, {640, 360}},        // centre
        {{0, 1000 - 218.0f}, {0, 0}},    // lower-left corner of the frame
        {{1000, 219}, {1280, 720.64f}},  // upper-right (the frame is 563 px for 562.5)
    };
    for (const P& p : points) {
        const Vec2 c = b.windowToCanvas(p.window);
        EXPECT_NEAR(c.x, p.canvas.x, 1.0f) << p.window.x << "," << p.window.y;
        EXPECT_NEAR(c.y, p.canvas.y, 1.0f) << p.window.x << "," << p.window.y;
        const Vec2 back = b.canvasToWindow(c);
        EXPECT_NEAR(back.x, p.window.x, 1e-3f);
        EXPECT_NEAR(back.y, p.window.y, 1e-3f);
    }
    // A click on the top bar lands above the frame, where no canvas element is.
    EXPECT_GT(b.windowToCanvas({500, 100}).y, 720);
}

TEST(Letterbox, EmptyWindowGivesNoFrameAndCentresPointers) {
    const Letterbox b = Letterbox::fit(0, 500);
    EXPECT_EQ(b.width, 0);
    EXPECT_EQ(b.height, 0);
    const Vec2 c = b.windowToCanvas({10, 10});
    EXPECT_FLOAT_EQ(c.x, 640);
    EXPECT_FLOAT_EQ(c.y, 360);
}

}  // namespace
