// Timers that call an exposed method by name, in game time.
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/core/Log.h"

using namespace platform;
using coretest::Caller;

namespace {
// Members are initialised in the order declared, so engine has to stay above caller:
// GameObject::create is given no engine and needs one to exist already.
struct TimerFixture : ::testing::Test {
    Engine engine;
    Caller* caller = GameObject::create("caller")->addComponent<Caller>();
    void seconds(double s) { coretest::runSeconds(engine, s); }
};
}  // namespace

TEST_F(TimerFixture, InvokeFiresOnceAfterItsDelay) {
    caller->invoke("ping", 0.5f);
    EXPECT_TRUE(caller->isInvoking("ping"));
    // 27 frames reach 0.45 s, short of the delay; the next 6 reach 0.55 s and pass it.
    seconds(0.45);
    EXPECT_EQ(caller->pings, 0);
    seconds(0.1);
    EXPECT_EQ(caller->pings, 1);
    seconds(2);
    EXPECT_EQ(caller->pings, 1);
    EXPECT_FALSE(caller->isInvoking());
}

TEST_F(TimerFixture, RepeatingTimerKeepsItsRhythmUntilCancelledByName) {
    caller->invokeRepeating("ping", 1.0f, 0.25f);
    seconds(2.0);  // at 1.0, 1.25, 1.5, 1.75, 2.0
    EXPECT_EQ(caller->pings, 5);
    ASSERT_GE(caller->pingTimes.size(), 2u);
    // Each ping notes the time of the frame it ran in, so the gap may be off by one frame.
    EXPECT_NEAR(caller->pingTimes[1] - caller->pingTimes[0], 0.25, 1.0 / 60 + 1e-6);
    caller->cancelInvoke("ping");
    seconds(1.0);
    EXPECT_EQ(caller->pings, 5);
}

TEST_F(TimerFixture, CancelAllStopsEveryTimerOfTheComponentOnly) {
    auto* other = GameObject::create("other")->addComponent<Caller>();
    caller->invoke("ping", 0.1f);
    caller->invokeRepeating("ping", 0.2f, 0.2f);
    other->invoke("ping", 0.1f);
    caller->cancelInvoke();
    EXPECT_FALSE(caller->isInvoking());
    seconds(1);
    EXPECT_EQ(caller->pings, 0);
    EXPECT_EQ(other->pings, 1);
}

TEST_F(TimerFixture, RepeatingTimerStopsWithItsDestroyedOwner) {
    caller->invokeRepeating("ping", 0.0f, 0.1f);
    seconds(0.5);
    const int before = caller->pings;
    EXPECT_GT(before, 0);
    Ref<Caller> ref(caller);
    destroy(&caller->gameObject());
    seconds(1);
    EXPECT_FALSE(ref);
    // 0.5 s is 30 frames and 1 s is 60, so 90 shows that every frame was completed.
    EXPECT_EQ(engine.clock().frameCount, 90);  // and nothing crashed calling a freed owner
}

TEST_F(TimerFixture, AMethodThatDestroysItsOwnObjectEndsItsOwnTimer) {
    // The first firing destroys the timer's owner while that timer is being run. From then on
    // caller must not be used, so the check asks the engine instead.
    caller->invokeRepeating("destroySelf", 0.1f, 0.1f);
    seconds(1);
    EXPECT_TRUE(engine.findObjectsOfType<Caller>(true).empty());
}

TEST_F(TimerFixture, UnknownNameIsLoggedAndSchedulesNothing) {
    LogCapture log;
    // The name is looked up in this call and not when the delay ends: the error is logged before
    // any frame runs.
    caller->invoke("nosuchmethod", 0.1f);
    EXPECT_TRUE(log.containsLevel(LogLevel::Error, "Trying to Invoke method: Caller.nosuchmethod couldn't be called."));
    EXPECT_FALSE(caller->isInvoking());
    seconds(0.5);
}

TEST_F(TimerFixture, ATimerGivenTheMethodItselfRunsItsExposedNameAndAnUnlistedOneIsLogged) {
    // A method pointer is turned into its exposed name, so both ways of asking find the same
    // timer.
    caller->invokeRepeating(&Caller::ping, 0.1f, 0.1f);
    EXPECT_TRUE(caller->isInvoking("ping"));
    EXPECT_TRUE(caller->isInvoking(&Caller::ping));
    seconds(0.35);
    EXPECT_EQ(caller->pings, 3);
    caller->cancelInvoke(&Caller::ping);
    EXPECT_FALSE(caller->isInvoking());
    EXPECT_EQ(exposedName(*caller, &Caller::destroySelf), "destroySelf");

    LogCapture log;
    // unlisted is missing from the table in methods(), so its pointer has no name to schedule.
    caller->invoke(&Caller::unlisted, 0.1f);
    EXPECT_TRUE(log.containsLevel(LogLevel::Error, "Caller: a method named by its pointer is not an exposed method"));
    EXPECT_FALSE(caller->isInvoking());
}

TEST_F(TimerFixture, TimersFollowTheTimeScale) {
    Time::setTimeScale(0.0f);
    caller->invoke("ping", 1.0f);
    seconds(10);
    EXPECT_EQ(caller->pings, 0) << "game-time timers stand still at time scale 0";
    Time::setTimeScale(0.4f);
    // 2.4 s at scale 0.4 make 0.96 s of game time, just short of the delay; the ten seconds at
    // scale 0 added nothing.
    seconds(2.4);
    EXPECT_EQ(caller->pings, 0);
    seconds(0.2);  // 2.5 s of device time make 1 s of game time at 0.4
    EXPECT_EQ(caller->pings, 1);
}

// Unlike routines, which end when their host is deactivated, timers keep counting and still fire.
TEST_F(TimerFixture, TimersRunWhileTheirObjectIsInactive) {
    caller->invoke("ping", 0.2f);
    caller->gameObject().setActive(false);
    seconds(0.5);
    EXPECT_EQ(caller->pings, 1);
}
