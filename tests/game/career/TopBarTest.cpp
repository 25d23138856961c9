/*
 * Exercises the menu's top bar and checks what the player sees against what the game keeps. Each
 * case acts on the bar by a direct call, through the game's coin balance or by pressing a named
 * handler, then lets frames or seconds pass and reads the bar's objects, user() and storedUser().
 * Checks placed before any frame runs pin what must happen at once; those after a wait pin how an
 * animation ends. The last case reaches the bar through a match and the menu instead.
 */
#include <gtest/gtest.h>

#include "CareerFixture.h"
#include "game/career/MainMenuView.h"
#include "game/match/MainGameView.h"
#include "game/shell/EventsMgr.h"

namespace {

class TopBarTest : public CareerFixture {};

TEST_F(TopBarTest, FlyingCoinsCreditTheAmountOnceWhenTheFirstCoinLands) {
    ASSERT_EQ(user().m_coins, 0);
    // At least two sprites are needed: with a single coin, "only the first landing pays" would
    // prove nothing. The check also guards the index below.
    ASSERT_GT(bar_->m_moveMoneyImg.size(), 1u);
    platform::Transform* first = bar_->m_moveMoneyImg[0];
    bar_->moveMoney(1234, {640, 200, 0});
    EXPECT_TRUE(shown(first));
    // Nothing is paid while the coins fly; the first landing pays, and only that one.
    int frame = 0;
    // The cap of 120 frames ends the wait if the payment never comes, so the case then fails on
    // the balance instead of hanging.
    while (user().m_coins == 0 && frame < 120) {
        frames(1);
        ++frame;
    }
    EXPECT_EQ(user().m_coins, 1234);
    EXPECT_EQ(storedUser()["m_coins"], 1234);  // kept in the frame it lands: a kill now loses nothing
    EXPECT_FALSE(shown(first)) << "paid before the first coin landed";
    // At 60 frames a second 0.9 s is 54 frames; asking for 50 leaves a little room for rounding.
    EXPECT_GE(frame, 50);  // the fastest flight is 0.3 s out plus 0.6 s in
    // Time for the remaining coins to land as well; the unchanged balance afterwards shows that
    // their landings add nothing.
    seconds(2);
    EXPECT_EQ(user().m_coins, 1234);
    for (auto* coin : bar_->m_moveMoneyImg) EXPECT_FALSE(shown(coin));
    EXPECT_EQ(bar_->m_coins->text(), "1.23k");
}

TEST_F(TopBarTest, WithoutCoinSpritesTheAmountIsStillPaidOnce) {
    // With no sprite there is no landing to trigger the payment, so moveMoney() has to credit and
    // store the amount before it returns. No frame runs before the checks.
    bar_->m_moveMoneyImg.clear();
    bar_->moveMoney(50, {0, 0, 0});
    EXPECT_EQ(user().m_coins, 50);
    EXPECT_EQ(storedUser()["m_coins"], 50);
    seconds(2);
    EXPECT_EQ(user().m_coins, 50);
}

TEST_F(TopBarTest, LayoutsShowTheGroupsAndOtherValuesChangeNothing) {
    struct Case {
        int before, tp;
        bool sys, coin;
    };
    // Each row sets one layout and then another, because the result of a value outside 0 and 1
    // depends on what was there before: 2 after 1 keeps the system buttons hidden, while 2 after 0
    // keeps them shown.
    const Case cases[] = {
        {1, 0, true, true}, {0, 1, false, true}, {1, 2, false, true}, {0, 2, true, true}, {0, -1, true, true}};
    for (const Case& c : cases) {
        bar_->setShowTp(c.before);
        bar_->setShowTp(c.tp);
        EXPECT_EQ(shown(bar_->m_sysbtnBg), c.sys) << c.before << " then " << c.tp;
        EXPECT_EQ(shown(bar_->m_exitBg), c.sys) << c.before << " then " << c.tp;
        EXPECT_EQ(shown(bar_->m_coinBg), c.coin) << c.before << " then " << c.tp;
    }
}

TEST_F(TopBarTest, RefusedPaymentShowsTheTipAndKeepsTheBalance) {
    // One coin short of the price: 699 - 700 = -1, the smallest shortfall, must be refused as a
    // whole.
    user().m_coins = 699;
    EXPECT_FALSE(game().addCoins(-700));
    EXPECT_EQ(user().m_coins, 699);
    platform::Image* tip = bar_->m_coinTips;
    ASSERT_TRUE(tip->gameObject().activeSelf());
    // Read before any frame runs: the tip starts at 100 and has climbed to 200, fully opaque, 0.6
    // s later.
    EXPECT_NEAR(tip->transform().localPosition().y, 100, 1e-3);
    seconds(0.6);
    EXPECT_NEAR(tip->alpha(), 1, 1e-3);
    EXPECT_NEAR(tip->transform().localPosition().y, 200, 1e-3);
    seconds(1.2);  // 1.8 s: fading out and rising
    EXPECT_LT(tip->alpha(), 1);
    EXPECT_GT(tip->transform().localPosition().y, 200);
    // 2.1 s in all since the refusal (0.6 + 1.2 + 0.3), by which time the tip has switched itself
    // off.
    seconds(0.3);
    EXPECT_FALSE(tip->gameObject().activeSelf());
}

TEST_F(TopBarTest, TipDuringTheEntrySlideHoldsTheCounterThenLetsItFinish) {
    const float home = bar_->m_coinBg->localPosition().x;
    bar_->playEf();
    seconds(0.2);
    // A new user has no coins, so taking even one is refused and raises the tip while the slide is
    // still under way.
    game().addCoins(-1);
    const float held = bar_->m_coinBg->localPosition().x;
    seconds(1.0);
    EXPECT_NEAR(bar_->m_coinBg->localPosition().x, held, 1e-3);  // paused while the tip shows
    // The tip is gone about 2.1 s after the refusal, so 2.5 s in all leaves the held slide some
    // 0.4 s to finish.
    seconds(1.5);
    EXPECT_NEAR(bar_->m_coinBg->localPosition().x, home, 1e-3);
}

TEST_F(TopBarTest, EntrySlidesTheGroupsBackHomeEvenWhenReplayedMidSlide) {
    // Taken before playEf(), which moves the groups to their starting places at once.
    const float home[] = {bar_->m_sysbtnBg->localPosition().x, bar_->m_coinBg->localPosition().x,
                          bar_->m_exitBg->localPosition().x};
    bar_->playEf();
    EXPECT_NEAR(bar_->m_sysbtnBg->localPosition().x, -200, 1e-3);
    EXPECT_NEAR(bar_->m_coinBg->localPosition().x, 200, 1e-3);
    EXPECT_NEAR(bar_->m_exitBg->localPosition().x, -200, 1e-3);
    seconds(0.3);
    // Replayed while the groups are between start and home. The slide must still aim at the
    // original places; taking the current position as home would leave the groups short of it.
    bar_->playEf();
    seconds(0.7);
    EXPECT_NEAR(bar_->m_sysbtnBg->localPosition().x, home[0], 1e-3);
    EXPECT_NEAR(bar_->m_coinBg->localPosition().x, home[1], 1e-3);
    EXPECT_NEAR(bar_->m_exitBg->localPosition().x, home[2], 1e-3);
}

TEST_F(TopBarTest, SoundSwitchStopsAndRestartsPlaybackAndIsStored) {
    press("PublicView.clickSysBtn");
    ASSERT_TRUE(bar_->m_btnBg->activeSelf());
    EXPECT_EQ(spriteName(bar_->m_soundImg), "btn_music_o");
    // Proves that the effect plays while sound is on, so the null answers below can only come from
    // the switch.
    ASSERT_NE(AudioManager::PlayEffectAudio("claim", false, false), nullptr);

    press("PublicView.clickSound");
    EXPECT_FALSE(user().SoundState);
    EXPECT_TRUE(AudioManager::m_isStop);
    EXPECT_EQ(AudioManager::PlayEffectAudio("claim", false, false), nullptr);
    EXPECT_EQ(AudioManager::PlayBGM("bgm"), nullptr);
    EXPECT_EQ(spriteName(bar_->m_soundImg), "btn_music_c");
    EXPECT_FALSE(storedUser()["SoundState"].get<bool>());

    press("PublicView.clickSound");
    EXPECT_TRUE(user().SoundState);
    EXPECT_NE(AudioManager::PlayEffectAudio("claim", false, false), nullptr);
    // The pointer is kept through the next two presses: switching off silences this same music
    // object, and switching on brings its volume back.
    auto* music = AudioManager::PlayBGM("bgm");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(spriteName(bar_->m_soundImg), "btn_music_o");
    EXPECT_TRUE(storedUser()["SoundState"].get<bool>());

    // Music already playing comes back to full volume when the sound returns.
    press("PublicView.clickSound");
    EXPECT_NEAR(music->m_asAudioSoure->volume(), 0, 1e-6);
    press("PublicView.clickSound");
    EXPECT_NEAR(music->m_asAudioSoure->volume(), 1, 1e-6);
}

TEST_F(TopBarTest, VibrationSwitchTogglesItsPictureAndIsStored) {
    press("PublicView.clickSysBtn");
    press("PublicView.clickShake");
    EXPECT_FALSE(user().YaoState);
    EXPECT_EQ(spriteName(bar_->m_shakeImg), "btn_shock_c");
    EXPECT_FALSE(storedUser()["YaoState"].get<bool>());
    press("PublicView.clickShake");
    EXPECT_TRUE(user().YaoState);
    EXPECT_EQ(spriteName(bar_->m_shakeImg), "btn_shock_o");
    // Reopening the panel reads the stored switches.
    user().SoundState = false;
    // This press closes the panel that is still open. The field was changed directly, so the
    // picture can only catch up when the next clickSysBtn() opens the panel again.
    press("PublicView.clickSysBtn");
    EXPECT_FALSE(bar_->m_btnBg->activeSelf());
    bar_->clickSysBtn();
    EXPECT_TRUE(bar_->m_btnBg->activeSelf());
    EXPECT_EQ(spriteName(bar_->m_soundImg), "btn_music_c");
}

TEST_F(TopBarTest, BalanceTextFollowsTheEventsAndStopsListeningWhenDestroyed) {
    EXPECT_EQ(bar_->m_coins->text(), "0");
    game().addCoins(1500000);
    seconds(0.6);
    EXPECT_EQ(bar_->m_coins->text(), "1.50m");
    auto& bus = Engine::EventsMgr::Instance();
    // Other listeners may exist, so the case compares counts instead of expecting zero. The same
    // number serves for Tips_Reflush below, which holds only while both events start with equally
    // many handlers.
    const auto before = bus.handlerCount("Diamond_Reflush");
    platform::destroy(&bar_->gameObject());
    frames(2);
    EXPECT_EQ(bus.handlerCount("Diamond_Reflush"), before - 1);
    EXPECT_EQ(bus.handlerCount("Tips_Reflush"), before - 1);
    EXPECT_TRUE(game().addCoins(1));  // nothing left to call
    // 1500001 - 5000000 is below zero, so this takes the refusal path, as the line above takes the
    // credit path, both with the bar gone.
    EXPECT_FALSE(game().addCoins(-5000000));
}

}  // namespace

namespace {

TEST_F(TopBarTest, MatchEntryRunsTheBarEntryThroughTheMenu) {
    const float home = bar_->m_coinBg->localPosition().x;
    auto* menu = platform::GameObject::create("MainMenu")->addComponent<MainMenuView>();
    // The only link made by hand is from menu to bar. The match is given neither, so its playEf()
    // has to find the menu by itself.
    menu->m_PublicView = bar_;
    auto* match = platform::GameObject::create("MainGameView")->addComponent<MainGameView>();
    frames(2);
    match->playEf();
    EXPECT_NEAR(bar_->m_coinBg->localPosition().x, 200, 1e-3);
    seconds(0.7);
    EXPECT_NEAR(bar_->m_coinBg->localPosition().x, home, 1e-3);
}

}  // namespace
