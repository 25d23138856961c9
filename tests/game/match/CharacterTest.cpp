/*
 * Checks how both characters move, jump, pass and smash. The pure decisions (attack jump, running
 * pull, the opponent's jump) are tested as tables of inputs and results; the rest runs in a live
 * rally with the ball parked where physics will not disturb it. Pushes on the ball become visible
 * only after a physics step, so those tests read its velocity through ballVelocityAfterStep, while
 * changes written directly to the velocity are read at once. Several tests set flags by hand that
 * a jump or swing would otherwise set, and must set them again before each repeat.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MatchFixture.h"
#include "game/shell/AppConst.h"
#include "platform/core/Random.h"

namespace {

using platform::Vec3;

class CharacterTest : public MatchFixture {
protected:
    platform::Collision hitBy(platform::GameObject* other) {
        platform::Collision c;
        c.gameObject = other;
        c.transform = &other->transform();
        c.collider = other->getComponent<platform::Collider>();
        c.rigidbody = other->getComponent<platform::Rigidbody>();
        return c;
    }
    platform::Collider& ballCollider() { return *ball()->getComponent<platform::Collider>(); }
    /// The ball parked out of everyone's reach, still and not yet falling.
    void parkBall(Vec3 at) {
        // Out of play the ball has no gravity of its own, so clearing this flag keeps it hanging;
        // the zeroed velocity and spin remove what earlier play left behind.
        ball()->m_isStart = false;
        ball()->transform().setPosition(at);
        ball()->m_body->setVelocity({});
        ball()->m_body->setAngularVelocity({});
    }
    /// Runs one fixed step (at 50 steps a second) and reports the ball's velocity after it.
    Vec3 ballVelocityAfterStep() {
        engine_->frame(0.02);
        return ball()->m_body->velocity();
    }
};

// ---- the player's character ---------------------------------------------------------------

TEST_F(CharacterTest, AttackJumpOnlyWithTheBallNearTheNetAndInFront) {
    // Both limits are strict: the ball must be below x 0.5, and the character more than 1.5
    // further from the net than the ball. With the ball at 0.4, standing at 2.0 leaves 1.6 and
    // attacks, while 1.9 leaves 1.5 and does not.
    struct Case {
        float ballX, selfX;
        bool attack;
    } cases[] = {{0.4f, 2.0f, true},  {0.4f, 1.8f, false},   {0.4f, 1.9f, false}, {0.6f, 5.0f, false},
                 {-3.0f, 4.0f, true}, {0.49f, 1.98f, false}, {0.5f, 5.0f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(PlayerView::isAttack(c.ballX, c.selfX), c.attack) << c.ballX << " " << c.selfX;
}

TEST_F(CharacterTest, RunningPullFifthPowerCappedWithDeadZone) {
    // The velocity change is the fifth power of the distance d, capped at 0.2, times 7, with the
    // opposite sign. For d 0.5 that is 0.03125 × 7 = 0.21875, and for d 1 it is 0.2 × 7 = 1.4. A
    // positive d pulls towards the net, so canMove blocks only that direction and canMoveBack only
    // the other.
    struct Case {
        float d;
        bool jump, canMove, canMoveBack;
        float dv;
    } cases[] = {
        {1.0f, false, true, true, -1.4f},                                     // 1 ⁵ = 1 capped at 0.2
        {0.5f, false, true, true, -0.21875f},                                 // 0.03125 × 7
        {0.04f, false, true, true, 0},                                        // dead zone
        {1.0f, true, true, true, -0.7f},                                      // in the air: half the cap
        {-2.0f, false, true, true, 1.4f},     {1.0f, false, false, true, 0},  // blocked towards the net
        {-1.0f, false, true, false, 0},                                       // blocked away from it
        {-1.0f, false, false, true, 1.4f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PlayerView::pullStep(c.d, c.jump, c.canMove, c.canMoveBack), c.dv, 1e-5) << c.d;
}

TEST_F(CharacterTest, ATapJumpsInTheFirstStepAfterItsFrameAndOnlyWhenPlayIsOn) {
    view_->initGameView();
    view_->startGameView();
    view_->onTouchEnter();  // during the intro
    EXPECT_FALSE(player()->m_isJump);
    seconds(2.1);
    // The rally starts with time frozen, so the tap is needed before the character can settle or
    // jump.
    view_->TapToStart(true);
    parkBall({-8, 12, 0});
    seconds(0.5);  // settled on the floor
    // Cleared so that the speed measured below comes from the jump alone.
    player()->m_body->setVelocity({});
    view_->onTouchEnter();
    EXPECT_TRUE(player()->m_isJump);
    EXPECT_TRUE(player()->m_isDoPlay);
    engine_->frame(0.02);
    // +40 up, less one step of drag and gravity: clearly the jump's own change.
    EXPECT_GT(player()->m_body->velocity().y, 30);
    const float vy = player()->m_body->velocity().y;
    view_->onTouchEnter();  // in the air: nothing
    engine_->frame(0.02);
    // A second jump would add another 40 upwards; a speed that only drops shows the tap in the air
    // was ignored.
    EXPECT_LT(player()->m_body->velocity().y, vy);
    seconds(2);
    EXPECT_FALSE(player()->m_isJump);  // the floor ended the jump

    view_->downBall(&ball()->transform());  // rally decided
    view_->onTouchEnter();
    EXPECT_FALSE(player()->m_isJump);
}

TEST_F(CharacterTest, AttackJumpOpensTheHandForItsWindowAndRestoresIt) {
    startRally();
    parkBall({0.4f, 6, 0});
    // The ball at 0.4 and the character at 3 leave a gap of 2.6, enough for an attack jump rather
    // than a plain one.
    player()->transform().setPosition({3, 0.95f, 0});
    engine_->frame(0.02);
    PlayerHandView* hand = player()->m_handObj;
    const Vec3 home = hand->transform().localPosition();
    view_->onTouchEnter();
    EXPECT_EQ(player()->m_Ani->currentState(), "AJump");
    frames(1);
    EXPECT_TRUE(hand->gameObject().activeSelf());
    EXPECT_TRUE(player()->m_isCanHand);
    // Displaced on purpose, so that closing the hand has something to restore; otherwise the last
    // check would pass even without a reset.
    hand->transform().setLocalPosition({9, 9, 9});
    seconds(0.5);
    EXPECT_FALSE(hand->gameObject().activeSelf());
    EXPECT_FALSE(player()->m_isCanHand);
    EXPECT_NEAR((hand->transform().localPosition() - home).magnitude(), 0, 1e-5);
}

TEST_F(CharacterTest, SmashDrivesTheBallDownIntoTheOpponentsHalfAndTheSecondWinsTheRally) {
    startRally();
    parkBall({0.5f, 4, 0});
    PlayerHandView* hand = player()->m_handObj;
    // handBall strikes the ball held in m_Ball, so it is assigned by hand before each smash in
    // place of a contact with the hand.
    hand->m_Ball = ball();
    hand->handBall();
    EXPECT_TRUE(ball()->isBurning());
    EXPECT_EQ(player()->m_handNum, 1);
    const Vec3 v = ballVelocityAfterStep();
    EXPECT_LT(v.x, 0);  // towards the opponent
    EXPECT_LT(v.y, 0);  // and down
    // Below the speed at which the ball's own fold sets in, so the smash keeps its full speed.
    EXPECT_LT(v.magnitude(), std::sqrt(1000.0f));

    parkBall({0.5f, 4, 0});
    gm().m_userPoint = 0;
    hand->m_Ball = ball();
    hand->handBall();  // the second smash of the rally
    EXPECT_EQ(player()->m_handNum, 2);
    // The second smash claims the rally after 0.1 s, so by 0.15 s a landing on the player's own
    // half no longer counts. The point itself comes 1 s later, at 1.1 s: still none at 1.0 s, one
    // at 1.2 s.
    seconds(0.15);
    ball()->transform().setPosition({3, 0.3f, 0});  // lands on the player's own half meanwhile
    seconds(0.85);
    EXPECT_EQ(gm().m_userPoint, 0);
    seconds(0.2);  // 0.1 s to the win, then 1 s
    EXPECT_EQ(gm().m_userPoint, 1);
    EXPECT_EQ(gm().m_aiPoint, 0);
}

TEST_F(CharacterTest, PassStrengthFadesWithTheCharactersHeight) {
    // The share is full up to height 3.5 and falls in a straight line to nothing at 5: at 4.25 it
    // is (5 - 4.25) / 1.5 = 0.5. Above 5 it stays at zero instead of turning negative.
    struct Case {
        float height;
        float share;  // of the full push
    } cases[] = {{2.0f, 1.0f}, {3.5f, 1.0f}, {4.25f, 0.5f}, {5.0f, 0.0f}, {6.0f, 0.0f}};
    startRally();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        parkBall({10, 10, 0});
        player()->transform().setPosition({4, c.height, 0});
        player()->m_body->setVelocity({});
        // The character is placed at its height without jumping, so the jump flag is set to match.
        // The hand is armed again too, because the previous case's touch disarmed it.
        player()->m_isJump = true;
        auto* top = player()->getComponentInChildren<PlayerTopHandView>();
        top->m_canPlay = true;
        // Drawing from a copy leaves the shared generator where it was, so the pass gets these
        // same two values. This holds only while the pass draws the sideways push first and the
        // upward push second.
        platform::Random probe = platform::Random::shared();  // the same draws the pass will make
        const float r1 = probe.value(), r2 = probe.value();
        top->onTriggerEnter(ballCollider());
        EXPECT_FALSE(top->m_canPlay);
        const Vec3 w = ball()->m_body->angularVelocity();
        const Vec3 v = ballVelocityAfterStep();
        // With a draw of 0.5 at height 4.25 the push is (15 × 0.5 + 5) × 0.5 = 6.25 towards the
        // opponent, hence the minus sign.
        EXPECT_NEAR(v.x, -(15 * r1 + 5) * c.share, 1e-3);
        EXPECT_NEAR(v.y, (5 * r2 + 3) * c.share, 0.5);                            // plus the body's own vertical speed
        EXPECT_NE(ball()->m_body->angularVelocity().magnitude(), w.magnitude());  // spin always
        top->onTriggerEnter(ballCollider());                                      // within 0.5 s: no second touch
        EXPECT_NEAR(ballVelocityAfterStep().x, v.x, 1e-3);
    }
}

TEST_F(CharacterTest, BodyHitsHalveANormalBallAndSpeedUpABurningOne) {
    startRally();
    // The normal ball must come first, because nothing in the loop puts the fire out again.
    for (bool burning : {false, true}) {
        if (burning) ball()->onFire();
        ball()->m_body->setVelocity({-10, 0, 0});
        player()->onCollisionEnter(hitBy(&ball()->gameObject()));
        // The hit rewrites the velocity at once, so no step is needed: 10 becomes 5 for a normal
        // ball and 15 for a burning one, with the direction kept.
        EXPECT_NEAR(ball()->m_body->velocity().x, burning ? -15 : -5, 1e-4);
        ball()->m_body->setVelocity({10, 0, 0});
        ai()->onCollisionEnter(hitBy(&ball()->gameObject()));
        EXPECT_NEAR(ball()->m_body->velocity().x, burning ? 15 : 5, 1e-4);
    }
}

// ---- the opponent -------------------------------------------------------------------------

TEST_F(CharacterTest, OpponentJumpDecision) {
    // Distance and height are checked before chance: too far or too high never jumps, even with a
    // draw of 0. A ball level with or behind the opponent always gets a jump. Only a ball in front
    // uses the draw, with ten times its value held against jumpLimit: at missInd 5 the limit is 5,
    // so 0.45 jumps and 0.55 does not.
    struct Case {
        float bx, ax, by;
        int missInd;
        float draw;
        bool jump;
    } cases[] = {
        {-1.5f, -4.0f, 3, 30, 0.0f, false},                                         // 2.5 away: never
        {-5.0f, -4.0f, 6, 1, 0.99f, true},                                          // 1 behind it at height 6: always
        {-4.0f, -4.0f, 3, 1, 0.99f, true},                                          // level with it
        {-5.0f, -4.0f, 6.6f, 30, 0.0f, false},                                      // too high
        {-3.0f, -4.0f, 3, 5, 0.45f, true},                                          // in front: 50 %
        {-3.0f, -4.0f, 3, 5, 0.55f, false},    {-3.0f, -4.0f, 3, 25, 0.85f, true},  // 90 %
        {-3.0f, -4.0f, 3, 28, 0.55f, false},                                        // back to 50 %
        {-3.0f, -4.0f, 3, 30, 1.0f, true},                                          // always
    };
    for (const Case& c : cases)
        EXPECT_EQ(AiView::decideJump(c.bx, c.ax, c.by, c.missInd, c.draw), c.jump)
            << c.bx << " " << c.ax << " " << c.by << " m" << c.missInd << " r" << c.draw;
    // The limit climbs by one every five levels from 5 to 9, drops back to 5 for 26 to 29, and is
    // 11 from 30 on, so that even a draw of 1.0 (ten) stays below it.
    struct Limit {
        int missInd, limit;
    } limits[] = {{0, 5},  {5, 5},  {6, 6},  {10, 6}, {11, 7}, {15, 7},  {16, 8},
                  {20, 8}, {21, 9}, {25, 9}, {26, 5}, {29, 5}, {30, 11}, {99, 11}};
    for (const Limit& l : limits) EXPECT_EQ(AiView::jumpLimit(l.missInd), l.limit) << l.missInd;
}

TEST_F(CharacterTest, OpponentPullScaledBySpeedWithItsOwnDeadZoneAndAirCap) {
    // Same fifth power and cap of 0.2 as the player's pull, but times the given speed: 0.2 × 10 =
    // 2 on the ground, and 0.3 × 0.2 = 0.06 times the speed in the air. The opponent stands on the
    // other side, so here a negative d leads towards the net and is the one canMove blocks.
    struct Case {
        float d;
        bool jump, canMove, canMoveBack;
        float speed, dv;
    } cases[] = {
        {0.01f, false, true, true, 7, 0},  // inside 0.02
        {0.03f, false, true, true, 7, -0.03f * 0.03f * 0.03f * 0.03f * 0.03f * 7},
        {2.0f, true, true, true, 7, -0.06f * 7},  // jumping, far: 0.3 of the cap
        {2.0f, false, true, true, 10, -2.0f},     // a cup opponent
        {-2.0f, false, false, true, 7, 0},        // towards the net, blocked
        {2.0f, false, true, false, 7, 0},         // away from it, blocked
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AiView::pullStep(c.d, c.jump, c.canMove, c.canMoveBack, c.speed), c.dv, 1e-6) << c.d;

    user().m_missInd = 11;  // reaction 0.8, speed 0.7
    EXPECT_NEAR(gm().getLoopTimes() * AppConst::m_loopMax, 0.2f, 1e-6);
    // A speed of 0.7 becomes the factor 7 that most cases above pass in.
    EXPECT_NEAR(gm().getSpeedTimes(), 7, 1e-5);
}

TEST_F(CharacterTest, OpponentSmashOpensOnlyNearTheNetAndWithSkill) {
    struct Case {
        int mode;
        float ballX;
        bool opens;
    } cases[] = {{1, 0.0f, true}, {1, -0.5f, true}, {1, -0.6f, false}};
    startRally();
    for (const Case& c : cases) {
        // The mode is kept both in the view and in the game manager, so the two are set together
        // to stay consistent.
        view_->m_gameMode = c.mode;
        gm().m_gameMode = c.mode;
        // Closes what the previous case opened, so each check sees only this DoHand.
        ai()->closeHand();
        parkBall({c.ballX, 8, 0});
        ai()->DoHand();
        EXPECT_EQ(ai()->m_handObj->gameObject().activeSelf(), c.opens) << c.ballX;
    }
    seconds(0.5);
    EXPECT_FALSE(ai()->m_handObj->gameObject().activeSelf());  // closed after 0.45 s
}

TEST_F(CharacterTest, OpponentStrikeDrivesTheBallIntoThePlayersHalf) {
    startRally();
    AiHandView* hand = ai()->m_handObj;
    hand->gameObject().setActive(true);
    hand->m_canHand = true;
    // Starts 0.2 beside the hand, so the distance of zero checked below shows that the strike
    // pulls the ball onto the hand.
    parkBall(hand->transform().position() + Vec3{0.2f, 0, 0});
    hand->onTriggerEnter(ballCollider());
    EXPECT_FALSE(hand->m_canHand);
    EXPECT_TRUE(ball()->isBurning());
    EXPECT_NEAR((ball()->transform().position() - hand->transform().position()).magnitude(), 0, 1e-4);
    const Vec3 v = ballVelocityAfterStep();
    EXPECT_GT(v.x, 0);
    EXPECT_LT(v.y, 0);
    // Puts the fire out first, so that a burning ball afterwards could only mean a second strike.
    ball()->endFire();
    hand->onTriggerEnter(ballCollider());  // struck once until the hand opens again
    EXPECT_FALSE(ball()->isBurning());
}

TEST_F(CharacterTest, OpponentSwingFollowsItsModelsJump) {
    startRally();
    view_->m_gameMode = 1;  // skill 100: every swing strikes
    gm().m_gameMode = 1;
    parkBall({-0.2f, 8, 0});
    // The swing opens the hand this long after the jump starts: closed at once, open by 0.15 s. A
    // negative time, used further down, means the jump has no swing.
    ai()->m_handEventTime = 0.1f;
    ai()->DoJump();
    EXPECT_FALSE(ai()->m_handObj->gameObject().activeSelf());
    seconds(0.15);
    EXPECT_TRUE(ai()->m_handObj->gameObject().activeSelf());

    seconds(2);                  // landed, hand closed
    ai()->m_handEventTime = -1;  // a model without a swing
    ai()->DoJump();
    seconds(0.3);
    EXPECT_FALSE(ai()->m_handObj->gameObject().activeSelf());
}

}  // namespace
