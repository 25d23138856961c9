/*
 * Checks the ball's rules in a live match: the speed fold, its own gravity, the slow-ball watch,
 * floor contact, the fire state, and the effects spawned on contact, plus the trigger volume that
 * holds the player back from the net. Tests set the match up through the fixture, write positions
 * and velocities straight into the ball, then either let simulated time run or call the ball's
 * callbacks by hand. Hand-built collisions stand in for physics contacts, and spawned effects are
 * counted under the view's m_effBg.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MatchFixture.h"
#include "game/match/WallFwView.h"

namespace {

using platform::Vec3;

class BallViewTest : public MatchFixture {
protected:
    platform::Collision hitBy(platform::GameObject* other) {
        platform::Collision c;
        c.gameObject = other;
        c.transform = &other->transform();
        c.collider = other->getComponent<platform::Collider>();
        c.rigidbody = other->getComponent<platform::Rigidbody>();
        return c;
    }
    platform::GameObject* surface(const char* tag) {
        auto* o = platform::GameObject::create(tag);
        o->setTag(tag);
        return o;
    }
    // Skips children that are already destroyed but still listed, so a count taken soon after a
    // clean-up is not inflated.
    int effects(const std::string& name) {
        int n = 0;
        for (auto* c : view_->m_effBg->children())
            if (c->gameObject().alive() && c->gameObject().name() == name) ++n;
        return n;
    }
};

// A squared speed above 1000 is replaced by 1000 divided by the speed: 40 gives 25 and 100 gives
// 10, so the faster the ball, the slower it leaves. At the threshold itself both rules give the
// same value, since 1000 / √1000 = √1000.
TEST_F(BallViewTest, StepFoldsExcessiveSpeedBackByItsSquare) {
    struct Case {
        Vec3 v;
        float wantSpeed;
    } cases[] = {
        {{40, 0, 0}, 25},  // 1000 / 40
        {{0, -100, 0}, 10},
        {{30, 10, 0}, std::sqrt(1000.0f)},  // exactly at the threshold: unchanged
        {{20, 0, 0}, 20},
    };
    view_->initGameView();
    BallView* b = ball();
    b->m_isStart = true;
    for (const Case& c : cases) {
        b->m_body->setVelocity(c.v);
        b->fixedUpdate();  // the fold reads the velocity before this step's gravity lands
        EXPECT_NEAR(b->m_body->velocity().magnitude(), c.wantSpeed, 1e-3) << c.v.x << "," << c.v.y;
        // stepVelocity returns the folded velocity with one gravity step already added, so that
        // step is taken off before the speeds are compared.
        const Vec3 next = BallView::stepVelocity(c.v);
        EXPECT_NEAR((next - Vec3{0, BallView::kGravityStep, 0}).magnitude(), c.wantSpeed, 1e-3);
    }
}

TEST_F(BallViewTest, OwnGravityOnlyOnceInPlay) {
    view_->initGameView();
    const Vec3 start = ball()->transform().position();
    seconds(1);
    EXPECT_EQ(ball()->transform().position().y, start.y);  // hangs where it was placed
    ball()->starPlay();
    frames(3);  // two fixed steps
    // From rest the ball gains kGravityStep per fixed step, not per frame, hence two steps' worth
    // after three frames.
    EXPECT_NEAR(ball()->m_body->velocity().y, 2 * BallView::kGravityStep, 1e-4);
}

TEST_F(BallViewTest, SlowWatchCountsTenChecksInARowAndRestartsWhenFast) {
    startRally();
    BallView* b = ball();
    // Stops the scheduled checks, so only the direct calls below move the counter.
    b->cancelInvoke("loopTimes");
    b->m_body->setVelocity({2, 0, 0});  // speed² 4: slow
    for (int i = 0; i < 9; ++i) b->loopTimes();
    EXPECT_EQ(b->m_minSpeedTimes, 9);
    b->m_body->setVelocity({5, 0, 0});  // speed² 25: fast again
    b->loopTimes();
    EXPECT_EQ(b->m_minSpeedTimes, 0);
    // Nine more slow checks stay below ten only because the fast one cleared the counter; without
    // that reset the first of them would have ended the rally.
    b->m_body->setVelocity({0, 0, 0});
    for (int i = 0; i < 9; ++i) b->loopTimes();
    EXPECT_FALSE(view_->m_isDown);
    // Moved before the tenth check, because the side that scores is read from the ball's position
    // when the watch fires: x -1 gives the player the point.
    b->transform().setPosition({-1, 3, 0});
    b->loopTimes();
    EXPECT_TRUE(view_->m_isDown);
    EXPECT_EQ(gm().m_userPoint, 1);  // decided where it lies: the opponent's half
}

TEST_F(BallViewTest, ABallRestingOnTheNetEndsTheRallyAfterAboutTwoSeconds) {
    {
        platform::BuildScope scope;
        auto* net = platform::GameObject::create("netTop");
        net->transform().setPosition({0.5f, 4, 0});
        net->addComponent<platform::BoxCollider>()->setSize({1, 0.2f, 2});
    }
    startRally();
    ball()->m_body->setAngularVelocity({});
    // The bar is 0.2 thick around y 4, so the ball starts just above its top and settles there
    // with almost no speed.
    ball()->transform().setPosition({0.5f, 4.5f, 0});
    platform::destroy(&ai()->gameObject());  // nobody plays it back
    seconds(1.5);
    EXPECT_FALSE(view_->m_isDown);
    seconds(1.0);
    EXPECT_TRUE(view_->m_isDown);
    EXPECT_EQ(gm().m_aiPoint, 1);  // x 0.5: the player's half
}

TEST_F(BallViewTest, FloorContactEndsTheRallyOnceAndRetagsTheBall) {
    startRally();
    ball()->transform().setPosition({-3, 1, 0});
    seconds(1.5);
    EXPECT_EQ(ball()->gameObject().tag(), "trap");
    EXPECT_EQ(gm().m_userPoint, 1);
    PlantView* floor = floor_->getComponent<PlantView>();
    // The rally is decided and the tag already changed, so a repeated contact must leave both
    // scores alone.
    floor->onCollisionEnter(hitBy(&ball()->gameObject()));  // a bounce and a second contact
    EXPECT_EQ(gm().m_userPoint, 1);
    EXPECT_EQ(gm().m_aiPoint, 0);
}

TEST_F(BallViewTest, FireLookBouncinessAndTheFirstSmashCutsTheSecondShort) {
    startRally();
    BallView* b = ball();
    ASSERT_TRUE(b->m_skin);
    const float before = b->m_skin->bounciness;
    EXPECT_EQ(before, platform::SphereCollider().material().bounciness);
    b->onFire();
    EXPECT_TRUE(b->isBurning());
    EXPECT_FALSE(b->m_norBall->activeSelf());
    EXPECT_EQ(b->m_skin->bounciness, 1);
    EXPECT_TRUE(b->m_isEf);
    seconds(0.35);
    EXPECT_FALSE(b->m_isEf);
    seconds(1.0);
    // The first smash's end is not cancelled by the second. It arrives at 2.0 s, so at 0.35 + 1.0
    // + 0.7 = 2.05 s the fire is out, although the second smash began only 0.7 s earlier.
    b->onFire();   // a second smash 1.35 s after the first
    seconds(0.7);  // the first one's end arrives 2 s after it
    EXPECT_FALSE(b->isBurning());
    EXPECT_EQ(b->m_skin->bounciness, 0);
    EXPECT_TRUE(b->m_norBall->activeSelf());
}

TEST_F(BallViewTest, GroundBlastOnlyForAFastFireBallHittingTheOpponentEarly) {
    // A blast needs the fire, an open window and a squared speed above 100: 15 gives 225 and
    // passes, 10 gives exactly 100 and fails. Even a failed contact closes the window.
    struct Case {
        bool burning;
        double after;  // seconds since the fire began
        float speed;
        bool blast;
    } cases[] = {
        {true, 0.1, 15, true},
        {true, 0.1, 10, false},  // speed² exactly 100: no blast, window spent
        {true, 0.4, 15, false},  // the window has closed
        {false, 0.0, 15, false},
    };
    view_->m_planeWall = point("planeWall", {0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.after << " s at speed " << c.speed);
        startRally();
        BallView* b = ball();
        if (c.burning) b->onFire();
        seconds(c.after);
        b->m_body->setVelocity({-c.speed, 0, 0});
        b->onCollisionEnter(hitBy(&ai()->gameObject()));
        EXPECT_EQ(effects("effect_groundblast"), c.blast ? 1 : 0);
        EXPECT_FALSE(b->m_isEf);
        // Speed 20 would pass the speed rule easily, so only the spent window can hold back a
        // blast here.
        b->m_body->setVelocity({-20, 0, 0});
        b->onCollisionEnter(hitBy(&ai()->gameObject()));  // one blast per smash
        EXPECT_EQ(effects("effect_groundblast"), c.blast ? 1 : 0);
        frames(1);
        view_->removeAllChild(view_->m_effBg);
        frames(1);
    }
}

TEST_F(BallViewTest, StrikeEffectsFaceTheSurfaceHit) {
    struct Case {
        const char* tag;
        Vec3 offset;
        float scale, grow;
        Vec3 euler;
    } cases[] = {
        {"plattop", {0, 0.6f, 0}, 0.7f, 0.9f, {90, 0, 0}},
        {"platleft", {-0.65f, 0, 0}, 0.5f, 0.7f, {0, 92, 0}},
        {"platright", {0.65f, 0, 0}, 0.5f, 0.7f, {0, 88, 0}},
    };
    // The rally is not started, so the ball hangs still and its position remains a valid reference
    // for the offsets.
    view_->initGameView();
    BallView* b = ball();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        view_->removeAllChild(view_->m_effBg);
        frames(1);
        b->onCollisionEnter(hitBy(surface(c.tag)));
        ASSERT_EQ(effects("HitEff"), 1);
        platform::Transform* eff = view_->m_effBg->children().back();
        const Vec3 want = b->transform().position() + c.offset;
        EXPECT_NEAR((eff->position() - want).magnitude(), 0, 1e-4);
        EXPECT_NEAR(eff->localScale().x, c.scale, 1e-5);
        // Directions are compared instead of angles, because different Euler triples can describe
        // the same rotation.
        const Vec3 fwd = eff->rotation() * Vec3::forward();
        const Vec3 wantFwd = platform::Quat::euler(c.euler) * Vec3::forward();
        EXPECT_NEAR((fwd - wantFwd).magnitude(), 0, 1e-4);
        // Within 0.6 s the effect grows by 0.2 and fades to transparent. It must still exist then,
        // as the same transform is read again.
        seconds(0.6);
        EXPECT_NEAR(eff->localScale().x, c.grow, 1e-5);
        EXPECT_NEAR(eff->gameObject().getComponentInChildren<platform::SpriteRenderer>()->color.a, 0, 1e-5);
    }
    view_->removeAllChild(view_->m_effBg);
    frames(1);
    b->onCollisionEnter(hitBy(surface("Untagged")));
    // Counts every child, not just those named HitEff, so an untagged surface may not spawn an
    // effect of another name either.
    EXPECT_EQ(view_->m_effBg->childCount(), 0);
}

TEST_F(BallViewTest, LimitVolumeStopsRunningTowardsTheNetUntilLeft) {
    platform::GameObject* wall = nullptr;
    {
        platform::BuildScope scope;
        wall = platform::GameObject::create("limit");
        wall->transform().setPosition({20, 1, 0});
        auto* box = wall->addComponent<platform::BoxCollider>();
        box->setSize({2, 3, 3});
        box->setTrigger(true);
        // With m_isBack false the volume blocks the run towards the net and leaves the way back
        // open, as the two flags checked below show.
        wall->addComponent<WallFwView>()->m_isBack = false;
    }
    startRally();
    // Moved over the character once the rally has begun (the rally start frees both flags).
    wall->transform().setPosition({player()->transform().position().x - 0.5f, 1, 0});
    ball()->transform().setPosition({1, 8, 0});  // far in front: the pull is towards the net
    ball()->m_body->setVelocity({});
    seconds(0.3);
    ASSERT_FALSE(player()->m_isCanMove);
    EXPECT_TRUE(player()->m_isCanMoveBack);
    // Read only after 0.3 s, once the volume has taken hold. The player's half has positive x, so
    // a step nearer the net would make x smaller.
    const float x = player()->transform().position().x;
    seconds(0.5);
    EXPECT_GE(player()->transform().position().x, x - 1e-3);  // not one step nearer the net
    // Moving the volume away ends the overlap, and that is what gives the flag back.
    wall->transform().setPosition({20, 1, 0});
    seconds(0.1);
    EXPECT_TRUE(player()->m_isCanMove);
}

}  // namespace
