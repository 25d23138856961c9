// Sequences: layout of append/insert/join/intervals/callbacks, order within a frame, loops,
// eases over the whole timeline, targets, and callbacks that end the sequence.
#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "platform/core/Log.h"
#include "platform/tween/TransformTweens.h"

using namespace platform;
using tweentest::Gauge;
using tweentest::TweenTest;

namespace {
// The journal is held by reference, so it must outlive every run of the callback; the text is
// copied, because the caller's string is gone by the time the callback fires.
std::function<void()> note(std::vector<std::string>& journal, std::string what) {
    return [&journal, what] { journal.push_back(what); };
}
}  // namespace

// Appended items follow one another while inserted ones sit at a fixed time, so the call order
// here differs on purpose from the time order the journal must show.
TEST_F(TweenTest, SequenceRunsItemsInTimeOrderEvenWithinOneFrame) {
    Gauge& a = gauge("a");
    Gauge& b = gauge("b");
    Sequence s = tween::sequence()
                     .insert(0, valueTween(a, 10, 0.2f).onComplete(note(journal, "a")))
                     .appendCallback(note(journal, "end of a"))  // at 0.2
                     .appendInterval(0.3f)
                     .appendCallback(note(journal, "after wait"))  // at 0.5
                     .insertCallback(0.1f, note(journal, "early"))
                     .insert(0.05f, valueTween(b, 1, 0.1f).onComplete(note(journal, "b")))  // ends 0.15
                     .onComplete(note(journal, "sequence"));
    // Append puts a at 0 to 0.2, the wait at 0.2 to 0.5 and a callback at 0.5. The inserted items
    // end by 0.15, so they do not lengthen the timeline.
    EXPECT_FLOAT_EQ(s.duration(), 0.5f);
    // One frame passes four events: early at 0.1, b's end at 0.15, a's end at 0.2 and the callback
    // at 0.2. The last two share a time, and the tween's completion comes before the callback
    // appended after it.
    engine.frame(0.25);
    EXPECT_EQ(journal, (std::vector<std::string>{"early", "b", "a", "end of a"}));
    EXPECT_FLOAT_EQ(a.value, 10);
    engine.frame(0.2);
    EXPECT_EQ(journal.size(), 4u) << "the interval holds nothing";
    // The head goes from 0.45 to 0.55, past the last callback at 0.5, which is also the end; the
    // sequence's own onComplete therefore comes last.
    engine.frame(0.1);
    EXPECT_EQ(journal, (std::vector<std::string>{"early", "b", "a", "end of a", "after wait", "sequence"}));
    EXPECT_FALSE(s.isActive());
}

// Several tweens here move the same x, so each must read its start when the head reaches it and
// not when it is built; otherwise the second move would begin at 0 instead of 5.
TEST_F(TweenTest, SequenceTweensReadTheirStartWhenReached) {
    auto* go = GameObject::create("panel");
    Transform& t = go->transform();
    Gauge& g = gauge();
    tween::sequence()
        .append(tween::localMoveX(t, 5, 0.5f))
        .join(valueTween(g, 1, 0.25f))           // alongside the first move
        .append(tween::localMoveX(t, 10, 0.5f))  // from wherever the first left it
        .insertCallback(1.0f,
                        [&t] {
                            // Three items meet at 1.0 s and run in the order they were added: the
                            // second move ends at 10, this sets x to 100, and the inserted move
                            // then reads 100 as its start.
                            t.setLocalPosition({100, 0, 0});
                        })  // after the move ending there
        .insert(1.0f, tween::localMoveX(t, 110, 0.2f));
    // The joined tween lasts 0.25 s, so it is just done here, while the 0.5 s move is half way
    // from 0 to 5.
    advance(0.25);
    EXPECT_FLOAT_EQ(g.value, 1) << "joined tween started with the first";
    EXPECT_NEAR(t.localPosition().x, 2.5f, 1e-3);
    // At 0.75 s the second move is half way from 5 to 10.
    advance(0.5);
    EXPECT_NEAR(t.localPosition().x, 7.5f, 1e-3);
    // Half of the 0.2 s move has run: 100 + (110 - 100) * 0.5 = 105.
    advance(0.35);  // 1.1 s: the last move started at 1.0 from where the callback put the panel
    EXPECT_NEAR(t.localPosition().x, 105, 1e-2);
    advance(0.2);
    EXPECT_FLOAT_EQ(t.localPosition().x, 110);
}

