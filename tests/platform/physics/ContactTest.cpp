// Collisions, triggers, bounciness and fast bodies against thin walls.
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsTestScene.h"

using namespace physics_test;

namespace {

using Events = std::vector<std::string>;

TEST(Contacts, TriggerReportsEnterThenExitOnceToBothSides) {
    Engine e;
    BoxCollider* zone = box({0, 0, 0}, {1, 1, 1}, "Zone", true);
    auto* zoneLog = zone->gameObject().addComponent<Recorder>();
    Rigidbody* rb = ball({-3, 0, 0});
    auto* ballLog = rb->gameObject().addComponent<Recorder>();
    rb->setUseGravity(false);
    rb->setVelocity({5, 0, 0});
    steps(e, 60);  // passes through the middle of the zone and well out again
    EXPECT_GT(rb->position().x, 1.5f);
    EXPECT_NEAR(rb->velocity().x, 5, 1e-4f);  // a trigger does not stop anything
    EXPECT_EQ(zoneLog->events, (Events{"enter:Ball", "exit:Ball"}));
    EXPECT_EQ(ballLog->events, (Events{"enter:Zone", "exit:Zone"}));
}

TEST(Contacts, TriggerSwitchedOffLeavesQuietlyAndEntersAgainWhenBackOn) {
    Engine e;
    BoxCollider* zone = box({0, 0, 0}, {4, 4, 4}, "Zone", true);
    auto* zoneLog = zone->gameObject().addComponent<Recorder>();
    Rigidbody* rb = ball({0, 0, 0});
    rb->setUseGravity(false);
    steps(e, 2);
    zone->setEnabled(false);
    steps(e, 2);
    zone->setEnabled(true);
    steps(e, 2);
    EXPECT_EQ(zoneLog->events, (Events{"enter:Ball", "enter:Ball"}));
}

TEST(Contacts, TriggerOnAChildOfABodyAlsoTellsTheBody) {
    // A hand: a trigger on a child of a moving character, brushing a static post.
    Engine e;
    GameObject* player = object("player", {0, 0, 0}, "Player");
    auto* rb = player->addComponent<Rigidbody>();
    rb->setUseGravity(false);
    player->addComponent<CapsuleCollider>();
    auto* playerLog = player->addComponent<Recorder>();
    GameObject* hand = GameObject::create("hand", &player->transform());
    hand->setTag("Hand");
    hand->transform().setLocalPosition({1, 0, 0});
    auto* handCol = hand->addComponent<SphereCollider>();
    handCol->setRadius(0.2f);
    handCol->setTrigger(true);
    auto* handLog = hand->addComponent<Recorder>();
    box({1, 0, 2}, {0.2f, 3, 0.2f}, "Post");
    rb->setVelocity({0, 0, 2});  // the hand sweeps past the post; the body passes beside it
    steps(e, 75);
    EXPECT_EQ(handLog->events, (Events{"enter:Post", "exit:Post"}));
    EXPECT_EQ(playerLog->events, (Events{"enter:Post", "exit:Post"}));
    // The hand never reports its own body.
    EXPECT_EQ(std::count(handLog->events.begin(), handLog->events.end(), "enter:Player"), 0);
}

TEST(Contacts, CollisionMasksKeepOutWhatAColliderDoesNotMeet) {
    // A trigger meeting layer 8 only, and a wall that lets layer 9 through: a ball on layer 8
    // is seen by the trigger and stopped by the wall; one on layer 9 passes both unheard; moving
    // a ball to another layer, or changing a mask, counts from the next step.
    Engine e;
    BoxCollider* zone = box({0, 0, 0}, {1, 1, 4}, "Zone", true);
    zone->setCollisionMask(1 << 8);
    auto* zoneLog = zone->gameObject().addComponent<Recorder>();
    BoxCollider* wall = box({2, 0, 0}, {0.2f, 4, 4}, "Wall");
    wall->setCollisionMask(~(1 << 9));
    auto* wallLog = wall->gameObject().addComponent<Recorder>();
    Rigidbody* seen = ball({-2, 0, -1});
    seen->gameObject().setLayer(8);
    Rigidbody* unseen = ball({-2, 0, 1});
    unseen->gameObject().setLayer(9);
    for (Rigidbody* rb : {seen, unseen}) {
        rb->setUseGravity(false);
        rb->setVelocity({4, 0, 0});
    }
    steps(e, 75);
    EXPECT_EQ(zoneLog->events, (Events{"enter:Ball", "exit:Ball"}));
    EXPECT_EQ(wallLog->events, (Events{"hit:Ball"}));
    EXPECT_LT(seen->position().x, 2);
    EXPECT_GT(unseen->position().x, 3);  // through the wall

    unseen->gameObject().setLayer(8);
    unseen->transform().setPosition({0, 0, 1});
    steps(e, 1);
    EXPECT_EQ(zoneLog->events, (Events{"enter:Ball", "exit:Ball", "enter:Ball"}));
    zone->setCollisionMask(1 << 9);
    unseen->setVelocity({});
    unseen->transform().setPosition({0, 0, 1.2f});
    steps(e, 5);  // no longer met: it leaves, once
    EXPECT_EQ(zoneLog->events, (Events{"enter:Ball", "exit:Ball", "enter:Ball", "exit:Ball"}));
}

TEST(Contacts, CapsuleRestingDeepInsideATriggerStaysInsideUntilItWalksOut) {
    // A character standing in a limit volume: one enter, no flicker while it stays, one exit.
    Engine e;
    BoxCollider* zone = box({0, 2, 0}, {6, 4, 4}, "Zone", true);
    auto* zoneLog = zone->gameObject().addComponent<Recorder>();
    GameObject* player = object("player", {0, 1, 0}, "Player");
    player->addComponent<CapsuleCollider>();
    auto* rb = player->addComponent<Rigidbody>();
    rb->setUseGravity(false);
    steps(e, 30);
    EXPECT_EQ(zoneLog->events, (Events{"enter:Player"}));
    rb->setVelocity({6, 0, 0});
    steps(e, 60);
    EXPECT_EQ(zoneLog->events, (Events{"enter:Player", "exit:Player"}));
}

TEST(Contacts, CollisionEnterCarriesTheOtherTagOncePerTouch) {
    Engine e;
    BoxCollider* floor = box({0, -0.5f, 0}, {10, 1, 10}, "Ground");
    auto* floorLog = floor->gameObject().addComponent<Recorder>();
    Rigidbody* rb = ball({0, 1, 0}, 0.25f);
    auto* ballLog = rb->gameObject().addComponent<Recorder>();
    steps(e, 100);  // falls, lands and rests
    EXPECT_NEAR(rb->position().y, 0.25f, 0.02f);
    EXPECT_EQ(ballLog->events, (Events{"hit:Ground"}));
    EXPECT_EQ(floorLog->events, (Events{"hit:Ball"}));
    // The ball hears the floor push up at it; the floor hears the ball coming down at it.
    EXPECT_GT(ballLog->lastNormal.y, 0.99f);
    EXPECT_LT(floorLog->lastNormal.y, -0.99f);
    EXPECT_GT(ballLog->lastRelativeVelocity.y, 3.0f);  // the floor came "up" at 3+ u/s
    EXPECT_LT(floorLog->lastRelativeVelocity.y, -3.0f);
    EXPECT_NEAR(ballLog->lastPoint.y, 0, 0.05f);

    rb->setVelocity({0, 4, 0});  // hop: leaving and landing again is a new touch
    steps(e, 100);
    EXPECT_EQ(ballLog->events, (Events{"hit:Ground", "hit:Ground"}));
}

TEST(Contacts, ReceiversMayDestroyOrDisableWhatTheyTouch) {
    struct Popper : Component {
        void onCollisionEnter(const Collision& c) override { destroy(c.gameObject); }
        void onTriggerEnter(Collider& other) override { other.gameObject().setActive(false); }
    };
    Engine e;
    box({0, -0.5f, 0}, {10, 1, 10}, "Ground")->gameObject().addComponent<Popper>();
    box({3, 1, 0}, {1, 1, 1}, "Zone", true)->gameObject().addComponent<Popper>();
    Rigidbody* falling = ball({0, 1, 0});
    Rigidbody* flying = ball({1, 1, 0});
    flying->setUseGravity(false);
    flying->setVelocity({6, 0, 0});
    Ref<GameObject> fallingRef = &falling->gameObject();
    steps(e, 60);
    EXPECT_FALSE(fallingRef);
    EXPECT_FALSE(flying->gameObject().activeSelf());
    steps(e, 10);  // nothing left dangling
}

TEST(Contacts, BouncinessDecidesTheReboundAndCanChangeInFlight) {
    struct Case {
        float ball, floor;
        PhysicsCombine combine;
        float minRatio, maxRatio;  // rebound height over drop height
    };
    const Case cases[] = {
        {1, 1, PhysicsCombine::Average, 0.85f, 1.1f},  // a step of gravity rides along
        {0, 0, PhysicsCombine::Average, 0, 0.02f},
        {1, 0, PhysicsCombine::Maximum, 0.85f, 1.1f},
        {1, 0, PhysicsCombine::Minimum, 0, 0.02f},
        {1, 0, PhysicsCombine::Average, 0.15f, 0.35f},  // half restitution: a quarter the height
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ball << " on " << c.floor << " combine " << int(c.combine));
        Engine e;
        BoxCollider* floor = box({0, -0.5f, 0}, {10, 1, 10});
        floor->material().bounciness = c.floor;
        Rigidbody* rb = ball({0, 3.25f, 0}, 0.25f);
        auto& mat = rb->getComponent<SphereCollider>()->material();
        mat.bounciness = c.ball;
        mat.bounceCombine = c.combine;
        float peak = 0;
        steps(e, 50);  // landed by now
        for (int i = 0; i < 60; ++i) {
            steps(e, 1);
            peak = std::max(peak, rb->position().y - 0.25f);
        }
        EXPECT_GE(peak / 3, c.minRatio);
        EXPECT_LE(peak / 3, c.maxRatio);
    }

