// overlapSphere and sphereCast: hits, misses, layers, triggers.
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

using namespace physics_test;

namespace {

struct QueryScene {
    // Members are built before the constructor body runs, so the engine already exists when the
    // builders, which take no engine argument, create their objects.
    Engine e;
    BoxCollider* wall;
    SphereCollider* ball;
    BoxCollider* zone;
    CapsuleCollider* player;
    QueryScene() {
        wall = box({5, 0, 0}, {1, 4, 4}, "Wall");  // x 4.5 .. 5.5
        // The qualified name is needed because the member called ball hides the builder function
        // inside this struct.
        ball = physics_test::ball({0, 3, 0}, 0.5f)->getComponent<SphereCollider>();
        ball->getComponent<Rigidbody>()->setUseGravity(false);
        zone = box({0, 0, 5}, {2, 2, 2}, "Zone", true);          // z 4 .. 6
        GameObject* p = object("player", {-4, 0, 0}, "Player");  // y -1 .. 1
        p->setLayer(8);
        player = p->addComponent<CapsuleCollider>();
        // The offset is what the capsule queries rely on: a 0.5 sphere at y 1.9 reaches down to
        // 1.4, which touches the raised top at 1.5 but would miss an uncentred top at 1.
        player->setCenter({0, 0.5f, 0});  // now y -0.5 .. 1.5
    }
};

TEST(Queries, OverlapSphereFindsWhatItTouches) {
    QueryScene s;
    struct Case {
        const char* what;
        Vec3 center;
        float radius;
        int mask;
        QueryTriggers triggers;
        // Compared as a whole vector, so order and duplicates count too; the scene's creation
        // order of wall, ball, zone, player matters to the last case.
        std::vector<Collider*> expected;
    };
    // The two wall cases straddle its face at x 4.5: a radius of 1 reaches 4.6 from 3.6, but only
    // 4.4 from 3.4.
    const Case cases[] = {
        {"nothing near", {0, -5, 0}, 1, kAllLayers, QueryTriggers::Collide, {}},
        {"wall face within reach", {3.6f, 0, 0}, 1, kAllLayers, QueryTriggers::Collide, {s.wall}},
        {"just short of the wall", {3.4f, 0, 0}, 1, kAllLayers, QueryTriggers::Collide, {}},
        {"inside the ball", {0, 3, 0}, 0.1f, kAllLayers, QueryTriggers::Collide, {s.ball}},
        {"trigger seen", {0, 0, 4.5f}, 0.2f, kAllLayers, QueryTriggers::Collide, {s.zone}},
        {"trigger ignored", {0, 0, 4.5f}, 0.2f, kAllLayers, QueryTriggers::Ignore, {}},
        {"capsule by its centre offset", {-4, 1.9f, 0}, 0.5f, kAllLayers, QueryTriggers::Collide, {s.player}},
        {"capsule layer masked out", {-4, 1.9f, 0}, 0.5f, ~(1 << 8), QueryTriggers::Collide, {}},
        {"capsule layer asked for", {-4, 1.9f, 0}, 0.5f, 1 << 8, QueryTriggers::Collide, {s.player}},
        {"big sphere, creation order",
         {0, 0, 0},
         10,
         kAllLayers,
         QueryTriggers::Collide,
         {s.wall, s.ball, s.zone, s.player}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Physics::overlapSphere(c.center, c.radius, c.mask, c.triggers), c.expected);
    }
}

TEST(Queries, OverlapSphereSeesObjectsWhereGameCodeJustPutThem) {
    QueryScene s;
    // No step runs between any change in this test and the query after it, so the query itself has
    // to take account of the move, the deactivation and the destroy.
    s.wall->transform().setPosition({0, -5, 0});
    EXPECT_EQ(Physics::overlapSphere({0, -5, 0}, 0.1f), (std::vector<Collider*>{s.wall}));
    s.ball->gameObject().setActive(false);
    EXPECT_TRUE(Physics::overlapSphere({0, 3, 0}, 0.1f).empty());
    destroy(&s.zone->gameObject());
    EXPECT_TRUE(Physics::overlapSphere({0, 0, 5}, 0.1f).empty());
}

TEST(Queries, SphereCastHitsTheFirstColliderOnItsWay) {
    QueryScene s;
    struct Case {
        const char* what;
        Vec3 origin, direction;
        float radius, maxDistance;
        QueryTriggers triggers;
        Collider* expected;
        float distance;  // of the sphere's centre at the hit
        Vec3 normal;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Expected distances are the gap to the surface less the cast radius: the wall gives 4.5 - 0.5
    // = 4, so a limit of 3.9 misses; the ball's underside gives 2.5 - 0.25 = 2.25. The wall's top
    // is at y 2, so a 0.5 sphere clears it from 2.6 (lowest point 2.1) and clips it from 2.4
    // (1.9).
    const Case cases[] = {
        {"straight at the wall", {0, 0, 0}, {1, 0, 0}, 0.5f, inf, QueryTriggers::Collide, s.wall, 4.0f, {-1, 0, 0}},
        {"direction need not be unit",
         {0, 0, 0},
         {7, 0, 0},
         0.5f,
         inf,
         QueryTriggers::Collide,
         s.wall,
         4.0f,
         {-1, 0, 0}},
        {"too short", {0, 0, 0}, {1, 0, 0}, 0.5f, 3.9f, QueryTriggers::Collide, nullptr, 0, {}},
        {"passes above the wall", {0, 2.6f, 0}, {1, 0, 0}, 0.5f, inf, QueryTriggers::Collide, nullptr, 0, {}},
        {"grazes the top edge", {0, 2.4f, 0}, {1, 0, 0}, 0.5f, inf, QueryTriggers::Collide, s.wall, -1, {}},
        {"up into the ball", {0, 0, 0}, {0, 1, 0}, 0.25f, inf, QueryTriggers::Collide, s.ball, 2.25f, {0, -1, 0}},
        {"into the trigger", {0, 0, 0}, {0, 0, 1}, 0.5f, inf, QueryTriggers::Collide, s.zone, 3.5f, {0, 0, -1}},
        {"through the ignored trigger", {0, 0, 0}, {0, 0, 1}, 0.5f, inf, QueryTriggers::Ignore, nullptr, 0, {}},
        {"starting inside the wall", {5, 0, 0}, {1, 0, 0}, 0.5f, inf, QueryTriggers::Collide, nullptr, 0, {}},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, 0.5f, inf, QueryTriggers::Collide, nullptr, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        // A deliberately wrong value, so that a miss which left the result untouched would fail
        // the zero check below.
        hit.distance = 123;
        const bool found = Physics::sphereCast(c.origin, c.radius, c.direction, hit, c.maxDistance, kAllLayers,
                                               c.triggers);
        EXPECT_EQ(found, c.expected != nullptr);
        EXPECT_EQ(hit.collider, c.expected);
        if (!c.expected) {
            EXPECT_EQ(hit.distance, 0);  // a miss leaves nothing stale behind
            continue;
        }
        if (c.distance < 0) continue;  // only that it hits
        EXPECT_NEAR(hit.distance, c.distance, 0.02f);
        // For two unit vectors the dot product is 1 only when they point the same way, so this
        // checks direction and length together.
        EXPECT_NEAR(dot(hit.normal, c.normal), 1, 1e-3f);
        // Distance is in world units along the normalised direction, so {7, 0, 0} also travels 4,
        // not 28. The zero direction never gets here, as it expects a miss.
        const Vec3 centreAtHit = c.origin + c.direction.normalized() * hit.distance;
        // The touching point lies on the sphere's surface, one radius from its centre: for the
        // wall, centre x 4 and point x 4.5.
        EXPECT_NEAR(distance(hit.point, centreAtHit), c.radius, 0.02f);
        EXPECT_EQ(hit.gameObject(), &c.expected->gameObject());
    }
}

}  // namespace
