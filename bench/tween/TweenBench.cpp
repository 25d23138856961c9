// One frame of tween work: 1,000 running transform tweens, and 100 sequences of 10 moves each.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"

using namespace platform;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
}

// Durations run from 1.0 s to 1.999 s in steps of a millisecond, so the tweens drift apart and do
// not all turn round in the same frame. Two eases alternate between even and odd tweens.
static void BM_ThousandMovesOneFrame(benchmark::State& state) {
    Engine engine;
    Tweens& tweens = engine.service<Tweens>();
    for (int i = 0; i < 1000; ++i) {
        auto* go = GameObject::create("dot");
        // Endless yoyo so every tween keeps running however long the benchmark goes.
        tween::localMove(go->transform(), {static_cast<float>(i), 1, 2}, 1.0f + 0.001f * i)
            .setEase(i % 2 ? Ease::OutBack : Ease::InOutSine)
            .setLoops(-1, LoopType::Yoyo);
    }
    // The first update is left untimed, so work done just once when a tween starts stays out of
    // the figure.
    tweens.update(kFrame, kFrame);
    for (auto _ : state) tweens.update(kFrame, kFrame);
    state.counters["tweens"] = tweens.count();
}
BENCHMARK(BM_ThousandMovesOneFrame)->Unit(benchmark::kMicrosecond);

static void BM_HundredSequencesOneFrame(benchmark::State& state) {
    Engine engine;
    Tweens& tweens = engine.service<Tweens>();
    for (int i = 0; i < 100; ++i) {
        auto* go = GameObject::create("panel");
        Sequence s = tween::sequence();
        // Ten moves of 0.1 s make a pass of one second, about 60 updates. All sequences have the
        // same length, so they start over together.
        for (int k = 0; k < 10; ++k) s.append(tween::localMoveX(go->transform(), static_cast<float>(k), 0.1f));
        // The empty callback adds a callback step to each pass, and the endless loop keeps the
        // sequence alive for any number of iterations.
        s.appendCallback([] {}).setLoops(-1);
    }
    tweens.update(kFrame, kFrame);
    for (auto _ : state) tweens.update(kFrame, kFrame);
    state.counters["sequences"] = tweens.count();
}
BENCHMARK(BM_HundredSequencesOneFrame)->Unit(benchmark::kMicrosecond);