    // Dead ball at the start; made bouncy while falling, it bounces at the first touch.
    Engine e;
    box({0, -0.5f, 0}, {10, 1, 10})->material().bounciness = 1;
    Rigidbody* rb = ball({0, 3.25f, 0}, 0.25f);
    auto& mat = rb->getComponent<SphereCollider>()->material();
    mat.bounceCombine = PhysicsCombine::Minimum;
    steps(e, 20);
    ASSERT_GT(rb->position().y, 1);  // still in the air
    mat.bounciness = 1;
    float fastestUp = 0;
    for (int i = 0; i < 60; ++i) {
        steps(e, 1);
        fastestUp = std::max(fastestUp, rb->velocity().y);
    }
    EXPECT_GT(fastestUp, 6);  // it left the floor about as fast as it came down (7.7)
}

TEST(Contacts, FastSmallBallNeverPassesAThinWall) {
    struct Case {
        Vec3 velocity;
        float radius;
    };
    const Case cases[] = {
        {{35, 0, 0}, 0.25f},
        {{35, 0, 0}, 0.1f},
        {{30, 0, 17}, 0.15f},
        {{60, 0, 0}, 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.velocity.magnitude() << " radius " << c.radius);
        Engine e;
        BoxCollider* wall = box({0, 0, 0}, {0.1f, 10, 40});
        wall->material().bounciness = 1;
        Rigidbody* rb = ball({-3.03f, 0, 0}, c.radius);
        rb->setUseGravity(false);
        rb->getComponent<SphereCollider>()->material().bounciness = 1;
        rb->setVelocity(c.velocity);
        auto* log = rb->gameObject().addComponent<Recorder>();
        for (int i = 0; i < 50; ++i) {
            steps(e, 1);
            ASSERT_LT(rb->position().x, 0) << "step " << i;
        }
        EXPECT_LT(rb->velocity().x, -c.velocity.x * 0.5f);  // it came back off the wall
        EXPECT_EQ(log->events, (Events{"hit:Untagged"}));
    }
}