// One pass lasts 1 s and moves x from 0 to 10, with a callback at 0.5 s. `at` is the time advanced
// before the checks, and midCalls counts the callback over all passes so far.
struct SeqLoopCase {
    int loops;
    LoopType type;
    Ease ease;
    double at;
    float expectedX;
    int midCalls;
    bool active;
};

class SequenceLoops : public TweenTest, public ::testing::WithParamInterface<SeqLoopCase> {};

// Position, callback count and activity are checked together, since a loop can put the head in the
// right place and still skip or repeat a callback on the way.
TEST_P(SequenceLoops, PlaceTheHeadAndFireCallbacksPerPass) {
    const SeqLoopCase c = GetParam();
    auto* go = GameObject::create("bar");
    int mid = 0;
    Sequence s = tween::sequence()
                     .append(tween::localMoveX(go->transform(), 10, 1.0f))
                     .insertCallback(0.5f, [&] { ++mid; })
                     .setLoops(c.loops, c.type)
                     .setEase(c.ease);
    // Runs in frames of 0.05 s, so a pass is made of many small steps;
    // LongFrameCrossesLoopsOneByOne covers several passes within one frame.
    advance(c.at);
    EXPECT_NEAR(go->transform().localPosition().x, c.expectedX, 1e-3);
    EXPECT_EQ(mid, c.midCalls);
    EXPECT_EQ(s.isActive(), c.active);
}

// Restart at 2.25 s is 0.25 into the third pass: x is 2.5 and the callback has run twice. Yoyo at
// 1.75 s is 0.75 into the way back: x is 10 * (1 - 0.75) = 2.5, with one call each way. InCubic at
// 0.5 s puts the head at 0.125, so x is 1.25 and the callback at 0.5 is not reached; at 0.85 s the
// head is at 0.614 and it is.
INSTANTIATE_TEST_SUITE_P(Cases, SequenceLoops,
                         ::testing::Values(SeqLoopCase{1, LoopType::Restart, Ease::Linear, 0.75, 7.5f, 1, true},
                                           SeqLoopCase{3, LoopType::Restart, Ease::Linear, 2.25, 2.5f, 2, true},
                                           SeqLoopCase{2, LoopType::Restart, Ease::Linear, 3.0, 10, 2, false},
                                           SeqLoopCase{-1, LoopType::Restart, Ease::Linear, 5.75, 7.5f, 6, true},
                                           // Yoyo plays back through the callback, which fires again on the way.
                                           SeqLoopCase{2, LoopType::Yoyo, Ease::Linear, 1.75, 2.5f, 2, true},
                                           SeqLoopCase{2, LoopType::Yoyo, Ease::Linear, 2.5, 0, 2, false},
                                           // The sequence's own ease bends the whole timeline.
                                           SeqLoopCase{1, LoopType::Restart, Ease::InCubic, 0.5, 1.25f, 0, true},
                                           SeqLoopCase{1, LoopType::Restart, Ease::InCubic, 0.85, 6.141f, 1, true}));

// The callback records x at the end of each pass. Two readings of 1 show that each pass was
// brought to its end before the next began, rather than the head jumping straight to its final
// place.
TEST_F(TweenTest, LongFrameCrossesLoopsOneByOne) {
    auto* go = GameObject::create("dot");
    std::vector<double> at;
    tween::sequence()
        .append(tween::localMoveX(go->transform(), 1, 0.1f))
        .appendCallback([&] { at.push_back(go->transform().localPosition().x); })
        .setLoops(-1);
    // With passes of 0.1 s the frame ends 0.05 s into the third, which is why x is then 0.5.
    engine.frame(0.25);  // two and a half loops in one frame
    EXPECT_EQ(at, (std::vector<double>{1, 1}));
    EXPECT_NEAR(go->transform().localPosition().x, 0.5f, 1e-3);
}

