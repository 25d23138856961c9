// The menu in the game's own scene, from launch.
#include <gtest/gtest.h>

#include "../GameFixture.h"
#include "game/GameEntry.h"
#include "game/career/MainMenuView.h"
#include "game/career/MatchCupView.h"
#include "game/career/MatchView.h"
#include "game/match/MainGameView.h"
#include "game/resources/AudioManager.h"
#include "game/resources/AudioObject.h"
#include "game/shell/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

namespace {

class MenuSceneTest : public GameFixture {
protected:
    void TearDown() override {
        platform::Time::setTimeScale(1);
        GameFixture::TearDown();
    }
    /// Launches the game and runs frames until the game scene is up; answers the frames it took.
    int launch() {
        MainMenuView::m_isFirst = true;
        MainMenuView::m_isInit = false;
        game::install(*engine_);
        int n = 0;
        for (; n < 600 && engine_->scenes().activeName() != "MainGame"; ++n) frames(1);
        return n;
    }
    void relaunchEngine() {
        engine_.reset();
        relaunch();
        engine_ = std::make_unique<platform::Engine>();
    }
};

TEST_F(MenuSceneTest, OneTapOnTheMenuAfterTheSplashStartsTheFirstLeagueMatch) {
    const int splash = launch();
    ASSERT_EQ(engine_->scenes().activeName(), "MainGame");
    EXPECT_LE(splash, 3 * 60 + 10);  // the game's own 3 s splash, then the scene
    frames(20);                      // the start button has popped in
    MainMenuView* menu = MainMenuView::get();
    ASSERT_NE(menu, nullptr);
    MainGameView* match = menu->m_MainGameView;
    ASSERT_NE(match, nullptr);
    EXPECT_TRUE(menu->gameObject().activeInHierarchy());
    EXPECT_FALSE(match->gameObject().activeSelf());

    // A first start offers the first day's reward over the menu; the player leaves it for later.
    ASSERT_TRUE(platform::UiSystem::get().viewShown("DailyReward"));
    auto r = platform::UiSystem::get().press("DailyReward.clickBack");
    ASSERT_TRUE(r.ok) << r.error;
    frames(3);
    r = platform::UiSystem::get().press("MainMenuView.clickStartGame");
    ASSERT_TRUE(r.ok) << r.error;
    frames(3);
    EXPECT_FALSE(menu->gameObject().activeInHierarchy());
    EXPECT_TRUE(match->gameObject().activeSelf());
    EXPECT_EQ(match->m_gameMode, 0);
    EXPECT_EQ(GameManager::Instance().m_gameMode, 0);
    EXPECT_EQ(GameManager::Instance().m_UserInfo->m_missInd, 1);  // the first roster opponent
    for (int i = 0; i < 60 * 3 && !match->m_isStartGame; ++i) frames(1);
    EXPECT_TRUE(match->m_isStartGame) << "the intro never handed over to the rally";
}

TEST_F(MenuSceneTest, WithTheStoredSoundOffTheMusicStartsSilentAndEffectsStillPlay) {
    launch();
    GameManager::Instance().m_UserInfo->SoundState = false;
    GameManager::Instance().OnPause();
    relaunchEngine();
    launch();
    frames(2);
    Engine::AudioObject* music = AudioManager::m_bgmAudio.get();
    ASSERT_NE(music, nullptr) << "the music is started, only silent";
    ASSERT_NE(music->m_asAudioSoure, nullptr);
    EXPECT_EQ(music->m_asAudioSoure->volume(), 0);
    EXPECT_FALSE(AudioManager::m_isStop);
    EXPECT_NE(AudioManager::PlayEffectAudio("claim", false, false), nullptr);
}

TEST_F(MenuSceneTest, TheCourtRestsUnderTheCupScreensAndIsDrawnAgainForTheMatch) {
    launch();
    frames(20);
    leaveDailyRewardForLater();
    MainMenuView* menu = MainMenuView::get();
    ASSERT_TRUE(menu && menu->m_MatchView);
    platform::Camera* camera = platform::Camera::main();
    ASSERT_NE(camera, nullptr);
    GameManager::Instance().addCoins(300);
    auto press = [&](const char* handler) {
        auto r = platform::UiSystem::get().press(handler);
        ASSERT_TRUE(r.ok) << handler << ": " << r.error;
        frames(3);
    };
    press("MainMenuView.clickMatch");
    EXPECT_FALSE(camera->enabled());
    press("MatchView.clickMatch");  // the entry gives way to the cup screen: still covered
    EXPECT_FALSE(camera->enabled());
    press("MatchCupView.clickPlay");
    EXPECT_TRUE(camera->enabled());
    EXPECT_TRUE(menu->m_MainGameView->gameObject().activeSelf());
    // Given up: the cup screen again, over the court.
    menu->m_MainGameView->clickPause();
    frames(2);
    press("PauseView.clickGiveUp");
    EXPECT_TRUE(menu->m_MatchView->m_MatchCupView->gameObject().activeSelf());
    EXPECT_FALSE(camera->enabled());
    frames(40);  // the back button's slide, stopped by the match's frozen start, lands
    press("MatchCupView.clickBack");
    press("MatchView.clickBack");
    EXPECT_TRUE(camera->enabled());
    EXPECT_TRUE(menu->gameObject().activeInHierarchy());
}

}  // namespace
