// The objects behind the match's resource paths: every ball, character and effect exists, is
// built the way the match expects to find it, and looks like itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "game/match/AiHandView.h"
#include "game/match/AiTopHandView.h"
#include "game/match/AiView.h"
#include "game/match/BallView.h"
#include "game/match/PlayerHandView.h"
#include "game/match/PlayerTopHandView.h"
#include "game/match/PlayerView.h"
#include "game/prefabs/CharacterPrefab.h"
#include "game/prefabs/GamePrefabs.h"
#include "game/resources/ResourcesLoad.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "tests/game/GameFixture.h"

using platform::GameObject;
using platform::Vec3;

namespace {

// The number is padded to two digits, so 3 gives "Prefab/Game/ball_03" and 28 gives
// "Prefab/Game/ball_28". The longest result here is 19 characters plus the terminator, and
// snprintf would cut a longer one to fit the buffer.
std::string ballPath(int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Prefab/Game/ball_%02d", n);
    return buf;
}

// Registers the game's prefabs for each test, so that the test bodies can ask for them by resource
// path alone.
class PrefabsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game::prefabs::registerAll();
    }
    // Returns a parentless instance, or null after recording a failure that names the path. EXPECT
    // is used because a gtest ASSERT cannot return from a function that has a result, so callers
    // must check the pointer before using it.
    GameObject* make(const std::string& path) {
        auto prefab = ResourcesLoad::Load<platform::Prefab>(path);
        EXPECT_TRUE(prefab) << path;
        return prefab ? prefab->instantiate(nullptr) : nullptr;
    }
};

// The shop's ball pictures in ball order: ball n is drawn as name n.
const char* const kBallNames[28] = {"volley_s", "socc_s", "chick_s", "base_s",  "bas_s",     "pig_s", "1",
                                    "2",        "3",      "4",       "5",       "6",         "7",     "8",
                                    "9",        "10",     "11",      "12",      "Beachball", "china", "earth",
                                    "qwl",      "panda",  "pokemon", "pumpkin", "ROBOT",     "socc",  "Sphere"};

// Walks all 28 balls. Loading goes straight to the prefab instead of through make, because the
// parameters are compared before anything is built.
TEST_F(PrefabsTest, EveryBallIsABodyWithBothLooksAndItsOwnDesign) {
    std::set<std::string> designs;
    for (int n = 1; n <= 28; ++n) {
        SCOPED_TRACE(ballPath(n));
        auto prefab = ResourcesLoad::Load<platform::Prefab>(ballPath(n));
        ASSERT_TRUE(prefab);
        // A prefab without a name yields the empty string, which matches no entry and so fails.
        // The array starts at zero: ball 1 is checked against "volley_s" and ball 28 against
        // "Sphere".
        EXPECT_EQ(prefab->params().value("name", ""), kBallNames[n - 1]);
        nlohmann::json look = prefab->params();
        // The name has to go before the comparison. With it left in, 28 different names would make
        // every dump unique and the design check could not fail.
        look.erase("name");
        // The JSON library keeps object keys sorted, so two equal designs give the same text
        // whatever order their parameters were written in.
        designs.insert(look.dump());

        GameObject* ball = prefab->instantiate(nullptr);
        ASSERT_TRUE(ball);
        EXPECT_EQ(ball->tag(), "ball");
        auto* view = ball->getComponent<BallView>();
        ASSERT_TRUE(view);
        ASSERT_TRUE(view->m_body);
        EXPECT_FALSE(view->m_body->useGravity()) << "the ball's own rule is its only gravity";
        // Both looks hang on the ball from the start, and the next two lines fix which one shows:
        // the normal look is on and the fire look is off.
        ASSERT_TRUE(view->m_norBall && view->m_fireBall);
        EXPECT_TRUE(view->m_norBall->activeSelf());
        EXPECT_FALSE(view->m_fireBall->activeSelf());
        EXPECT_TRUE(ball->getComponent<platform::SphereCollider>());
        EXPECT_TRUE(view->m_norBall->getComponentInChildren<platform::MeshRenderer>()->texture) << "patterned";
        platform::destroy(ball);
    }
    // The set swallows duplicates, so one repeated design among the 28 balls leaves 27 entries.
    EXPECT_EQ(designs.size(), 28u) << "two balls share a design";
}