// Three sequences cover the cases: pulse is endless without a target, tied has the panel as its
// target, and free is finite without one. Both pulse and free move the label, yet neither names it
// as target.
TEST_F(TweenTest, SequenceAndItsTweensFollowTheirTargets) {
    auto* panel = GameObject::create("panel");
    auto* label = GameObject::create("label");
    // An endless pulse with no target of its own ends when the object it moves is gone.
    Sequence pulse = tween::sequence()
                         .append(tween::scale(label->transform(), 1.1f, 0.5f))
                         .append(tween::scale(label->transform(), 1.0f, 0.5f))
                         .setLoops(-1);
    // A sequence tied to the panel dies with it; a finite one without a target runs on and skips
    // the tween whose target is gone (the rising label removing itself at the end).
    Sequence tied = tween::sequence().append(tween::localMoveY(panel->transform(), 5, 1.0f)).setTarget(*panel);
    // Counts the callback that follows the label's move, to show that free goes on after that
    // tween can no longer run.
    int after = 0;
    Sequence free = tween::sequence().append(tween::localMoveY(label->transform(), 5, 1.0f)).appendCallback([&] {
        ++after;
    });
    advance(0.5);
    // The panel answers because tied names it through setTarget; the label has only nested tweens,
    // so asking for it finds nothing.
    EXPECT_TRUE(tween::isTweening(*panel));
    EXPECT_FALSE(tween::isTweening(*label)) << "nested tweens answer through their sequence only";
    destroy(panel);
    destroy(label);
    // Checked before any frame runs: the sequence counts as ended as soon as its target is
    // destroyed.
    EXPECT_FALSE(tied.isActive());
    // Brings the total to 1.5 s, past the callback of free at 1.0 s; by then pulse must have ended
    // too, although it would loop forever with its object alive.
    advance(1.0);
    EXPECT_FALSE(pulse.isActive());
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(free.isActive());
    EXPECT_EQ(engine.service<Tweens>().count(), 0);
}

// Covers both ways a callback can end the sequence it runs in: plain kill drops what is left,
// kill(true) plays it out.
TEST_F(TweenTest, CallbackEndingItsOwnSequence) {
    Gauge& g = gauge();
    // Killing without completing stops the rest of this very frame.
    Sequence s1;
    // The handle is declared before the chain is built, because the callback captures it by
    // reference and uses it once the assignment is done.
    s1 = tween::sequence()
             .insertCallback(0.1f,
                             [&] {
                                 // The callback still runs to its end after killing its own
                                 // sequence, so "kill" reaches the journal.
                                 s1.kill();
                                 journal.push_back("kill");
                             })
             .insertCallback(0.2f, note(journal, "never"))
             .onComplete(note(journal, "never done"));
    // The frame is long enough to pass both 0.1 and 0.2, so the second callback would fire in it
    // if the kill did not take effect at once.
    engine.frame(0.25);
    EXPECT_EQ(journal, std::vector<std::string>{"kill"});

    // Completing from inside runs the remainder once and ends at the goal.
    journal.clear();
    // Declared first for the same reason as s1: its callback needs the handle.
    Sequence s2;
    s2 = tween::sequence()
             .append(valueTween(g, 4, 0.2f))
             .insertCallback(0.05f,
                             [&] {
                                 // Has no effect on the nested tween, which is controlled through
                                 // its sequence; g still reaches 4 below.
                                 tween::kill(g, false);
                                 // Completion waits until this callback has returned: "complete"
                                 // is pushed after this call, yet it stands before "rest" and
                                 // "done" in the journal.
                                 s2.kill(true);
                                 journal.push_back("complete");
                             })
             .insertCallback(0.15f, note(journal, "rest"))
             .onComplete(note(journal, "done"));
    // One frame reaches the callback at 0.05 s, and the remaining 0.15 s of the timeline is
    // completed within that same frame.
    advance(0.05);
    EXPECT_EQ(journal, (std::vector<std::string>{"complete", "rest", "done"}));
    EXPECT_FLOAT_EQ(g.value, 4);
    // More time must add nothing: neither the remaining callbacks nor onComplete may run a second
    // time.
    advance(0.5);
    EXPECT_EQ(journal.size(), 3u);
}

