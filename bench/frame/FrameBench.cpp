// Cost of the headless frame: the engine's fixed overhead, many updating components, and many
// pending timers that do not fire.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class Spinner : public platform::Component {
public:
    float angle = 0;
    void update() override { angle += 90.0f * platform::Time::deltaTime(); }
};

class Waiter : public platform::Component {
public:
    int fired = 0;
    void fire() { ++fired; }
    const platform::MethodTable& methods() const override {
        static const platform::MethodTable table(Component::methods(), {platform::method("fire", &Waiter::fire)});
        return table;
    }
};

void EmptyFrame(benchmark::State& state) {
    platform::Engine engine;
    for (auto _ : state) engine.frame(kFrame);
}
BENCHMARK(EmptyFrame);

void UpdatingComponents(benchmark::State& state) {
    platform::Engine engine;
    const auto count = state.range(0);
    for (std::int64_t i = 0; i < count; ++i) engine.createObject("spinner", nullptr)->addComponent<Spinner>();
    engine.frame(kFrame);  // every start() runs before timing
    for (auto _ : state) engine.frame(kFrame);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(UpdatingComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

void PendingTimers(benchmark::State& state) {
    platform::Engine engine;
    const auto count = state.range(0);
    // One host keeps the components' own update cost out of the measure.
    auto* waiter = engine.createObject("waiter", nullptr)->addComponent<Waiter>();
    for (std::int64_t i = 0; i < count; ++i) waiter->invoke("fire", 1e6f + static_cast<float>(i));
    engine.frame(kFrame);
    for (auto _ : state) engine.frame(kFrame);
    if (waiter->fired != 0) state.SkipWithError("a timer fired early");
    if (!waiter->isInvoking("fire")) state.SkipWithError("the timers were not scheduled");
}
BENCHMARK(PendingTimers)->Arg(1000)->Unit(benchmark::kMicrosecond);

/// Timers that all come due every frame: what a frame costs when many repeat quickly.
void DueTimers(benchmark::State& state) {
    platform::Engine engine;
    const auto count = state.range(0);
    auto* waiter = engine.createObject("waiter", nullptr)->addComponent<Waiter>();
    for (std::int64_t i = 0; i < count; ++i) waiter->invokeRepeating("fire", 0.0f, 1.0f / 60.0f);
    engine.frame(kFrame);
    int before = waiter->fired;
    for (auto _ : state) engine.frame(kFrame);
    state.counters["calls_per_frame"] = benchmark::Counter(static_cast<double>(waiter->fired - before) /
                                                           static_cast<double>(state.iterations()));
}
BENCHMARK(DueTimers)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
