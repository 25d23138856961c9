// Single tweens: timing, loops, time scale, targets, control by target, handles, bad input.
#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "platform/core/Log.h"
#include "platform/tween/TransformTweens.h"

using namespace platform;
using tweentest::Gauge;
using tweentest::TweenTest;

// Changing the value during the delay tells the two possible starts apart: half way reads 8 when
// starting from 4, but would read 7 when starting from 2.
TEST_F(TweenTest, RunsFromItsStartValueAfterTheDelayAndCompletesOnce) {
    Gauge& g = gauge();
    g.value = 2;
    int completes = 0;
    valueTween(g, 12, 1.0f).setDelay(0.5f).onComplete([&] { ++completes; });
    advance(0.25);
    g.value = 4;  // changed during the delay: the tween reads its start value only after it
    advance(0.25);
    advance(0.5);
    EXPECT_NEAR(g.value, 8, 1e-3);
    advance(0.5);
    EXPECT_FLOAT_EQ(g.value, 12);
    EXPECT_EQ(completes, 1);
    // The setter count shows whether the tween still writes; the value alone would not, since
    // writing 12 again changes nothing.
    const int sets = g.sets;
    advance(0.5);
    EXPECT_EQ(g.sets, sets) << "a finished tween is gone";
    EXPECT_EQ(engine.service<Tweens>().count(), 0);
}

TEST_F(TweenTest, EaseShapesTheValue) {
    Gauge& g = gauge();
    valueTween(g, 10, 1.0f).setEase(Ease::OutBack);
    advance(0.5);
    // Out-back at half time is about 1.0877, so the value passes its goal to 10.877 before
    // settling back.
    EXPECT_NEAR(g.value, 10 * evaluateEase(Ease::OutBack, 0.5f), 1e-3);
    EXPECT_GT(g.value, 10) << "out-back overshoots half way";
    advance(0.5);
    EXPECT_FLOAT_EQ(g.value, 10);

    // The goal is hit exactly even where a + (b - a) * 1 rounds elsewhere.
    g.value = 1e8f;
    // Near 1e8 neighbouring floats are 8 apart, so 0.3 - 1e8 rounds to -1e8 and adding it to the
    // start gives 0. The last step must therefore set the goal itself.
    valueTween(g, 0.3f, 0.5f).setEase(Ease::InOutSine);
    advance(0.5);
    EXPECT_EQ(g.value, 0.3f);
}

// `at` is the time advanced on a 1 s tween from 0 to 10. `completes` must stay 0 until the last
// loop is over, however many passes have ended.
struct LoopCase {
    int loops;
    LoopType type;
    double at;
    float expected;
    bool active;
    int completes;
};

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

// onComplete is counted next to the value, to show that it fires for the whole run and not for
// each loop.
TEST_P(TweenLoops, PlaceTheValue) {
    const LoopCase c = GetParam();
    Gauge& g = gauge();
    int completes = 0;
    Tween t = valueTween(g, 10, 1.0f).setLoops(c.loops, c.type).onComplete([&] { ++completes; });
    advance(c.at);
    EXPECT_NEAR(g.value, c.expected, 1e-3);
    EXPECT_EQ(t.isActive(), c.active);
    EXPECT_EQ(completes, c.completes);
}

// Yoyo plays every second pass backwards: 1.25 s is a quarter of the way back, 10 * (1 - 0.25) =
// 7.5. After ten full passes the eleventh goes forward again, so 10.25 s gives 2.5. A yoyo of two
// loops ends at its start, 0, not at the goal.
INSTANTIATE_TEST_SUITE_P(Cases, TweenLoops,
                         ::testing::Values(LoopCase{3, LoopType::Restart, 1.5, 5, true, 0},     // second run, half way
                                           LoopCase{3, LoopType::Restart, 2.25, 2.5, true, 0},  // third run starts over
                                           LoopCase{3, LoopType::Restart, 3.5, 10, false, 1},   // ends at the goal
                                           LoopCase{2, LoopType::Yoyo, 1.25, 7.5, true, 0},     // on the way back
                                           LoopCase{2, LoopType::Yoyo, 2.5, 0, false, 1},       // back home at the end
                                           LoopCase{-1, LoopType::Yoyo, 10.25, 2.5, true, 0},   // endless, tenth turn
                                           LoopCase{-1, LoopType::Restart, 7.75, 7.5, true, 0}));

// The tween runs 2 s from 0 to 10, so each second of its own time adds 5.
struct ScaleCase {
    float timeScale;
    bool unscaled;
    float expected;  // after one second of device time
};

class TweenTimeScale : public TweenTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TweenTimeScale, FollowsGameTimeUnlessUnscaled) {
    const ScaleCase c = GetParam();
    Gauge& g = gauge();
    valueTween(g, 10, 2.0f).setUnscaled(c.unscaled);
    // Set after the tween is made but before its first frame, so the scale has to be applied as
    // time passes and not when the tween is built.
    Time::setTimeScale(c.timeScale);
    advance(1.0);
    EXPECT_NEAR(g.value, c.expected, 1e-3);
    // The scale is set through a static call, so the test puts it back; with EXPECT above, this
    // line runs even when the check fails.
    Time::setTimeScale(1);
}