// Builds ball 1 twice from the same prefab, the case in which a shared material would be easiest
// to miss.
TEST_F(PrefabsTest, EachBallKeepsItsOwnMaterial) {
    // A fire ball changes its material's bounciness; the next rally's ball must not inherit it.
    GameObject* a = make(ballPath(1));
    GameObject* b = make(ballPath(1));
    ASSERT_TRUE(a && b);
    auto* ca = a->getComponent<platform::SphereCollider>();
    auto* cb = b->getComponent<platform::SphereCollider>();
    EXPECT_NE(ca->sharedMaterial(), cb->sharedMaterial());
    // The write goes through the first ball and the read through the second. If both used one
    // material, the second would read 0 here as well and the last check would fail.
    ca->material().bounciness = 0;
    EXPECT_GT(cb->material().bounciness, 0);
}

// One model to check. The flag chooses the expected tag, the view classes and the side on which
// the hand must lie.
struct CharacterCase {
    std::string path;
    bool player;
};

// The two ranges start differently: players run from 0 to 22 and opponents from 1 to 30, which
// makes 53 cases.
std::vector<CharacterCase> allCharacters() {
    std::vector<CharacterCase> out;
    for (int i = 0; i <= 22; ++i) out.push_back({"Prefab/Game/player_new_" + std::to_string(i), true});
    for (int i = 1; i <= 30; ++i) out.push_back({"Prefab/Game/ai_new_" + std::to_string(i), false});
    return out;
}

// Checks the parts shared by both sides first, then the references between the views, which differ
// in class and field names for players and opponents.
TEST_F(PrefabsTest, EveryCharacterIsWiredForTheMatch) {
    std::set<std::string> looks;
    for (const CharacterCase& c : allCharacters()) {
        SCOPED_TRACE(c.path);
        auto prefab = ResourcesLoad::Load<platform::Prefab>(c.path);
        ASSERT_TRUE(prefab);
        nlohmann::json look = prefab->params();
        // With the side left in, a player and an opponent built alike would count as two looks.
        // Without it they collapse into one entry and the size check at the end fails.
        look.erase("side");
        looks.insert(look.dump());
        GameObject* go = prefab->instantiate(nullptr);
        ASSERT_TRUE(go);
        EXPECT_EQ(go->tag(), c.player ? "Player" : "Ai");
        auto* body = go->getComponent<platform::Rigidbody>();
        ASSERT_TRUE(body);
        EXPECT_TRUE(go->getComponent<platform::CapsuleCollider>());
        auto* animator = go->getComponent<platform::Animator>();
        ASSERT_TRUE(animator);
        // Every listed state must exist in each model's animator, and the state's name is printed
        // when one is missing.
        for (const char* state : game::prefabs::kCharacterStates) EXPECT_TRUE(animator->hasState(state)) << state;

        platform::Transform* hand = go->transform().find("Hand");
        platform::Transform* top = go->transform().find("TopHand");
        // Both children must be there before the lines below dereference them. The lookup has to
        // find "Hand" although that object is inactive.
        ASSERT_TRUE(hand && top);
        EXPECT_FALSE(hand->gameObject().activeSelf()) << "the smash hand shows only while open";
        // Asking for the base Collider leaves the shape open; what matters below is that both are
        // triggers.
        auto* handTrigger = hand->gameObject().getComponent<platform::Collider>();
        auto* topTrigger = top->gameObject().getComponent<platform::Collider>();
        ASSERT_TRUE(handTrigger && topTrigger);
        EXPECT_TRUE(handTrigger->isTrigger());
        EXPECT_TRUE(topTrigger->isTrigger());
        // The hand reaches towards the net, the pass trigger sits over the head.
        const float towardsNet = c.player ? -1.0f : 1.0f;
        // Multiplying by the sign lets one check serve both sides. A player's hand at x = -0.5
        // gives -0.5 * -1 = 0.5 and passes, while an opponent's hand has to lie at positive x.
        EXPECT_GT(hand->localPosition().x * towardsNet, 0);
        EXPECT_GT(top->localPosition().y, 2.0f);

        if (c.player) {
            auto* view = go->getComponent<PlayerView>();
            ASSERT_TRUE(view);
            // These compare addresses, so the view must refer to the very components found on this
            // object and not to those of another instance.
            EXPECT_EQ(view->m_body, body);
            EXPECT_EQ(view->m_Ani, animator);
            ASSERT_TRUE(view->m_bodyBg && view->m_fg && view->m_handObj);
            // The view's hand reference and the child found by name are compared through their
            // game objects, so both must lead to the same one.
            EXPECT_EQ(&view->m_handObj->gameObject(), &hand->gameObject());
            auto* topView = top->gameObject().getComponent<PlayerTopHandView>();
            ASSERT_TRUE(topView);
            // The pass trigger sits on a child object and needs this reference back to the view on
            // the root.
            EXPECT_EQ(topView->m_PlayerView, view);
        } else {
            auto* view = go->getComponent<AiView>();
            ASSERT_TRUE(view);
            EXPECT_EQ(view->m_body, body);
            EXPECT_EQ(view->m_ani, animator);
            ASSERT_TRUE(view->m_bodyBg && view->m_handObj);
            EXPECT_EQ(&view->m_handObj->gameObject(), &hand->gameObject());
            // A negative time counts here as a model without a swing.
            EXPECT_GE(view->m_handEventTime, 0) << "every opponent model swings";
            auto* topView = top->gameObject().getComponent<AiTopHandView>();
            ASSERT_TRUE(topView);
            EXPECT_EQ(topView->m_AiView, view);
        }
        platform::destroy(go);
    }
    // The expected size comes from the case list itself, so adding models to the ranges needs no
    // change here.
    EXPECT_EQ(looks.size(), allCharacters().size()) << "two characters look the same";
}

