// States, cross-fades, speed and game time for the procedural animator.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

using namespace platform;

namespace {

/// A little figure: body with two arms and a head; the right arm starts raised on its own.
struct Figure {
    GameObject* root;
    Transform* armL;
    Transform* armR;
    Transform* head;
    Animator* anim;
    Figure() {
        root = GameObject::create("figure");
        GameObject* body = GameObject::create("body", &root->transform());
        armL = &GameObject::create("armL", &body->transform())->transform();
        armR = &GameObject::create("armR", &body->transform())->transform();
        head = &GameObject::create("head", &body->transform())->transform();
        armL->setLocalPosition({-0.5f, 1, 0});
        armR->setLocalEulerAngles({0, 0, 30});
        head->setLocalPosition({0, 1.5f, 0});
        anim = root->addComponent<Animator>();
        // idle: arms down, head still. wave: left arm swings up to 90 degrees over one second.
        anim->addState("idle", [](Pose& p, float) { p.setEulerAngles("armL", {0, 0, 0}); });
        anim->addState("wave", [](Pose& p, float t) {
            p.setEulerAngles("armL", {0, 0, 90 * std::min(t, 1.0f)});
            p.setPosition("head", {0, 1.5f + 0.1f * std::min(t, 1.0f), 0});
        });
        anim->addState("raised", [](Pose& p, float) { p.setEulerAngles("armL", {0, 0, 90}); });
        anim->addState("nod", [](Pose& p, float) { p.setEulerAngles("head", {20, 0, 0}); });
    }
    float armAngle() const { return armL->localEulerAngles().z; }
};

void frames(Engine& e, int n, double dt = 0.05) {
    e.setDrawsFrames(true);  // as while a window shows the frames: posed every frame
    for (int i = 0; i < n; ++i) e.frame(dt);
}

TEST(Animator, PlaysStatesInGameTimeAtItsSpeed) {
    Engine e;
    Figure f;
    EXPECT_EQ(f.anim->currentState(), "idle");  // the first state plays until told otherwise
    f.anim->play("wave");
    frames(e, 10);  // 0.5 s
    EXPECT_NEAR(f.armAngle(), 45, 0.01f);
    EXPECT_NEAR(f.head->localPosition().y, 1.55f, 1e-4f);
    EXPECT_NEAR(f.armL->localPosition().x, -0.5f, 1e-6f);  // channels not written keep their rest
    EXPECT_NEAR(f.armR->localEulerAngles().z, 30, 0.01f);  // a part no state names is left alone

    Time::setTimeScale(0);
    frames(e, 10);
    EXPECT_NEAR(f.armAngle(), 45, 0.01f);  // stands still while the game is paused
    Time::setTimeScale(1);

    f.anim->play("wave");  // restarts the state
    f.anim->setSpeed(2);
    frames(e, 4);  // 0.2 s at double speed
    EXPECT_NEAR(f.anim->stateTime(), 0.4f, 1e-4f);
    EXPECT_NEAR(f.armAngle(), 36, 0.01f);
}

TEST(Animator, CrossFadeBlendsFromWhatIsShowing) {
    Engine e;
    Figure f;
    frames(e, 1);
    f.anim->crossFade("raised", 0.5f);
    EXPECT_TRUE(f.anim->inTransition());
    const float expected[] = {18, 36, 54, 72, 90, 90};  // 0.1 s apart: a fifth of the fade each
    for (float angle : expected) {
        frames(e, 1, 0.1);
        EXPECT_NEAR(f.armAngle(), angle, 0.05f);
    }
    EXPECT_FALSE(f.anim->inTransition());
    EXPECT_EQ(f.anim->currentState(), "raised");

    // A part only the old state moved eases back to its rest pose.
    f.anim->play("nod");
    frames(e, 1);
    EXPECT_NEAR(f.head->localEulerAngles().x, 20, 0.05f);
    f.anim->crossFade("idle", 0.2f);
    frames(e, 1, 0.1);
    EXPECT_NEAR(f.head->localEulerAngles().x, 10, 0.05f);
    frames(e, 1, 0.1);
    EXPECT_NEAR(f.head->localEulerAngles().x, 0, 0.05f);

    // Fading again mid-fade starts from the blended pose, without a jump.
    f.anim->play("idle");
    frames(e, 1);
    f.anim->crossFade("raised", 1.0f);
    frames(e, 5, 0.1);  // half way: 45 degrees
    ASSERT_NEAR(f.armAngle(), 45, 0.05f);
    f.anim->crossFade("idle", 1.0f);
    frames(e, 1, 0.1);
    EXPECT_NEAR(f.armAngle(), 40.5f, 0.1f);  // a tenth of the way from 45 back to 0
}

TEST(Animator, UnknownStateIsLoggedAndTheCurrentOneKeepsPlaying) {
    Engine e;
    Figure f;
    f.anim->play("wave");
    frames(e, 4);
    LogCapture log;
    f.anim->play("dance");
    f.anim->crossFade("spin", 0.3f);
    EXPECT_TRUE(log.contains("no state named 'dance'"));
    EXPECT_TRUE(log.contains("no state named 'spin'"));
    EXPECT_EQ(f.anim->currentState(), "wave");
    EXPECT_FALSE(f.anim->inTransition());
    frames(e, 4);
    EXPECT_NEAR(f.anim->stateTime(), 0.4f, 1e-4f);  // not restarted

    // A state naming a part the model lacks logs once and poses the rest.
    f.anim->addState("tail", [](Pose& p, float) {
        p.setEulerAngles("tail", {0, 0, 10});
        p.setEulerAngles("armL", {0, 0, 10});
    });
    f.anim->play("tail");
    frames(e, 3);
    EXPECT_EQ(log.count("no part named 'tail'"), 1);
    EXPECT_NEAR(f.armAngle(), 10, 0.01f);
}

// With no frames drawn, parts wait until a picture is about to be taken; what they then show is
// what posing every frame would have shown, including what a state switch or a fade's end leaves
// on parts the new state does not write.
struct Seen {
    std::vector<float> pictures;  // arm, head turn and head height at each picture
    float armBeforeFirstPicture = 0;
};

Seen playWhile(bool framesDrawn) {
    Engine e;
    Figure f;
    e.setDrawsFrames(framesDrawn);
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) e.frame(0.05);
    };
    Seen seen;
    auto picture = [&] {
        e.beforeDraw();
        seen.pictures.insert(seen.pictures.end(),
                             {f.armAngle(), f.head->localEulerAngles().x, f.head->localPosition().y});
    };
    step(1);
    f.anim->play("wave");
    step(6);
    seen.armBeforeFirstPicture = f.armAngle();
    picture();
    f.anim->play("nod");  // the arm keeps the wave's last pose
    step(3);
    picture();
    f.anim->crossFade("raised", 0.2f);  // the head comes back to rest by the fade's end
    step(8);
    picture();
    return seen;
}

TEST(Animator, HeadlessPosesWaitForAPictureAndShowTheSame) {
    const Seen shown = playWhile(true), headless = playWhile(false);
    EXPECT_EQ(headless.pictures, shown.pictures);
    EXPECT_NEAR(shown.pictures[0], 27, 0.01f);
    EXPECT_NEAR(shown.pictures[3], 27, 0.01f);
    EXPECT_NEAR(shown.pictures[4], 20, 0.05f);
    EXPECT_NEAR(shown.pictures[7], 0, 0.05f);
    EXPECT_NEAR(shown.armBeforeFirstPicture, 27, 0.01f);
    EXPECT_NEAR(headless.armBeforeFirstPicture, 0, 0.01f) << "headless, the arm waits for the picture";
}

}  // namespace