// Each forbidden call must leave a log line and change nothing, so the checks on g and on the
// handles matter as much as those on the log.
TEST_F(TweenTest, SequenceBuildingRulesAreLoggedNotBroken) {
    LogCapture log;
    Gauge& g = gauge();
    Tween inner = valueTween(g, 10, 1.0f);
    Sequence s = tween::sequence().append(inner);
    // A nested tween follows its sequence's clock, so pausing it alone is refused and it stays
    // active.
    inner.pause();  // the sequence drives it
    EXPECT_TRUE(log.contains("the sequence drives it"));
    EXPECT_TRUE(inner.isActive());
    // A tween belongs to one sequence at most; the second append is refused and s keeps driving
    // inner.
    tween::sequence().append(inner);
    EXPECT_TRUE(log.contains("already in a sequence"));
    s.append(s);
    EXPECT_TRUE(log.contains("into itself"));
    // Half of the 1 s tween gives 5, so neither the refused pause nor the refused appends stopped
    // or moved it.
    advance(0.5);
    EXPECT_NEAR(g.value, 5, 1e-3) << "nothing above disturbed it";
    // The layout is fixed once the sequence has begun. Had this been accepted, s would last 4 s
    // and still be active at the end of the test.
    s.appendInterval(3);
    EXPECT_TRUE(log.contains("after the sequence started"));
    Tween running = valueTween(g, 0, 5.0f);
    // One frame is needed so that the tween has started on its own, which is what bars it from a
    // sequence.
    advance(0.05);
    tween::sequence().append(running);
    EXPECT_TRUE(log.contains("already started"));
    // At 1.05 s in total s is past its 1 s length and takes inner with it; running, refused by the
    // sequence, goes on alone through its 5 s.
    advance(0.5);
    EXPECT_FALSE(s.isActive());
    EXPECT_FALSE(inner.isActive()) << "ends with its sequence";
    EXPECT_TRUE(running.isActive());
}

// A pass of outer lasts 0.5 s: its callback at 0, then inner with the move and a callback at its
// end. Each new pass must rewind inner, so that the move starts over and its callback can fire
// again.
TEST_F(TweenTest, NestedSequenceStartsOverWithItsParent) {
    auto* go = GameObject::create("row");
    Transform& t = go->transform();
    int outerStarts = 0, innerEnds = 0;
    Sequence inner = tween::sequence().append(tween::localMoveX(t, 10, 0.5f)).appendCallback([&] { ++innerEnds; });
    Sequence outer = tween::sequence().appendCallback([&] { ++outerStarts; }).append(inner).setLoops(3);
    // The outer callback has fired at 0 and 0.5 s, the inner one at 0.5 s only, and the second
    // move is half way to 10.
    advance(0.75);  // second loop, half way
    EXPECT_NEAR(t.localPosition().x, 5, 1e-3);
    EXPECT_EQ(outerStarts, 2);
    EXPECT_EQ(innerEnds, 1);
    // Reaching its own end does not finish a nested sequence while its parent has passes left.
    EXPECT_TRUE(inner.isActive());
    // The total of 1.55 s is just past the three passes of 0.5 s, so both handles end together.
    advance(0.8);
    EXPECT_FLOAT_EQ(t.localPosition().x, 10);
    EXPECT_EQ(outerStarts, 3);
    EXPECT_EQ(innerEnds, 3);
    EXPECT_FALSE(outer.isActive());
    EXPECT_FALSE(inner.isActive());
}