// Which one am I: every player model carries its ring for the whole match, no opponent has one,
// and a jump lifts the character, not the ring.
TEST_F(PrefabsTest, OnlyThePlayerHasARingAndItStaysOnTheFloorThroughAJump) {
    for (const CharacterCase& c : allCharacters()) {
        SCOPED_TRACE(c.path);
        GameObject* go = make(c.path);
        ASSERT_TRUE(go);
        platform::Transform* ring = go->transform().find("PlayerRing");
        // One comparison covers both directions: a player without a ring fails, and so does an
        // opponent with one.
        EXPECT_EQ(ring != nullptr, c.player);
        if (ring) {
            EXPECT_TRUE(ring->gameObject().activeInHierarchy());
            EXPECT_TRUE(ring->gameObject().getComponentInChildren<platform::MeshRenderer>());
        }
        platform::destroy(go);
    }
    frames(1);

    GameObject* player = make("Prefab/Game/player_new_0");
    ASSERT_TRUE(player);
    platform::Transform* ring = player->transform().find("PlayerRing");
    ASSERT_TRUE(ring);
    // The height is taken in world space before the jump. A local height would stay the same even
    // if the ring rose with its parent.
    const float floorHeight = ring->position().y;
    // The sideways speed of 2 matters as much as the upward 20: without it, a ring that never
    // followed the player would still pass the x check.
    player->getComponent<platform::Rigidbody>()->setVelocity({2, 20, 0});
    frames(10);
    EXPECT_GT(player->transform().position().y, 1.0f) << "in the air";
    EXPECT_NEAR(ring->position().y, floorHeight, 1e-4f) << "the ring stays on the floor";
    EXPECT_NEAR(ring->position().x, player->transform().position().x, 1e-4f) << "and under the player";
}

