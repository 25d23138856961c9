// The frame order, the fixed-step accumulator and the time scale.
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/core/Log.h"

using namespace platform;
using coretest::kFrame;

TEST(Frame, LifecycleRunsInEngineOrder) {
    std::vector<std::string> journal;  // outlives the engine, which records its teardown
    Engine e;
    auto* go = GameObject::create("a");
    auto* r = go->addComponent<coretest::Recorder>();
    r->journal = &journal;  // awake/onEnable already ran inside addComponent
    journal.clear();

    // Two frames of 1/60 s: the second one holds the first 0.02 s fixed step.
    e.frame(kFrame);
    e.frame(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.start", "r.update", "r.lateUpdate", "r.fixedUpdate", "r.update",
                                                 "r.lateUpdate"}));

    journal.clear();
    destroy(go);
    EXPECT_TRUE(journal.empty()) << "hooks wait for the end of the frame";
    e.frame(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.onDisable", "r.onDestroy"}));
}

TEST(Frame, AddComponentOnActiveObjectAwakesAtOnce) {
    std::vector<std::string> journal;  // outlives the engine, which records its teardown
    Engine e;
    auto* go = GameObject::create("a");
    go->setActive(false);
    auto* r = go->addComponent<coretest::Recorder>();
    r->journal = &journal;
    e.frame(kFrame);
    EXPECT_TRUE(journal.empty()) << "an inactive object neither awakes nor updates";
    go->setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.awake", "r.onEnable"}));
    go->setActive(false);
    EXPECT_EQ(journal.back(), "r.onDisable");
}

struct StepCase {
    float timeScale;
    int frames;
    int expectedSteps;
};

class FixedSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedSteps, FollowGameTime) {
    Engine e;
    Time::setTimeScale(GetParam().timeScale);
    int steps = 0;
    e.addHook(Phase::PhysicsStep, [&] { ++steps; });
    coretest::runFrames(e, GetParam().frames);
    EXPECT_EQ(steps, GetParam().expectedSteps);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, FixedSteps,
                         ::testing::Values(StepCase{1.0f, 60, 50},  // one second at 50 Hz
                                           StepCase{0.4f, 60, 20},  // slow motion
                                           StepCase{0.0f, 600, 0},  // frozen: no step at all
                                           StepCase{2.0f, 30, 50}));

TEST(Frame, LongFrameIsClampedAndStepsAreCapped) {
    Engine e;
    int steps = 0;
    e.addHook(Phase::PhysicsStep, [&] { ++steps; });
    e.frame(3.0);  // a stall of three seconds
    EXPECT_NEAR(e.clock().time, Clock::kMaxFrameDelta, 1e-9);
    EXPECT_EQ(steps, 12);  // 0.25 s of 0.02 s steps
    EXPECT_NEAR(e.clock().unscaledTime, 3.0, 1e-9);

    Time::setTimeScale(10.0f);
    steps = 0;
    e.frame(0.25);
    EXPECT_EQ(steps, Clock::kMaxStepsPerFrame);
    EXPECT_LT(e.clock().accumulator, Clock::kFixedDelta) << "a backlog beyond the cap is dropped";
}

TEST(Frame, TimeInsideFixedStepIsTheStepsTime) {
    Engine e;
    std::vector<float> deltas;
    e.addHook(Phase::PhysicsStep, [&] { deltas.push_back(Time::deltaTime()); });
    coretest::runFrames(e, 6);
    ASSERT_EQ(deltas.size(), 5u);
    for (float d : deltas) EXPECT_FLOAT_EQ(d, 0.02f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), static_cast<float>(kFrame));
}

class Thrower : public Component {
public:
    void update() override { throw std::runtime_error("broken rule"); }
};

TEST(Frame, AThrowingComponentIsLoggedAndTheFrameGoesOn) {
    std::vector<std::string> journal;
    Engine e;
    LogCapture log;
    GameObject::create("bad")->addComponent<Thrower>();
    auto* r = GameObject::create("good")->addComponent<coretest::Recorder>();
    r->journal = &journal;
    e.frame(kFrame);
    EXPECT_TRUE(log.containsLevel(LogLevel::Error, "Thrower.update failed: broken rule"));
    EXPECT_NE(std::find(journal.begin(), journal.end(), "r.lateUpdate"), journal.end());
}

// Hooks run by order, ties in the order added; one added while its phase runs waits for the next
// run, and one removed (even by itself) while the phase runs is not called again.
TEST(Frame, HooksAddedOrRemovedWhileTheirPhaseRuns) {
    Engine e;
    std::vector<std::string> calls;
    Engine::HookId self = 0, victim = 0;
    e.addHook(
        Phase::Update, [&] { calls.push_back("late"); }, 5);
    self = e.addHook(Phase::Update, [&] {
        calls.push_back("once");
        e.removeHook(self);
        e.removeHook(victim);
        e.addHook(Phase::Update, [&] { calls.push_back("added"); });
    });
    victim = e.addHook(Phase::Update, [&] { calls.push_back("victim"); });
    e.addHook(
        Phase::Update, [&] { calls.push_back("first"); }, -5);
    e.frame(kFrame);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "once", "late"}));
    calls.clear();
    e.frame(kFrame);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added", "late"}));
}
