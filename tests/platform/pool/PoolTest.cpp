/*
 * Checks that pools hand back the same objects instead of building new ones, by comparing pointers
 * and the counters of a Blip on each pooled sound object. The fixture loads one scene and gives
 * the AudioManager pool a builder; the tests then spawn and despawn through the manager by pool
 * name, or directly on a pool. They also cover what a scene load takes away, which requests are
 * refused, and how one pool keeps objects of different prefabs apart.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/pool/PoolManager.h"

using namespace platform;

namespace {

// Counts its wake-ups so reuse can be told from rebuilding.
class Blip : public Component {
public:
    int awakes = 0, enables = 0, disables = 0;
    void awake() override { ++awakes; }
    void onEnable() override { ++enables; }
    void onDisable() override { ++disables; }
};

class PoolTest : public ::testing::Test {
protected:
    // Must stay the first member: the two references below are initialised from it, in declaration
    // order.
    Engine engine;
    PoolManager& pools = engine.service<PoolManager>();
    ObjectPool& sounds = pools.pool("AudioManager");
    void SetUp() override {
        engine.scenes().registerScene("Loading", [] {});
        engine.scenes().registerScene("MainGame", [] {});
        engine.scenes().load("Loading");
        // The built object is named GameAudio although the pool is AudioManager, so the name check
        // in the first test shows which of the two names a spawned object gets.
        sounds.setBuilder("GameAudio", [](GameObject& root) { root.addComponent<Blip>(); });
    }
};

TEST_F(PoolTest, HandsBackTheSameObjectAfterItIsReturned) {
    GameObject* a = pools.spawn("AudioManager");
    ASSERT_TRUE(a);
    auto* blip = a->getComponent<Blip>();
    EXPECT_EQ(a->name(), "GameAudio");
    EXPECT_EQ(a->transform().parent(), &sounds.holder().transform());
    GameObject* b = sounds.spawn();  // the first is still out: a second one is made
    ASSERT_TRUE(b);
    EXPECT_NE(a, b);
    EXPECT_EQ(sounds.spawnedCount(), 2);

    EXPECT_TRUE(pools.despawn(a));
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(blip->disables, 1);
    // Returning an idle object again succeeds but changes nothing. A second idle entry would let
    // two callers receive the same object.
    EXPECT_TRUE(sounds.despawn(a));  // again: no second idle entry
    EXPECT_EQ(sounds.idleCount(), 1);
    EXPECT_EQ(sounds.spawn(), a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(blip->awakes, 1);  // reused, not rebuilt
    // Enabled once when built and once when spawned again, while awake ran only the first time.
    EXPECT_EQ(blip->enables, 2);
    GameObject* c = sounds.spawn();
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);

    auto* court = GameObject::create("court");
    // With a, b and c all out, b becomes the only idle object, so the next spawn has to return it,
    // this time under the parent passed in.
    sounds.despawn(b);
    EXPECT_EQ(sounds.spawn(&court->transform()), b);
    EXPECT_EQ(b->transform().parent(), &court->transform());
    sounds.despawn(b);
    EXPECT_EQ(b->transform().parent(), &sounds.holder().transform());  // back under the holder when idle
}

TEST_F(PoolTest, PersistentPoolsSurviveSceneLoads) {
    ObjectPool& effects = pools.pool("Effects");
    effects.setBuilder("spark", [](GameObject&) {});
    sounds.setPersistent(true);
    GameObject* kept = sounds.spawn();
    // The first object is still out, so this builds a second; the pool enters the load with one
    // object in use and one idle.
    GameObject* keptIdle = sounds.spawn();
    sounds.despawn(keptIdle);
    // A Ref tests false once its object is destroyed, so it can be asked after the load, where a
    // raw pointer could not.
    Ref<GameObject> lost(effects.spawn());
    Ref<GameObject> keptRef(kept);
    engine.scenes().load("MainGame");
    engine.frame(1.0 / 60);
    ASSERT_TRUE(keptRef);
    EXPECT_TRUE(kept->alive() && keptIdle->alive());
    EXPECT_EQ(sounds.spawn(), keptIdle);
    EXPECT_FALSE(lost);
    // The scene took the plain pool's objects and holder; it makes them again.
    GameObject* fresh = effects.spawn();
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->alive());
    EXPECT_EQ(fresh->transform().parent(), &effects.holder().transform());
    // The object lost with the scene no longer counts as spawned.
    EXPECT_EQ(effects.spawnedCount(), 1);
}

TEST_F(PoolTest, StrangersAndMissingTemplatesAreRefused) {
    LogCapture log;
    auto* stranger = GameObject::create("stranger");
    EXPECT_FALSE(pools.despawn(stranger));
    EXPECT_FALSE(sounds.despawn(stranger));
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_TRUE(log.contains("stranger did not come from a pool"));

    EXPECT_EQ(pools.spawn("Nowhere"), nullptr);
    EXPECT_TRUE(log.contains("No pool named Nowhere"));
    // Asking the manager for a pool creates it, unlike spawning by an unknown name, which only
    // logs and returns null.
    ObjectPool& empty = pools.pool("Empty");
    EXPECT_FALSE(empty.hasTemplate());
    EXPECT_EQ(empty.spawn(), nullptr);
    EXPECT_EQ(empty.spawn(), nullptr);
    // Two failed spawns leave one log line.
    EXPECT_EQ(log.count("Pool Empty has no template"), 1);

    GameObject* gone = sounds.spawn();
    sounds.despawn(gone);
    destroy(gone);  // destroyed while idle: the pool makes a new one
    GameObject* next = sounds.spawn();
    ASSERT_TRUE(next);
    EXPECT_NE(next, gone);
    EXPECT_TRUE(next->alive());
}

TEST_F(PoolTest, PrefabTemplatesKeepTheirIdleObjectsApart) {
    Prefabs::registerBuilder("pool.test", [](GameObject& root, const nlohmann::json& p) {
        root.setTag(p.value("tag", "Untagged"));
        root.addComponent<Blip>();
    });
    std::shared_ptr<const Prefab> ball = Prefabs::make("ball", "pool.test", {{"tag", "ball"}});
    std::shared_ptr<const Prefab> trap = Prefabs::make("trap", "pool.test", {{"tag", "trap"}});
    ObjectPool& fx = pools.pool("Fx");
    fx.setTemplate(ball);
    GameObject* b = fx.spawn();
    GameObject* t = fx.spawn(trap);
    ASSERT_TRUE(b && t);
    EXPECT_TRUE(b->compareTag("ball"));
    EXPECT_TRUE(t->compareTag("trap"));
    fx.despawn(b);
    fx.despawn(t);
    // The trap was returned last and is asked for first; each request must find the idle object
    // made from its own prefab.
    EXPECT_EQ(fx.spawn(trap), t);
    EXPECT_EQ(fx.spawn(ball), b);  // the pool's own template is the same prefab
    EXPECT_EQ(fx.idleCount(), 0);
    // Both objects are out again, so the pool builds another from its own template, the ball.
    GameObject* more = fx.spawn();
    EXPECT_NE(more, b);
    EXPECT_TRUE(more->compareTag("ball"));
}

}  // namespace
