// Steps per second of a match-sized scene on one core: the sandbox (ball, capsule, floor, net,
// four walls, one trigger) grown to 3 dynamic bodies, 12 static ones and 4 triggers.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/sandbox/PhysicsSandbox.h"

using namespace platform;

namespace {

void addBox(Vec3 pos, Vec3 size, bool trigger) {
    GameObject* go = GameObject::create(trigger ? "Zone" : "Block");
    go->transform().setPosition(pos);
    auto* box = go->addComponent<BoxCollider>();
    box->setSize(size);
    box->setTrigger(trigger);
    box->material().bounciness = 0.7f;
}

// Kicks the balls back into play now and then, as the players would.
struct Kicker : Component {
    std::vector<Rigidbody*> balls;
    int step = 0;
    void fixedUpdate() override {
        if (++step % 25) return;
        for (Rigidbody* b : balls) b->addExplosionForce(3000, b->position() + Vec3{0.3f, -0.6f, 0.2f}, 2);
    }
};

Kicker* buildScene(Engine& e) {
    auto s = sandbox::buildPhysicsSandbox(e);  // 2 dynamic, 6 static, 1 trigger
    GameObject* second = GameObject::create("Ball2");
    second->transform().setPosition({5, 3, -1});
    second->addComponent<SphereCollider>()->material().bounciness = 0.9f;
    auto* secondBody = second->addComponent<Rigidbody>();
    secondBody->setVelocity({-5, 2, 1});
    secondBody->setMass(5);
    // Closing the arena: a ceiling, net posts and benches.
    addBox({0, 8, 0}, {20, 0.2f, 8}, false);
    addBox({0, 2.5f, -3.5f}, {0.3f, 5, 0.3f}, false);
    addBox({0, 2.5f, 3.5f}, {0.3f, 5, 0.3f}, false);
    addBox({-7, 0.25f, -3}, {2, 0.5f, 1}, false);
    addBox({7, 0.25f, -3}, {2, 0.5f, 1}, false);
    addBox({-7, 0.25f, 3}, {2, 0.5f, 1}, false);
    // Limit volumes and a scoring zone.
    addBox({6, 3, 0}, {2, 6, 8}, true);
    addBox({0, 6, 0}, {4, 2, 8}, true);
    addBox({0, 0.5f, 0}, {1, 1, 8}, true);
    auto* kicker = GameObject::create("Kicker")->addComponent<Kicker>();
    kicker->balls = {s.ballBody(), secondBody};
    return kicker;
}

void BM_PhysicsStep(benchmark::State& state) {
    Engine e;
    Kicker* kicker = buildScene(e);
    auto& world = e.service<PhysicsWorld>();
    for (int i = 0; i < 50; ++i) world.step();  // settle the first contacts
    for (auto _ : state) {
        kicker->fixedUpdate();
        world.step();
    }
    state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PhysicsStep);

// The same through the engine: one frame of exactly one fixed step, with components running.
void BM_EngineFrameWithOneStep(benchmark::State& state) {
    Engine e;
    buildScene(e);
    for (int i = 0; i < 50; ++i) e.frame(Clock::kFixedDelta);
    for (auto _ : state) e.frame(Clock::kFixedDelta);
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EngineFrameWithOneStep);

}  // namespace
