/*
 * Checks the scripted poses that move a camera rig's two offset objects, then the separate shaker
 * and follower components. A pose is started by a direct call, the engine runs for longer than its
 * tween or delay, and the offsets are compared with fixed numbers. Poses also change shared state,
 * namely the rig's LerpSpeed and the global time scale, so the tests check that these come back as
 * well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "game/match/CameraFlow.h"
#include "game/match/CameraShark.h"
#include "game/match/rg_CameraOrbit.h"
#include "platform/core/Log.h"
#include "tests/game/GameFixture.h"
#include "tests/game/camera/CameraRig.h"

using namespace platform;

namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraPosesTest : public GameFixture {
protected:
    void centreShotAt(float speed);
};

TEST_F(CameraPosesTest, ShortPosesLandOnTheirOffsets) {
    struct Case {
        const char* name;
        std::function<void(rg_CameraOrbit&)> run;
        Vec3 pos, rota;
    };
    const Vec3 initPos{0, 2.3f, 0}, initRota{9.08f, 0.07f, 0};
    const Case cases[] = {
        {"DoSet", [](rg_CameraOrbit& o) { o.DoSet(); }, initPos, initRota},
        {"DoRotateWin", [](rg_CameraOrbit& o) { o.DoRotateWin(); }, initPos + Vec3{4, 0, 1},
         initRota + Vec3{0, -15, 0}},
        {"ShowShopPlayer", [](rg_CameraOrbit& o) { o.ShowShopPlayer(); }, {1, -4.4f, 11}, {0, 15, 0}},
        {"ShowShopBall", [](rg_CameraOrbit& o) { o.ShowShopBall(); }, {1, 1.5f, 11}, {0, 15, 0}},
        {"ShowInit", [](rg_CameraOrbit& o) { o.ShowInit(); }, initPos, initRota},
    };
    CameraRig r = CameraRig::make();
    frames(1);
    for (const Case& c : cases) {
        // Starts each pose from a place none of them uses, so a pose that did nothing would fail
        // instead of passing on the last one's result. DoRotateWin, for example, must end at (4,
        // 2.3, 1) with a yaw of 0.07 - 15 = -14.93.
        r.move->setLocalPosition({5, 5, 5});
        r.rota->setLocalEulerAngles({40, 40, 0});
        c.run(*r.orbit);
        frames(6);  // 0.1 s: the tweened ones take 0.05 s
        expectNear(r.move->localPosition(), c.pos);
        EXPECT_LT(angle(r.rota->localRotation(), Quat::euler(c.rota)), 0.01f) << c.name;
    }
}

TEST_F(CameraPosesTest, LerpSpeedRestsAfterTheShopAndTheMission) {
    CameraRig r = CameraRig::make([](CameraRig& rig) {
        rig.orbit->LerpSpeed = 7;
        rig.orbit->m_moveSpeed = 9;
    });
    frames(1);
    EXPECT_EQ(r.orbit->m_moveDefaultSpeed, 7);  // the scene's speed becomes the resting one
    r.orbit->ShowShopPlayer();
    EXPECT_EQ(r.orbit->LerpSpeed, 5);
    r.orbit->ShowInit();
    EXPECT_EQ(r.orbit->LerpSpeed, 9);
    // 50 frames are about 0.83 s and 70 about 1.17 s, so the speed for the way back must last
    // beyond the first check and give way to the resting speed before the second.
    frames(50);
    EXPECT_EQ(r.orbit->LerpSpeed, 9);
    frames(20);
    EXPECT_EQ(r.orbit->LerpSpeed, 7);

    r.orbit->ShowMission();
    expectNear(r.move->localPosition(), {0, -15, 0});
    EXPECT_EQ(r.orbit->LerpSpeed, 5);
    frames(70);
    EXPECT_EQ(r.orbit->LerpSpeed, 7);

    // Changes the speed behind the poses' back, to show that moveDefault restores the remembered 7
    // and not the value it finds.
    r.orbit->LerpSpeed = 3;  // a match start
    r.orbit->call("moveDefault");
    EXPECT_EQ(r.orbit->LerpSpeed, 7);
}

TEST_F(CameraPosesTest, ThePushInEndsAtRestDepthWhateverItStartedAt) {
    // The push goes to depth 1 and back to 0 in absolute terms: started at -2 it must still end at
    // 0, not return to -2. Height stays as it was.
    for (float startZ : {0.5f, -2.0f, 0.0f}) {
        CameraRig r = CameraRig::make();
        frames(1);
        r.move->setLocalPosition({0, 2.3f, startZ});
        r.orbit->DoShake();
        float deepest = -100;
        for (int i = 0; i < 100; ++i) {  // 1.67 s
            frames(1);
            deepest = std::max(deepest, r.move->localPosition().z);
        }
        EXPECT_NEAR(deepest, 1, 1e-3f) << startZ;
        EXPECT_EQ(r.move->localPosition().z, 0) << startZ;
        EXPECT_NEAR(r.move->localPosition().y, 2.3f, 1e-6f) << startZ;
        platform::destroy(r.rig);
        frames(1);
    }
}

TEST_F(CameraPosesTest, TheCentreShotSlowsTheGameForOneAndAHalfSecondsAndComesBack) {
    for (const float speed : {1.0f, 0.8f, 1.2f}) {
        SCOPED_TRACE(speed);
        centreShotAt(speed);
    }
}

// The player's game speed multiplies the slow motion and leaves it as it is in game time.
void CameraPosesTest::centreShotAt(float speed) {
    Time::setSpeed(speed);
    CameraRig r = CameraRig::make();
    frames(1);
    r.move->setLocalPosition({0, 2.3f, 0});
    r.rota->setLocalEulerAngles({9.08f, 0.07f, 0});
    const double startedAt = Time::time();
    r.orbit->DoRotateCenter();
    frames(6);
    // The shot adds (8.5, 2, 3) to the resting place and turns the yaw by -25, from 0.07 to
    // -24.93.
    expectNear(r.move->localPosition(), Vec3{8.5f, 4.3f, 3});
    EXPECT_LT(angle(r.rota->localRotation(), Quat::euler(9.08f, -24.93f, 0)), 0.01f);

    double slowReal = 0;
    double gameAtFullSpeedAgain = -1;
    for (int i = 0; i < 240; ++i) {
        // The time scale reads 0.4 or 1 whatever the player's speed, because that speed is kept
        // apart from it. It is sampled before the frame so that the frame counts under the scale
        // it ran with.
        const bool slow = Time::timeScale() == 0.4f;
        if (slow) slowReal += 1.0 / 60;
        else EXPECT_EQ(Time::timeScale(), 1) << "frame " << i;
        frames(1);
        // Records just the first return to full speed; -1 marks that it has not happened yet.
        if (slow && Time::timeScale() == 1 && gameAtFullSpeedAgain < 0) gameAtFullSpeedAgain = Time::time();
    }
    // At speed 0.8 the slow part takes 1.5 / 0.8 = 1.875 real seconds. In game time it is 1.5 x
    // 0.4 = 0.6 s at any speed, which leaves 0.2 s at full speed to make up the 0.8 s checked
    // below. Two frames of tolerance cover the sampling.
    EXPECT_NEAR(slowReal, 1.5 / speed, 2.0 / 60);
    // Full speed again 0.8 s of game time after the shot began.
    EXPECT_NEAR(gameAtFullSpeedAgain - startedAt, 0.8, 2.0 / 60);
    EXPECT_EQ(Time::timeScale(), 1);
    expectNear(r.move->localPosition(), Vec3{0, 2.3f, 0});
    EXPECT_LT(angle(r.rota->localRotation(), Quat::euler(9.08f, 0.07f, 0)), 0.01f);
}

TEST_F(CameraPosesTest, PosesWithoutOffsetObjectsAreReportedAndSkipped) {
    CameraRig r = CameraRig::make([](CameraRig& rig) {
        rig.orbit->m_moveOffset = nullptr;
        rig.orbit->m_rotaOffset = nullptr;
    });
    frames(1);
    LogCapture log;
    r.orbit->DoRotateCenter();
    r.orbit->DoShake();
    r.orbit->ShowShopBall();
    frames(30);
    EXPECT_TRUE(log.contains("has no offset objects"));
    // A centre shot that is skipped must not slow the game, since no return would follow to undo
    // it.
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(r.orbit->LerpSpeed, 5);
}

TEST_F(CameraPosesTest, TheShakerShakesAboutItsPlaceAndReturnsThere) {
    GameObject* shaker = GameObject::create("CameraShark");
    shaker->transform().setLocalPosition({1, 2, 3});
    auto* shark = shaker->addComponent<CameraShark>();
    frames(1);
    shark->call("doShark");
    float furthest = 0;
    for (int i = 0; i < 66; ++i) {  // 1.1 s
        frames(1);
        const float d = distance(shaker->transform().localPosition(), {1, 2, 3});
        furthest = std::max(furthest, d);
        // The shake is bounded by 0.4 on each axis, so the furthest reach is the corner of that
        // cube, 0.4 x sqrt(3) or about 0.69.
        EXPECT_LE(d, 0.4f * 1.7321f + 1e-4f);
    }
    EXPECT_GT(furthest, 0.1f);
    // Ends 1.3 s after the start, when the shake must be over and the place restored almost
    // exactly, without drift.
    frames(12);
    expectNear(shaker->transform().localPosition(), {1, 2, 3}, 1e-6f);
}

TEST_F(CameraPosesTest, TheFollowerKeepsItsStartingOffset) {
    BuildScope* scope = new BuildScope;
    GameObject* target = GameObject::create("target");
    target->transform().setPosition({1, 0, 0});
    GameObject* follower = GameObject::create("follower");
    follower->transform().setPosition({0, 5, -10});
    auto* flow = follower->addComponent<CameraFlow>();
    flow->target = &target->transform();
    // The scope stays open until the target is assigned and is closed before the first frame, so
    // the follower starts with its target in place.
    delete scope;
    frames(1);
    // The offset is target minus follower: (1, 0, 0) - (0, 5, -10) = (1, -5, 10). Subtracting it
    // from the new target (3, 1, -2) gives the (2, 6, -12) expected below.
    expectNear(flow->offset, {1, -5, 10});
    target->transform().setPosition({3, 1, -2});
    frames(1);
    expectNear(follower->transform().position(), {2, 6, -12});

    LogCapture log;
    GameObject* lost = GameObject::create("lost");
    lost->addComponent<CameraFlow>();
    frames(2);
    EXPECT_TRUE(log.contains("CameraFlow has no target"));
}

}  // namespace
