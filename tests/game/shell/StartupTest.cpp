/*
 * Starts the game through game::install and steps frames to check the way from the loading scene
 * to the main one, and which objects live through that change.
 */
#include <gtest/gtest.h>

#include "../GameFixture.h"
#include "game/economy/MissionManager.h"
#include "game/shell/MonoManager.h"
#include "game/shell/Persistence.h"
#include "platform/core/GameObject.h"

namespace {

class StartupTest : public GameFixture {
protected:
    std::string scene() { return engine_->scenes().activeName(); }
};

TEST_F(StartupTest, SplashHoldsThreeSecondsOfGameTimeThenMainGame) {
    game::install(*engine_);
    EXPECT_EQ(scene(), "Loading");
    frames(2);
    // The day's missions are prepared in the loading scene.
    ASSERT_NE(MissionManager::Existing(), nullptr);
    EXPECT_NE(MissionManager::Instance().m_MissionInfo->LastSigninDay, 0);

    // Three seconds at 60 frames a second are 180 frames. The 400 frames at time scale 0 add
    // nothing, 2 + 170 falls short, and 15 more pass the mark.
    platform::Time::setTimeScale(0);
    frames(400);
    EXPECT_EQ(scene(), "Loading");
    platform::Time::setTimeScale(1);
    frames(170);
    EXPECT_EQ(scene(), "Loading");
    frames(15);
    EXPECT_EQ(scene(), "MainGame");
    EXPECT_NE(Global::Instacne.get(), nullptr);
    EXPECT_EQ(engine_->targetFrameRate(), 60);
}

TEST_F(StartupTest, ALaterGlobalRemovesItselfAndTheRoutineHostSurvivesLoads) {
    game::install(*engine_);
    frames(1);
    Global* first = Global::Instacne.get();
    ASSERT_NE(first, nullptr);
    auto* copy = platform::GameObject::create("Global copy")->addComponent<Global>();
    // The copy is already dead when addComponent returns, with no frame in between.
    EXPECT_FALSE(copy->alive());
    EXPECT_EQ(Global::Instacne.get(), first);

    // Taken before the scene change, so the same address afterwards proves the host was kept, not
    // rebuilt.
    auto* host = &Engine::MonoManager::Instance();
    frames(200);
    EXPECT_EQ(scene(), "MainGame");
    EXPECT_TRUE(host->alive());
    EXPECT_EQ(&Engine::MonoManager::Instance(), host);
    EXPECT_EQ(Global::Instacne.get(), first);
}

}  // namespace
