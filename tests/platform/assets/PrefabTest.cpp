/*
 * Checks how a prefab descriptor becomes live objects. A JSON file names a builder and its
 * parameters; the builder, registered under that name, fills a root object that the prefab hands
 * it. The tests read back the names, parents and wired components of the instances, then make sure
 * that a missing or throwing builder yields null, a log line and no stray objects.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AssetsFixture.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace platform;

namespace {

// Sees at awake what its builder wired.
class Hand : public Component {
public:
    Transform* target = nullptr;
    int power = 0;
    bool targetAtAwake = false;
    // Records the wiring at the moment of the call; looking at target later could not tell whether
    // it was set before or after awake.
    void awake() override { targetAtAwake = target != nullptr; }
};

using PrefabTest = assetstest::ResourceFolder;

TEST_F(PrefabTest, DescriptorBuildsWiredInstancesUnderTheParent) {
    write("Prefab/Game/player.prefab.json", R"({"builder": "test.player", "params": {"power": 7, "hands": 2}})");
    Prefabs::registerBuilder("test.player", [](GameObject& root, const nlohmann::json& p) {
        for (int i = 0; i < p.value("hands", 0); ++i) {
            auto* hand = GameObject::create("hand", &root.transform());
            auto* c = hand->addComponent<Hand>();
            c->power = p.value("power", 0);
            c->target = &root.transform();  // wired after addComponent: awake must still see it
        }
    });
    Engine e;
    auto prefab = Resources::load<Prefab>("Prefab/Game/player");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(prefab->builder(), "test.player");
    auto* parent = GameObject::create("court");
    GameObject* a = prefab->instantiate(&parent->transform());
    GameObject* b = Prefabs::instantiate(*prefab);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "player");
    EXPECT_EQ(a->transform().parent(), &parent->transform());
    EXPECT_EQ(b->transform().parent(), nullptr);
    auto hands = a->getComponentsInChildren<Hand>();
    // Two hands, from "hands": 2, both under instance a; the pair built for b must not show up
    // here.
    ASSERT_EQ(hands.size(), 2u);
    for (Hand* h : hands) {
        EXPECT_TRUE(h->awoken());
        EXPECT_TRUE(h->targetAtAwake);
        EXPECT_EQ(h->power, 7);
        EXPECT_EQ(h->target, &a->transform());
    }
}

TEST_F(PrefabTest, UnknownOrFailingBuildersLeaveNothingBehind) {
    Prefabs::registerBuilder("test.throws", [](GameObject& root, const nlohmann::json&) {
        // A child exists before the throw, so the clean-up has partly built work to undo, not just
        // an empty root.
        GameObject::create("half", &root.transform());
        throw std::runtime_error("no model");
    });
    Engine e;
    LogCapture log;
    const auto before = e.objects().size();
    EXPECT_EQ(Prefabs::make("ghost", "test.nobody")->instantiate(), nullptr);
    EXPECT_EQ(Prefabs::make("broken", "test.throws")->instantiate(), nullptr);
    EXPECT_TRUE(log.contains("Prefab ghost: no builder named \"test.nobody\""));
    EXPECT_TRUE(log.contains("Prefab broken: builder \"test.throws\" failed: no model"));
    // The count covers the roots named ghost and broken as well as the child looked up below.
    EXPECT_EQ(e.objects().size(), before);
    EXPECT_EQ(e.find("half"), nullptr);
}

}  // namespace