/// Where the hands, the head and the feet of a posed model are, relative to its root.
std::vector<Vec3> markers(GameObject& root) {
    std::vector<Vec3> out;
    for (const char* path : {"BodyBg/Hips/Torso/ArmL/Fist", "BodyBg/Hips/Torso/ArmR/Fist",
                             "BodyBg/Hips/Torso/Head/Skull", "BodyBg/Hips/LegL/Shoe", "BodyBg/Hips/LegR/Shoe"}) {
        platform::Transform* t = root.transform().find(path);
        EXPECT_TRUE(t) << path;
        // Positions are taken in the root's space, so only the pose counts. A missing part adds a
        // zero vector, which keeps every list at five entries and index k on the same part in each
        // pose.
        out.push_back(t ? root.transform().inverseTransformPoint(t->position()) : Vec3{});
    }
    return out;
}

TEST_F(PrefabsTest, TheFivePosesAreVisiblyDifferent) {
    // For a few differently built models: every pair of states moves some hand, head or foot
    // by a good part of a head's size.
    for (const char* path :
         {"Prefab/Game/player_new_0", "Prefab/Game/player_new_11", "Prefab/Game/ai_new_12", "Prefab/Game/ai_new_22"}) {
        SCOPED_TRACE(path);
        GameObject* go = make(path);
        ASSERT_TRUE(go);
        auto* animator = go->getComponent<platform::Animator>();
        std::vector<std::vector<Vec3>> poses;
        for (const char* state : game::prefabs::kCharacterStates) {
            animator->play(state);
            // The clip is moved on by hand to 0.3, so each state is sampled at the same point
            // without running any frames.
            animator->advance(0.3f);
            poses.push_back(markers(*go));
        }
        // Starting b at a + 1 visits each pair once and never compares a pose with itself; five
        // states give ten pairs.
        for (std::size_t a = 0; a < poses.size(); ++a)
            for (std::size_t b = a + 1; b < poses.size(); ++b) {
                // One marker is enough to tell two poses apart. If a fist moves 0.5 and both shoes
                // stay put, the largest distance is 0.5 and the pair passes.
                float most = 0;
                for (std::size_t k = 0; k < poses[a].size(); ++k)
                    most = std::max(most, (poses[a][k] - poses[b][k]).magnitude());
                EXPECT_GT(most, 0.3f) << game::prefabs::kCharacterStates[a] << " vs "
                                      << game::prefabs::kCharacterStates[b];
            }
    }
}

TEST_F(PrefabsTest, TheFiveEffectsExistAndShowSomething) {
    GameObject* hit = make("Prefab/effect/HitEff");
    ASSERT_TRUE(hit);
    auto* sprite = hit->getComponentInChildren<platform::SpriteRenderer>();
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(sprite->sprite);
    EXPECT_FALSE(sprite->billboard) << "lies on the struck surface";
    for (const char* path : {"Prefab/effect/effect_ball", "Prefab/effect/effect_groundblast",
                             "Prefab/effect/effect_jump_ground", "Prefab/effect/effect_slowmotionblast"}) {
        SCOPED_TRACE(path);
        GameObject* go = make(path);
        ASSERT_TRUE(go);
        auto* ps = go->getComponent<platform::ParticleSystem>();
        ASSERT_TRUE(ps);
        // The particle systems get two frames to emit before they are counted.
        frames(2);
        EXPECT_GT(ps->particleCount(), 0);
    }
    // The blast is told which plane to bounce off; it has one to start with.
    EXPECT_TRUE(make("Prefab/effect/effect_groundblast")->getComponent<platform::ParticleSystem>()->collideWithPlane);
}

TEST_F(PrefabsTest, DigitAndRankPicturesExist) {
    // The digit is appended to the path, so 7 asks for "num_score7" and "num_level7"; a gap in
    // either series fails with its digit.
    for (int d = 0; d <= 9; ++d) {
        EXPECT_TRUE(platform::Resources::loadSprite("Texture/Ui/public/num_score" + std::to_string(d))) << d;
        EXPECT_TRUE(platform::Resources::loadSprite("Texture/Ui/public/num_level" + std::to_string(d))) << d;
    }
    for (const char* letter : {"F", "E", "D", "C", "B", "A", "S"})
        EXPECT_TRUE(platform::Resources::loadSprite(std::string("Texture/Ui/shop/") + letter)) << letter;
}

}  // namespace
