// Every way a rally ends is decided in the match's rule step: after a physics step, from what the
// court, the ball and the hands reported, never in the middle of the contacts or on a timer.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "MatchFixture.h"
#include "game/match/WallFwView.h"

namespace {

using platform::Vec3;

class RuleStepTest : public MatchFixture {
protected:
    /// A static shelf the ball can come to rest on; with `limit`, a limit volume around it too.
    void shelf(Vec3 at, bool limit) {
        platform::BuildScope scope;
        auto* top = platform::GameObject::create("shelf");
        top->transform().setPosition(at);
        top->addComponent<platform::BoxCollider>()->setSize({1.2f, 0.2f, 2});
        props_.push_back(top);
        if (!limit) return;
        auto* volume = platform::GameObject::create("limit");
        volume->transform().setPosition(at + Vec3{0, 1, 0});
        auto* box = volume->addComponent<platform::BoxCollider>();
        box->setSize({2, 2.5f, 3});
        box->setTrigger(true);
        volume->addComponent<WallFwView>()->m_isBack = false;
        props_.push_back(volume);
    }
    /// The ball alone on the court at `at`, still, in play.
    void ballAlone(Vec3 at) {
        platform::destroy(&player()->gameObject());
        platform::destroy(&ai()->gameObject());
        ball()->transform().setPosition(at);
        ball()->m_body->setVelocity({});
        ball()->m_body->setAngularVelocity({});
    }
    void clearProps() {
        for (auto* p : props_) platform::destroy(p);
        props_.clear();
    }
    std::vector<platform::GameObject*> props_;
};

TEST_F(RuleStepTest, EveryWayARallyEndsIsDecidedInTheRuleStep) {
    struct Case {
        const char* way;
        std::function<void()> setUp;
        int wantUser, wantAi;
        const char* ballTag;  // how the ball ends: "trap" once it touched the floor
    } cases[] = {
        {"floor, the opponent's half",
         [this] {
             ballAlone({-3, 2, 0});
         },
         1, 0, "trap"},
        {"floor, the player's half",
         [this] {
             ballAlone({3, 2, 0});
         },
         0, 1, "trap"},
        {"at rest (the slow-ball watch)",
         [this] {
             shelf({-2, 3, 0}, false);
             ballAlone({-2, 3.5f, 0});
         },
         1, 0, "ball"},
        {"held in a limit volume",
         [this] {
             shelf({1.5f, 3, 0}, true);
             ballAlone({1.5f, 3.5f, 0});
         },
         0, 1, "ball"},
        {"the player's second smash",
         [this] {
             PlayerHandView* hand = player()->m_handObj;
             player()->m_handNum = 1;
             ball()->transform().setPosition({0.5f, 4, 0});
             hand->m_Ball = ball();
             hand->handBall();
         },
         1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        startRally();
        c.setUp();
        // Whether the rally was found decided just before the rule step, or first just after it.
        bool beforeRules = false, afterRules = false;
        const auto before = engine_->addHook(
            platform::Phase::PhysicsStep,
            [&] {
                if (view_->m_isDown && !afterRules) beforeRules = true;
            },
            MainGameView::kRuleStepOrder - 1);
        const auto after = engine_->addHook(
            platform::Phase::PhysicsStep,
            [&] {
                if (view_->m_isDown) afterRules = true;
            },
            MainGameView::kRuleStepOrder + 1);
        for (int i = 0; i < 60 * 5 && gm().m_userPoint + gm().m_aiPoint == 0; ++i) frames(1);
        engine_->removeHook(before);
        engine_->removeHook(after);
        EXPECT_TRUE(afterRules);
        EXPECT_FALSE(beforeRules);
        EXPECT_EQ(gm().m_userPoint, c.wantUser);
        EXPECT_EQ(gm().m_aiPoint, c.wantAi);
        if (c.ballTag) {
            EXPECT_EQ(ball()->gameObject().tag(), c.ballTag);
        }
        clearProps();
        frames(1);
    }
}

}  // namespace
