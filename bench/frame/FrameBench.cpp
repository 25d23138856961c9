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
    std::vector<Waiter*> waiters;
    for (std::int64_t i = 0; i < count; ++i) {
        auto* w = engine.createObject("waiter", nullptr)->addComponent<Waiter>();
        w->invoke("fire", 1e9f);
        waiters.push_back(w);
    }
    engine.frame(kFrame);
    for (auto _ : state) engine.frame(kFrame);
    int fired = 0;
    for (auto* w : waiters) fired += w->fired;
    if (fired != 0) state.SkipWithError("a timer fired early");
}
BENCHMARK(PendingTimers)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
