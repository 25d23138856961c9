// A busy screen headless: 500 visible elements (10 panels of 44 images and 5 texts), laid out,
// routed and hit-tested every frame, with and without the texts changing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

namespace {

// The engine is declared first and so destroyed last. The texts are plain pointers kept for the
// benchmarks that change them; this struct does not delete them.
struct BusyScreen {
    Engine engine;
    std::vector<Text*> texts;
    int elements = 0;

    BusyScreen() {
        auto* root = GameObject::create("Canvas");
        root->addComponent<Canvas>();
        // Two rows of five panels. Panel 7 is in column 2, row 1, so it sits at (130 + 500, 190 +
        // 350) = (630, 540).
        for (int p = 0; p < 10; ++p) {
            auto* panel = GameObject::create("Panel", &root->transform());
            auto* pr = panel->addComponent<UiRect>();
            pr->setAnchors({0, 0}, {0, 0});
            pr->setSize({240, 340});
            pr->setAnchoredPosition(
                {130.0f + 250.0f * static_cast<float>(p % 5), 190.0f + 350.0f * static_cast<float>(p / 5)});
            panel->addComponent<Image>();
            ++elements;
            // With its panel, 49 items make 50 elements, so ten panels give 500. Item 12 falls in
            // column 2, row 2, at (25 + 90, 20 + 68) = (115, 88).
            for (int i = 0; i < 49; ++i) {
                auto* o = GameObject::create("Item", &panel->transform());
                auto* r = o->addComponent<UiRect>();
                r->setAnchors({0, 0}, {0, 0});
                r->setSize({40, 30});
                r->setAnchoredPosition(
                    {25.0f + 45.0f * static_cast<float>(i % 5), 20.0f + 34.0f * static_cast<float>(i / 5)});
                // The first five items, which fill row 0, are the texts; the other 44 are images.
                if (i < 5) {
                    auto* t = o->addComponent<Text>();
                    t->setText("Coins 1234");
                    t->setFontSize(18);
                    t->setWrap(true);
                    texts.push_back(t);
                } else {
                    o->addComponent<Image>();
                    // Items 7, 14, 21, 28, 35 and 42 become buttons, six to a panel. Item 0 is
                    // already a text, so it does not count.
                    if (i % 7 == 0) o->addComponent<Button>();
                }
                ++elements;
            }
        }
    }
};

// The pointer moves before the frame, so that frame deals with the new position. The extra
// raycasts come after it and see this frame's layout.
void frameWithHitTests(BusyScreen& s, int frame, benchmark::State& state) {
    // The pointer sweeps the screen; eight more hit-tests per frame, as the console might ask.
    Input::get().pointerMove({static_cast<float>((frame * 37) % 1280), static_cast<float>((frame * 23) % 720)});
    s.engine.frame(1.0 / 60);
    UiSystem& ui = UiSystem::get();
    // The eight points lie 160 apart across and 90 apart down, wrapping at the right edge. In
    // frame 1 they run from (91, 0) to (1211, 630).
    for (int k = 0; k < 8; ++k)
        benchmark::DoNotOptimize(
            ui.raycast({static_cast<float>((frame * 91 + k * 160) % 1280), static_cast<float>((k * 90) % 720)}));
}

void BM_UiFrameLayoutAndHitTest(benchmark::State& state) {
    BusyScreen s;
    int frame = 0;
    for (auto _ : state) frameWithHitTests(s, ++frame, state);
    state.counters["elements"] = s.elements;
}
BENCHMARK(BM_UiFrameLayoutAndHitTest)->Unit(benchmark::kMicrosecond);

void BM_UiFrameWithEveryTextChanging(benchmark::State& state) {
    BusyScreen s;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // Each text's number grows by 7 a frame, so no text is given the string it already has:
        // text 0 shows 7, then 14, and text 49 shows 56, then 63.
        for (std::size_t i = 0; i < s.texts.size(); ++i)
            s.texts[i]->setText("Coins " + std::to_string(frame * 7 + static_cast<int>(i)));
        frameWithHitTests(s, frame, state);
        // Asking for the layout puts its cost inside the timed round, even for a text the frame
        // did not measure.
        for (Text* t : s.texts) benchmark::DoNotOptimize(t->layout().width);
    }
}
BENCHMARK(BM_UiFrameWithEveryTextChanging)->Unit(benchmark::kMicrosecond);

void BM_UiDrawList(benchmark::State& state) {
    BusyScreen s;
    // The screen is laid out once before timing; the loop then builds draw lists from a screen
    // that stands still.
    s.engine.frame(1.0 / 60);
    DrawList2D list;
    for (auto _ : state) {
        s.engine.service<Overlays2D>().build(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
}
BENCHMARK(BM_UiDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