// At scale 0.4 one device second is 0.4 s of game time, which gives 0.4 / 2 * 10 = 2; the unscaled
// tween ignores the 0 and reaches 5.
INSTANTIATE_TEST_SUITE_P(Cases, TweenTimeScale,
                         ::testing::Values(ScaleCase{1, false, 5}, ScaleCase{0.4f, false, 2}, ScaleCase{0, false, 0},
                                           ScaleCase{0, true, 5}));

// An instant tween needs no time to finish, only a step. At scale 0 even that step must not
// happen, so neither the setter nor onComplete runs until time moves again.
TEST_F(TweenTest, TimeScaleZeroFreezesEvenTheStart) {
    Gauge& g = gauge();
    g.value = 3;
    int completes = 0;
    valueTween(g, 10, 0.0f).onComplete([&] { ++completes; });  // would finish on its first step
    Time::setTimeScale(0);
    advance(1.0);
    EXPECT_EQ(g.sets, 0);
    EXPECT_EQ(completes, 0);
    Time::setTimeScale(1);
    // A single frame is enough once time runs, as the tween has no length.
    advance(0.05);
    EXPECT_FLOAT_EQ(g.value, 10);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, DestroyedTargetStopsTheTweenForGood) {
    // Counted in locals rather than in g, because g is freed during the test and could not be read
    // afterwards.
    Gauge& g = gauge();
    int sets = 0, completes = 0, updates = 0;
    Tween t = tween::to(
                  g, [&g] { return g.value; },
                  [&g, &sets](float v) {
                      g.value = v;  // would touch freed memory if called after the sweep
                      ++sets;
                  },
                  10.0f, 1.0f)
                  .onComplete([&] { ++completes; })
                  .onUpdate([&] { ++updates; });
    advance(0.5);
    const int setsBefore = sets, updatesBefore = updates;
    EXPECT_GT(setsBefore, 0);
    // Only marks the object: the component's memory stays until the next frame, so g may still be
    // used for the checks right below, but not after the advance.
    destroy(&g.gameObject());
    EXPECT_FALSE(t.isActive()) << "gone as soon as its target is";
    EXPECT_FALSE(tween::isTweening(g.gameObject()));
    advance(1.0);  // the first of these frames frees the component
    EXPECT_EQ(sets, setsBefore) << "never touched again";
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(engine.service<Tweens>().count(), 0);
    // The handle outlives it: every call is ignored.
    t.setEase(Ease::InBack).setLoops(3).onComplete([] {});
    // None of these calls may bring the tween back or complete it: completes stays 0 even after
    // kill(true), and elapsed reads 0.
    t.pause();
    t.kill(true);
    EXPECT_EQ(t.elapsed(), 0.0f);
    EXPECT_EQ(completes, 0);
}

// Two equal tweens run side by side, so b shows where a would be without the pause.
TEST_F(TweenTest, PauseAndKillByTargetLeaveOthersAlone) {
    Gauge& a = gauge("a");
    Gauge& b = gauge("b");
    int aCompletes = 0;
    valueTween(a, 10, 1.0f).onComplete([&] { ++aCompletes; });
    valueTween(b, 10, 1.0f);
    advance(0.2);
    // The result is the number of tweens reached: one for a, none for b.
    EXPECT_EQ(tween::pause(a.gameObject()), 1) << "asking by the object reaches its components' tweens";
    // b goes on to 0.4 s and reads 4, while a stays at the 2 it had at 0.2 s.
    advance(0.2);
    EXPECT_NEAR(a.value, 2, 1e-3);
    EXPECT_NEAR(b.value, 4, 1e-3);
    EXPECT_TRUE(tween::isTweening(a));
    // With true, only tweens that are actually playing count; without it a paused one counts as
    // well.
    EXPECT_FALSE(tween::isTweening(a, true)) << "paused";
    // Goes through the component this time, and resumes where a stopped: 0.2 s more gives 4, with
    // no jump to catch up.
    tween::play(a);
    advance(0.2);
    EXPECT_NEAR(a.value, 4, 1e-3);

    EXPECT_EQ(tween::kill(a, true), 1);
    EXPECT_FLOAT_EQ(a.value, 10) << "completed: end value set at once";
    EXPECT_EQ(aCompletes, 1);
    // Without the second argument kill does not complete, so b keeps the value it has.
    EXPECT_EQ(tween::kill(b), 1);
    const float bAt = b.value;
    advance(0.5);
    EXPECT_FLOAT_EQ(b.value, bAt) << "killed without completing stays where it was";
    EXPECT_FALSE(tween::isTweening(a));
    EXPECT_FALSE(tween::isTweening(b));
    // Still 1: the completion done by kill is not repeated in later frames.
    EXPECT_EQ(aCompletes, 1);
}

