/*
 * Checks how rg_CameraOrbit places its rig around a ball: following, limits, offsets, smoothing,
 * input, collision and field of view. Each test builds a CameraRig, adjusting it in the callback
 * before the first frame when the start-up must see the change. That first frame runs the set-up
 * and clears the scene's target, so a test then hands the ball over with SetTarget, or sets Target
 * and calls Step() itself for exactly one step. The step runs only about every other frame by
 * default, so the tests wait a few frames before they read a pose.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/match/rg_CameraOrbit.h"
#include "platform/core/Automation.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/json/Json.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/game/GameFixture.h"
#include "tests/game/camera/CameraRig.h"

using namespace platform;

namespace {

// Compares each axis on its own, so eps bounds a component and not the distance. An eps of 0
// demands equal values, which the tests use to prove that the rig did not move at all.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraOrbitTest : public GameFixture {};

TEST_F(CameraOrbitTest, WithoutATargetTheSetUpWarnsAndTheRigNeverMoves) {
    LogCapture log;
    // The second argument leaves the rig without a target, so the set-up has nothing to follow.
    CameraRig r = CameraRig::make({}, false);
    frames(2);
    EXPECT_TRUE(log.contains("Target is not assigned to orbit camera!"));
    const Vec3 before = r.pos();
    r.ball->transform().setPosition({2, 3, 4});
    frames(30);
    expectNear(r.pos(), before, 0);
    // The set-up stopped before touching the lens.
    EXPECT_EQ(r.camera->fieldOfView, 60);
}

TEST_F(CameraOrbitTest, ASceneTargetIsClearedAtTheEndOfTheFirstFrameAndNeverFollowedAgain) {
    CameraRig r = CameraRig::make();
    frames(1);
    EXPECT_FALSE(r.orbit->Target);
    const Vec3 before = r.pos();
    // The ball moves to a spot inside the follow box, so a rig that still followed it would
    // visibly move.
    r.ball->transform().setPosition({1, 2.5f, 0});
    frames(30);
    expectNear(r.pos(), before, 0);
}

TEST_F(CameraOrbitTest, SetTargetFollowsAboutEveryOtherFrameAndTheTargetIsGoneAfterEachFrame) {
    CameraRig r = CameraRig::make();
    frames(1);
    r.orbit->SetTarget(&r.ball->transform());
    int moved = 0;
    Vec3 last = r.pos();
    for (int i = 0; i < 60; ++i) {
        // The ball moves 0.02 every frame and stays between -0.6 and 0.58, well inside the follow
        // box. Each step that runs therefore changes the rig's position, and counting changes
        // counts steps.
        r.ball->transform().setPosition({0.02f * i - 0.6f, 2, 0});
        frames(1);
        EXPECT_FALSE(r.orbit->Target) << "frame " << i;
        if (!(r.pos() == last)) ++moved;
        last = r.pos();
    }
    // About 30 of the 60 frames should move the rig. The wide bounds allow for the phase of the
    // fade but still exclude a step in every frame, which would give 60.
    EXPECT_GE(moved, 20);
    EXPECT_LE(moved, 40);
    // Whenever it ran, it put the rig exactly behind the ball.
    EXPECT_NEAR(r.pos().z, -5, 1e-4f);
}

TEST_F(CameraOrbitTest, ASecondSetTargetStopsTheFirstHandOver) {
    CameraRig r = CameraRig::make();
    GameObject* other = GameObject::create("other");
    other->transform().setPosition({-2, 1, 1});
    frames(1);
    r.orbit->SetTarget(&r.ball->transform());
    // Lets the first hand-over get going, so that the second call has a running routine to stop.
    frames(3);
    r.orbit->SetTarget(&other->transform());
    frames(3);
    // Only one hand-over runs: the rig follows the second target, still about every other frame
    // (two routines sharing the fade would hand over in every frame).
    int moved = 0;
    Vec3 last = r.pos();
    for (int i = 0; i < 60; ++i) {
        other->transform().setPosition({-2 + 0.01f * i, 1, 1});
        frames(1);
        if (!(r.pos() == last)) {
            ++moved;
            // Wherever the rig moved it must stand 5 behind the second target: depth 1 - 5 = -4. A
            // position derived from the ball would fail here.
            expectNear(r.pos(), Vec3{-2 + 0.01f * i, 1, -4});
        }
        last = r.pos();
    }
    EXPECT_GE(moved, 20);
    EXPECT_LE(moved, 40);
}

TEST_F(CameraOrbitTest, SetInitPosMovesTheHomeAndFollowsIt_AlsoByName) {
    CameraRig r = CameraRig::make();
    frames(1);
    r.home->transform().setPosition({1, 3, -6});
    r.orbit->setInitPos(&r.home->transform());
    EXPECT_EQ(r.orbit->m_InitPos, (Vec3{1, 3, -6}));
    // The home object is now both the target and the centre of the follow box, so the rig ends up
    // 5 behind it at -6 - 5 = -11.
    frames(4);
    expectNear(r.pos(), Vec3{1, 3, -11});

    const Value ball[] = {Value{std::string("ball")}};
    // Called by name, the method takes a string and looks up the object with that name. The ball
    // at (0, 2, 0) is still inside the moved box, which now spans x -2 to 4 and y 1 to 5.
    EXPECT_TRUE(r.orbit->call("SetTarget", ball).ok);
    frames(4);
    expectNear(r.pos(), Vec3{0, 2, -5});

    LogCapture log;
    const Value nobody[] = {Value{std::string("nobody")}};
    // The call itself succeeds even though the lookup finds nothing; the failure shows only in the
    // log, and the home point keeps its last value.
    EXPECT_TRUE(r.orbit->call("setInitPos", nobody).ok);
    EXPECT_TRUE(log.contains("no object named 'nobody'"));
    EXPECT_EQ(r.orbit->m_InitPos, (Vec3{1, 3, -6}));
}

// The camera follows within x +-3 and y +-2 of the home point (0, 2, -5); depth is free.
TEST_F(CameraOrbitTest, TheFollowSpotIsHeldInsideTheHomeBox) {
    struct Case {
        Vec3 ball, expected;
    };
    const Case cases[] = {
        {{1, 2.5f, 0}, {1, 2.5f, -5}},  // inside
        {{10, 10, 3}, {3, 4, -2}},      // right and above
        {{-10, -10, 7}, {-3, 0, 2}},    // left and below
        {{0, 2, -30}, {0, 2, -35}},     // depth not limited
    };
    CameraRig r = CameraRig::make();
    frames(1);
    r.orbit->SetTarget(&r.ball->transform());
    // The ball at (10, 10, 3) asks for (10, 10, -2); x is held at 0 + 3 and y at 2 + 2, which
    // gives (3, 4, -2). Four frames are enough for at least one step to run.
    for (const Case& c : cases) {
        r.ball->transform().setPosition(c.ball);
        frames(4);
        expectNear(r.pos(), c.expected);
    }
}

TEST_F(CameraOrbitTest, PitchIsHeldToItsLimits) {
    struct Case {
        float add, wanted;
    };
    // setVertical adds to a pitch of 0. A sum of 100 is held at 80 and -45 at -20, while 400 first
    // wraps to 400 - 360 = 40 and so lies inside the limits.
    const Case cases[] = {{100, 80}, {-45, -20}, {30, 30}, {400, 40}};
    for (const Case& c : cases) {
        // The height limit is widened because a steep pitch lifts the camera almost 5 above the
        // ball, and the usual +-2 would cut that short.
        CameraRig r = CameraRig::make([](CameraRig& rig) { rig.orbit->YLimitMove = {-100, 100}; });
        frames(1);
        r.orbit->SetTarget(&r.ball->transform());
        r.orbit->setVertical(c.add);
        // Four seconds let the applied pitch y, which eases, catch up with the wanted pitch, which
        // is set at once. That is why y has the looser tolerance.
        frames(240);
        EXPECT_NEAR(r.orbit->Vertical(), c.wanted, 1e-3f) << c.add;
        EXPECT_NEAR(r.orbit->y, c.wanted, 0.05f) << c.add;
        // Pitched down means above the ball, on the orbit sphere of radius 5.
        const Vec3 off = r.pos() - r.ball->transform().position();
        EXPECT_NEAR(off.y, 5 * std::sin(r.orbit->y * kDeg2Rad), 0.01f) << c.add;
        EXPECT_NEAR(off.magnitude(), 5, 0.01f) << c.add;
        platform::destroy(r.rig);
        platform::destroy(r.ball);
        frames(1);
    }
}

TEST_F(CameraOrbitTest, OffsetsAddToThePoseAndTheOrbitOnlyNudgesTheView) {
    CameraRig r = CameraRig::make([](CameraRig& rig) {
        // At yaw 60 the follow spot lies about 5 x sin 60 = 4.33 to the side, beyond the usual
        // limit of 3.
        rig.orbit->XLimitMove = {-100, 100};
        rig.move->setLocalPosition({0, 1, 0});
        rig.rota->setLocalPosition({0.5f, 0, 0});
        rig.rota->setLocalEulerAngles({10, 20, 0});
    });
    frames(1);
    // x is the applied yaw and horizontal the wanted one. Setting both alike leaves nothing to
    // ease, so a single step gives the final pose.
    r.orbit->x = r.orbit->horizontal = 60;
    // The first frame has cleared the target, so it must be given again before Step() is called by
    // hand.
    r.orbit->Target = r.ball;
    r.orbit->Step();
    // Yaw 60 puts the follow spot round the ball; the offsets' positions add on top.
    const Vec3 spot = Vec3{0, 2, 0} + Quat::euler(0, 60, 0) * Vec3{0, 0, -5};
    expectNear(r.orbit->CurrentPosition, spot);
    expectNear(r.pos(), spot + Vec3{0.5f, 1, 0});
    // The view is the offset's (10, 20, 0) plus the orbit quaternion's parts read as degrees.
    const Quat q = Quat::euler(0, 60, 0);
    EXPECT_LT(angle(r.rig->transform().rotation(), Quat::euler(10 + q.x, 20 + q.y, q.z)), 0.01f);
    EXPECT_LT(angle(r.rig->transform().rotation(), Quat::euler(10, 20, 0)), 1.0f);
}

TEST_F(CameraOrbitTest, MovementTypesApplyThePoseAtOnceSmoothedOrCapped) {
    struct Case {
        int type;
        float lerpSpeed, x, degrees;
    };
    // One step of 1/60 s towards a spot 1 to the right turned 30 degrees.
    const Case cases[] = {
        {rg_CameraOrbit::kMoveInstant, 6, 1, 30},
        {rg_CameraOrbit::kMoveSmooth, 6, 0.1f, 6},
        {rg_CameraOrbit::kMoveCapped, 0.25f, 0.25f, 0.25f},
    };
    for (const Case& c : cases) {
        CameraRig r = CameraRig::make([&](CameraRig& rig) {
            rig.orbit->MovementType = c.type;
            rig.orbit->LerpSpeed = c.lerpSpeed;
        });
        frames(1);
        // Puts the rig at a known pose after the set-up frame, so that the distance and the angle
        // below measure one step alone.
        r.rig->transform().setPositionAndRotation({0, 2, -5}, Quat::identity());
        r.rota->setLocalEulerAngles({0, 30, 0});
        r.ball->transform().setPosition({1, 2, 0});
        r.orbit->Target = r.ball;
        r.orbit->Step();
        EXPECT_NEAR(r.pos().x, c.x, 1e-3f) << c.type;
        EXPECT_NEAR(angle(r.rig->transform().rotation(), Quat::identity()), c.degrees, 0.02f) << c.type;
        platform::destroy(r.rig);
        platform::destroy(r.ball);
        frames(1);
    }
}

TEST_F(CameraOrbitTest, AutoTakeInfoReadsDistanceAndAnglesFromTheScenePose) {
    CameraRig r = CameraRig::make([](CameraRig& rig) {
        // From (0, 5, -4) to the ball at (0, 2, 0) is 3 down and 4 forward, hence a distance of 5.
        rig.rig->transform().setPositionAndRotation({0, 5, -4}, Quat::euler(30, 10, 0));
    });
    frames(1);
    EXPECT_NEAR(r.orbit->Distance, 5, 1e-4f);
    EXPECT_NEAR(r.orbit->vertical, 30, 1e-3f);
    EXPECT_NEAR(r.orbit->horizontal, 10, 1e-3f);
    EXPECT_NEAR(r.orbit->initXRotation, 10, 1e-3f);

    CameraRig fixed = CameraRig::make([](CameraRig& rig) {
        rig.orbit->AutoTakeInfo = false;
        rig.orbit->Distance = 3;
    });
    frames(1);
    // Without the automatic reading, the wanted distance starts from the Distance set in the scene
    // and the yaw starts at 0, whatever the rig's pose.
    EXPECT_EQ(fixed.orbit->distance, 3);
    EXPECT_EQ(fixed.orbit->horizontal, 0);
}

TEST_F(CameraOrbitTest, FieldOfViewStartsWideAndReturnsAfterTheDelay_EvenWhenTimersAreCancelled) {
    CameraRig r = CameraRig::make();
    frames(1);
    r.orbit->SetTarget(&r.ball->transform());
    // The return to the normal view must not hang on an invoke timer, or this call would leave the
    // lens at 179 for good.
    r.orbit->cancelInvoke();  // as the menu does at a match start
    EXPECT_EQ(r.camera->fieldOfView, 179);
    EXPECT_EQ(r.orbit->defaultFog, 60);
    frames(60);  // 1 s: still waiting
    EXPECT_EQ(r.camera->fieldOfView, 179);
    frames(240);
    EXPECT_NEAR(r.camera->fieldOfView, 60, 0.5f);
}

// With no switch speed the hand-over never fades, so the step runs in every frame.
TEST_F(CameraOrbitTest, DraggingTurnsTheOrbitAndReleasingSpinsItOnAndKicksTheFieldOfView) {
    CameraRig r = CameraRig::make([](CameraRig& rig) { rig.orbit->SwichtSpeed = 0; });
    Input& in = Input::get();
    in.pointerMove({600, 360});
    frames(1);
    r.orbit->SetTarget(&r.ball->transform());
    in.pointerDown(0, {600, 360});
    frames(1);
    for (int i = 1; i <= 20; ++i) {
        in.pointerMove({600.0f + 10 * i, 360});
        frames(1);
    }
    // The pointer has moved 20 times by 10 pixels, so the wanted yaw is 20 x 2 = 40. The applied
    // yaw x trails behind it and is only checked to have started.
    EXPECT_TRUE(r.orbit->m_cursorLocked);
    EXPECT_TRUE(r.orbit->LastHaveInput);
    // 10 pixels a frame are one axis unit: 100 x 0.02 = 2 degrees of wanted yaw a frame.
    EXPECT_NEAR(r.orbit->Horizontal(), 40, 1e-3f);
    EXPECT_EQ(r.orbit->lastHorizontal, 1);
    EXPECT_GT(r.orbit->x, 5);

    const float fogBefore = r.orbit->currentFog;
    // Released where the last move ended, so the release adds no drag of its own.
    in.pointerUp(0, {800, 360});
    frames(1);
    EXPECT_FALSE(r.orbit->m_cursorLocked);
    EXPECT_FALSE(r.orbit->LastHaveInput);
    EXPECT_EQ(r.orbit->AutoRotSpeed, 20);
    EXPECT_NEAR(r.orbit->currentFog, fogBefore + 5, 1e-4f);
    frames(1);
    EXPECT_NEAR(r.orbit->currentFog, fogBefore + 5, 1e-4f) << "one kick per release";
}

TEST_F(CameraOrbitTest, ReleasingAfterALeftwardDragSpinsTheOtherWay_AndMobileRigsIgnoreTheDrag) {
    struct Case {
        bool mobile;
        float expectedYaw, expectedSpin;
    };
    // The spin has a fixed size and takes only its direction from the drag: 20 degrees of yaw to
    // the left give -20, while 40 to the right in the test above gave +20. A mobile rig gains
    // neither yaw nor that spin.
    const Case cases[] = {{false, -20, -20}, {true, 0, 5}};
    for (const Case& c : cases) {
        CameraRig r = CameraRig::make([&](CameraRig& rig) {
            rig.orbit->SwichtSpeed = 0;
            rig.orbit->isForMobile = c.mobile;
        });
        Input& in = Input::get();
        in.pointerMove({600, 360});
        frames(1);
        r.orbit->SetTarget(&r.ball->transform());
        in.pointerDown(0, {600, 360});
        frames(1);
        for (int i = 1; i <= 10; ++i) {
            in.pointerMove({600.0f - 10 * i, 360});
            frames(1);
        }
        in.pointerUp(0, {500, 360});
        frames(1);
        EXPECT_NEAR(r.orbit->Horizontal(), c.expectedYaw, 1e-3f) << c.mobile;
        EXPECT_EQ(r.orbit->AutoRotSpeed, c.expectedSpin) << c.mobile;
        platform::destroy(r.rig);
        platform::destroy(r.ball);
        frames(1);
    }
}

TEST_F(CameraOrbitTest, SomethingBetweenBallAndCameraPullsItInUntilTheViewClears) {
    CameraRig r = CameraRig::make([](CameraRig& rig) {
        rig.orbit->DetectCollisionLayers = kAllLayers;
        rig.orbit->CollisionRadius = 0.5f;
    });
    GameObject* wall = GameObject::create("wall");
    // The wall is 0.2 thick and centred at depth -3, so its side towards the ball lies at -2.9,
    // between the ball and the camera's place at -5.
    wall->transform().setPosition({0, 2, -3});
    wall->addComponent<BoxCollider>()->setSize({10, 10, 0.2f});
    frames(1);
    r.orbit->SetTarget(&r.ball->transform());
    frames(20);
    // The sphere of 0.5 meets the wall's near face at 2.9 - 0.5 = 2.4 and jumps there.
    EXPECT_TRUE(r.orbit->haveHit);
    EXPECT_NEAR(r.orbit->Distance, 2.4f, 0.02f);
    EXPECT_NEAR(r.pos().z, -2.4f, 0.02f);
    // LastDistance keeps the unobstructed 5 while Distance is shortened; it is what the rig can go
    // back to.
    EXPECT_NEAR(r.orbit->LastDistance, 5, 1e-3f);

    platform::destroy(wall);
    // Pulling in happens at once but moving out again is eased, so this waits four seconds and
    // allows Distance a wider tolerance than the wanted distance.
    frames(240);
    EXPECT_FALSE(r.orbit->haveHit);
    EXPECT_NEAR(r.orbit->distance, 5, 1e-3f);
    EXPECT_NEAR(r.orbit->Distance, 5, 0.05f);
}

TEST_F(CameraOrbitTest, ZoomStaysInsideItsClampAndTheViewPointsSetTheAngles) {
    CameraRig r = CameraRig::make();
    frames(1);
    r.orbit->SetTarget(&r.ball->transform());
    r.orbit->SetZoom(-10);  // +25: held at 5
    frames(4);
    EXPECT_EQ(r.orbit->distance, 5);
    r.orbit->SetStaticZoom(-10);  // held at 1.5
    frames(4);
    EXPECT_EQ(r.orbit->distance, 1.5f);

    r.orbit->AutoRotate = true;
    r.orbit->SetViewPoint(2);
    EXPECT_FALSE(r.orbit->AutoRotate);
    EXPECT_EQ(r.orbit->Vertical(), 0);
    EXPECT_EQ(r.orbit->Horizontal(), -90);
    r.orbit->SetViewPoint(0);
    // Read before a frame runs, so this is the raw value of the view point.
    EXPECT_EQ(r.orbit->Vertical(), 90);  // held at 80 by the next step
    r.orbit->setHorizontal(-3);
    EXPECT_EQ(r.orbit->Horizontal(), -3);
    EXPECT_EQ(r.orbit->lastHorizontal, -3);
}

TEST_F(CameraOrbitTest, AutoRotationDriftsTheWantedYawTheWayItIsTold) {
    struct Case {
        int type;
        float lastHorizontal, sign;
    };
    // The third and fourth cases set lastHorizontal against the expected direction, to show that
    // the fixed types ignore it and only kAutoFollowInput obeys it.
    const Case cases[] = {
        {rg_CameraOrbit::kAutoFollowInput, 1, 1},
        {rg_CameraOrbit::kAutoFollowInput, -1, -1},
        {rg_CameraOrbit::kAutoPositive, -1, 1},
        {rg_CameraOrbit::kAutoNegative, 1, -1},
    };
    for (const Case& c : cases) {
        CameraRig r = CameraRig::make([&](CameraRig& rig) {
            rig.orbit->AutoRotate = true;
            rig.orbit->AutoRotationType = c.type;
            rig.orbit->m_Interact = false;
        });
        frames(1);
        r.orbit->lastHorizontal = c.lastHorizontal;
        r.orbit->SetTarget(&r.ball->transform());
        frames(600);
        // Multiplying by the sign lets one lower bound serve both directions; a drift the wrong
        // way comes out negative and fails.
        EXPECT_GT(r.orbit->AutoRotSpeed * c.sign, 2) << c.type;
        EXPECT_GT(r.orbit->Horizontal() * c.sign, 3) << c.type;
        platform::destroy(r.rig);
        platform::destroy(r.ball);
        frames(1);
    }
}

TEST_F(CameraOrbitTest, TheRotateInputIsTheButtonOrTouchTheRigIsSetTo) {
    // The first three values are passed on as pointer button numbers 0, 1 and 2, so their order
    // must stay. Finger goes through the touch calls instead.
    enum Press { Primary, Secondary, Middle, Finger };
    struct Case {
        int key;
        Press press;
        bool held;
    };
    const Case cases[] = {
        {rg_CameraOrbit::kRotatePrimary, Primary, true},
        {rg_CameraOrbit::kRotatePrimary, Secondary, false},
        {rg_CameraOrbit::kRotateSecondary, Secondary, true},
        {rg_CameraOrbit::kRotateSecondary, Primary, false},
        {rg_CameraOrbit::kRotatePrimaryOrSecondary, Primary, true},
        {rg_CameraOrbit::kRotatePrimaryOrSecondary, Secondary, true},
        {rg_CameraOrbit::kRotatePrimaryOrSecondary, Middle, false},
        {rg_CameraOrbit::kRotateMiddle, Middle, true},
        {rg_CameraOrbit::kRotateMiddle, Primary, false},
        {rg_CameraOrbit::kRotateTouch, Finger, true},
        {rg_CameraOrbit::kRotateTouch, Secondary, true},
        {rg_CameraOrbit::kRotateTouch, Middle, false},
    };
    CameraRig r = CameraRig::make();
    frames(1);
    Input& in = Input::get();
    for (const Case& c : cases) {
        r.orbit->RotateInputKey = c.key;
        const Vec2 at{640, 360};
        if (c.press == Finger) in.touchBegin(0, at);
        else in.pointerDown(static_cast<int>(c.press), at);
        frames(1);
        EXPECT_EQ(r.orbit->RotateInputHeld(), c.held) << c.key << " " << c.press;
        if (c.press == Finger) in.touchEnd(0, at);
        else in.pointerUp(static_cast<int>(c.press), at);
        // The frame after letting go must report a release exactly for the inputs that counted as
        // held. One more frame then keeps this release apart from the next press.
        frames(1);
        EXPECT_FALSE(r.orbit->RotateInputHeld()) << c.key << " " << c.press;
        EXPECT_EQ(r.orbit->RotateInputReleased(), c.held) << c.key << " " << c.press;
        frames(1);
    }
}

TEST_F(CameraOrbitTest, TouchRotationWithoutATouchAreaIsWarnedAtStart) {
    LogCapture log;
    CameraRig::make([](CameraRig& rig) { rig.orbit->RotateInputKey = rg_CameraOrbit::kRotateTouch; });
    frames(1);
    EXPECT_TRUE(log.contains("For use  mobile touched be sure to put the 'OrbitTouchArea in the canvas of scene"));

    // A second capture starts empty, so the warning of the first rig cannot be mistaken for one
    // from the second. The area has to exist before the second rig starts.
    LogCapture withArea;
    GameObject::create("OrbitTouchArea");
    CameraRig::make([](CameraRig& rig) { rig.orbit->RotateInputKey = rg_CameraOrbit::kRotateTouch; });
    frames(1);
    EXPECT_FALSE(withArea.contains("OrbitTouchArea"));
}

TEST_F(CameraOrbitTest, TheConsoleDumpTellsWhatTheRigFollowsAndWhereItStands) {
    auto dumpCamera = [] {
        auto sections = Automation::dumpSections("camera");
        EXPECT_EQ(sections.size(), 1u);
        // Falls back to an empty value when there is no section, so the test fails on its
        // expectations instead of indexing an empty list.
        return sections.empty() ? Json() : parseJson(sections[0]()).value;
    };
    EXPECT_TRUE(dumpCamera()["camera"].is_null());
    CameraRig r = CameraRig::make();
    frames(1);
    r.orbit->setInitPos(&r.home->transform());
    r.orbit->SetTarget(&r.ball->transform());
    r.ball->transform().setPosition({1, 2, 0});
    frames(4);
    const Json c = dumpCamera()["camera"];
    // Target is already cleared between frames, so the name has to come from what the rig
    // remembers of the hand-over.
    EXPECT_EQ(c["following"], "ball");
    EXPECT_NEAR(c["position"][0].get<float>(), 1, 1e-4f);
    EXPECT_NEAR(c["m_InitPos"][2].get<float>(), -5, 1e-6f);
    EXPECT_EQ(c["fieldOfView"].get<float>(), 179);
}

}  // namespace
