/*
 * Creates one object, checks a weak reference before and after destroy, and runs a frame.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

using namespace platform;

TEST(EngineSmoke, CreatesAndDestroys) {
    Engine engine;
    GameObject* go = GameObject::create("a");
    Ref<GameObject> ref(go);
    EXPECT_TRUE(ref);
    destroy(go);
    EXPECT_FALSE(ref);
    engine.frame(1.0 / 60);
}