// Each change is made while the tween list is being walked: removing a later entry, destroying a
// target and adding a new entry. The update must neither run removed tweens nor start new ones in
// the same pass.
TEST_F(TweenTest, CallbacksMayKillMakeAndDestroyDuringTheUpdate) {
    Gauge& a = gauge("a");
    Gauge& b = gauge("b");
    Gauge& c = gauge("c");
    Tween made;
    // a is made before b and c, so its callback runs before they get their turn in that frame.
    valueTween(a, 1, 0.1f).onComplete([&] {
        tween::kill(b);                 // a tween later in this very update
        destroy(&c.gameObject());       // and the target of another
        made = valueTween(a, 5, 0.1f);  // starts at the next update
        journal.push_back("a done");
    });
    valueTween(b, 1, 1.0f);
    valueTween(c, 1, 1.0f);
    // Two frames: a, b and c all run in the first, and a completes in the second and stops b
    // before b's step.
    advance(0.1);
    EXPECT_EQ(journal, std::vector<std::string>{"a done"});
    EXPECT_EQ(b.sets, 1) << "b ran in the first frame only";
    EXPECT_FLOAT_EQ(a.value, 1) << "the new tween waits for the next update";
    EXPECT_TRUE(made.isActive());
    // The new tween's 0.1 s is counted from the update after the one that made it, so two more
    // frames finish it.
    advance(0.1);
    EXPECT_FLOAT_EQ(a.value, 5);

    // killAll from inside a callback, completing: every tween ends at its goal, once.
    Gauge& d = gauge("d");
    int dCompletes = 0;
    valueTween(d, 3, 1.0f).onComplete([&] { ++dCompletes; });
    // The tween that calls killAll is itself in the middle of completing, so the call must cope
    // with the entry that is running. It lasts one frame, while d has 0.95 s left.
    valueTween(a, 0, 0.05f).onComplete([] { tween::killAll(true); });
    advance(0.05);
    EXPECT_FLOAT_EQ(d.value, 3);
    // d is ended by killAll and must not be completed again by the update that is still going on.
    EXPECT_EQ(dCompletes, 1);
    EXPECT_EQ(engine.service<Tweens>().count(), 0);
}

TEST_F(TweenTest, RelativeGoalAddsToTheStart) {
    Gauge& g = gauge();
    g.value = 5;
    // The goal is taken as an offset, giving 5 + 3 = 8 rather than 3.
    valueTween(g, 3, 0.5f).setRelative();
    advance(0.5);
    EXPECT_FLOAT_EQ(g.value, 8);

    // Colours add channel by channel, alpha included: 0.5 + 0.5 for red, nothing for green and
    // blue, 0 + 1 for alpha.
    Color shade{0.5f, 0.5f, 0.5f, 0.0f};
    tween::to(
        g, [&] { return shade; }, [&](Color v) { shade = v; }, Color{0.5f, 0, 0, 1}, 0.5f)
        .setRelative();
    advance(0.5);
    EXPECT_EQ(shade, (Color{1.0f, 0.5f, 0.5f, 1.0f}));
}

// Every case must leave a log line and still end in a defined state: an instant finish, an empty
// handle or a single play.
TEST_F(TweenTest, BadInputIsLoggedAndAnsweredSafely) {
    LogCapture log;
    Gauge& g = gauge();
    valueTween(g, 10, -1.0f);  // a negative duration plays as an instant
    advance(0.05);
    EXPECT_FLOAT_EQ(g.value, 10);
    EXPECT_TRUE(log.contains("not a valid time"));

    // With no getter there is no start value to read, so no tween is made and the handle has id 0.
    EXPECT_EQ(tween::to(
                  g, std::function<float()>{}, [](float) {}, 1.0f, 1.0f)
                  .id(),
              0u);
    EXPECT_TRUE(log.contains("needs both a getter and a setter"));

    // An endless loop of nothing would spin: it plays once.
    int completes = 0;
    // Zero length with endless loops would never use up the frame's time. It is cut to one play,
    // so onComplete runs once in the two frames.
    valueTween(g, 2, 0.0f).setLoops(-1).onComplete([&] { ++completes; });
    advance(0.1);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(log.contains("with no length plays once"));
}

TEST(TweenWithoutEngine, MakersAnswerEmptyHandles) {
    LogCapture log;
    // Lives outside the block on purpose, so that the handle outlasts the engine which made its
    // tween.
    Tween t;
    {
        Engine e;
        auto* go = GameObject::create("x");
        t = tween::localMove(go->transform(), {1, 0, 0}, 1.0f);
        EXPECT_TRUE(t.isActive());
    }
    EXPECT_FALSE(t.isActive()) << "a handle from an engine that is gone";
    t.kill();
    // With no engine to hold it, the sequence is an empty handle with id 0; the building calls
    // chained on it below must simply do nothing.
    Sequence s = tween::sequence();
    EXPECT_EQ(s.id(), 0u);
    s.appendInterval(1).appendCallback([] {});
    EXPECT_TRUE(log.contains("no engine is running"));
}