TEST(Contacts, MovedObjectsAndKinematicBodiesAreWhereTheSceneSaysTheyAre) {
    Engine e;
    // A static wall moved by game code blocks at its new place.
    BoxCollider* wall = box({10, 0, 0}, {0.2f, 4, 4});
    wall->transform().setPosition({2, 0, 0});
    Rigidbody* rb = ball({0, 0, 0});
    rb->setUseGravity(false);
    rb->setVelocity({4, 0, 0});
    steps(e, 50);
    EXPECT_LT(rb->position().x, 2);

    // A teleported ball keeps its speed from the new place.
    rb->transform().setPosition({0, 10, 0});
    rb->setVelocity({0, 0, 3});
    steps(e, 10);
    EXPECT_NEAR(rb->position().z, 0.6f, 1e-3f);
    EXPECT_NEAR(rb->position().y, 10, 1e-4f);

    // A kinematic paddle moved each step shoves a resting ball.
    GameObject* paddle = object("paddle", {0, 10, -2});
    paddle->addComponent<BoxCollider>()->setSize({2, 2, 0.5f});
    paddle->addComponent<Rigidbody>()->setKinematic(true);
    rb->setVelocity({});
    rb->transform().setPosition({0, 10, 0});
    for (int i = 0; i < 40; ++i) {
        paddle->transform().setPosition({0, 10, -2 + 0.1f * static_cast<float>(i)});
        steps(e, 1);
    }
    EXPECT_EQ(paddle->transform().position().z, -2 + 0.1f * 39);  // not moved by the contact
    EXPECT_GT(rb->position().z, 2.1f);                            // pushed ahead of it
}

}  // namespace
