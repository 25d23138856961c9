/*
 * Drives the built menu through its handlers, some called directly and some pressed by name
 * through UiSystem, and checks what becomes visible, what is stored and what reaches the host
 * bridge. The round trip under test is a start handler that hides the menu and shows the match,
 * then initGame, which brings the menu back. Animations and guards run on game time, so checks on
 * them first advance it with seconds or frames. MainMenuView's launch flags and the bridge log
 * outlive a test and are reset by the fixture; tests that write platform Settings clear them at
 * their end.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "game/career/MatchView.h"
#include "game/economy/DailyReward.h"
#include "game/shell/Persistence.h"
#include "platform/core/Log.h"
#include "platform/ui/UiSystem.h"

namespace {

class MenuTest : public MenuFixture {};

// Two separate flags are at work: m_isCanTouch is down while the banner is up, and m_isCanClick is
// down for a while after a shop tap. A start needs both, so the test lets each one recover before
// the last start.
TEST_F(MenuTest, RankUpBannerHoldsTheStartsAndTheShopUntilItsButton) {
    user().m_leagueLvStep = 1;  // rank F needs two wins: this win completes it
    menu_->showNext();
    EXPECT_TRUE(menu_->m_upgradeView->activeInHierarchy());
    EXPECT_FALSE(menu_->m_isCanTouch);
    // The bar keeps showing the finished rank while the stored level has already moved on to 1.
    // The new rank's 0/4 appears only after clickUpGrade.
    EXPECT_EQ(menu_->m_leagueSliderTxt->text(), "2/2");
    EXPECT_EQ(user().m_leagueLv, 1);
    // The banner's button fades in: its alpha is 0 right after showNext and 1 by 1.1 s.
    EXPECT_NEAR(menu_->m_upgradeBtn->color().a, 0, 1e-5);
    seconds(1.1);
    EXPECT_NEAR(menu_->m_upgradeBtn->color().a, 1, 1e-5);
    EXPECT_NEAR(menu_->m_leagurSlider->value(), 1, 1e-5);

    // Mode 0 and scene 3 make a leaked cup start visible: it would set the mode to 1 and hide the
    // league hall m_room1, and both are checked below.
    gm().m_gameMode = 0;
    menu_->m_scaneId = 3;
    menu_->clickStartGame();
    menu_->clickStartCupGame(4);
    menu_->clickShop();
    frames(2);
    EXPECT_TRUE(menuShown());
    EXPECT_FALSE(matchShown());
    EXPECT_EQ(gm().m_gameMode, 0);
    EXPECT_TRUE(view_->m_room1->activeSelf());
    EXPECT_EQ(reported("主页-点击联赛"), 0);
    EXPECT_FALSE(menu_->m_isCanClick);  // the shop's own guard still runs

    menu_->clickUpGrade();
    EXPECT_FALSE(menu_->m_upgradeView->activeInHierarchy());
    EXPECT_TRUE(menu_->m_isCanTouch);
    EXPECT_TRUE(menu_->m_CupView->gameObject().activeInHierarchy());
    EXPECT_EQ(menu_->m_leagueSliderTxt->text(), "0/4");
    EXPECT_EQ(imageName(menu_->m_upgradeCupView), "copper");
    seconds(1.2);  // the shop's guard has run out too
    menu_->clickStartGame();
    EXPECT_TRUE(matchShown());
    EXPECT_FALSE(menuShown());
}

// The timing tells a kept guard from a re-armed one. The last check falls 0.5 + 0.65 = 1.15 s
// after the first tap but only 0.65 s after the second, so a guard restarted by the second tap
// would still be closed.
TEST_F(MenuTest, ASecondShopTapWithinItsGuardIsIgnored) {
    menu_->clickShop();
    EXPECT_FALSE(menu_->m_isCanClick);
    seconds(0.5);
    menu_->clickShop();  // ignored: it must not re-arm the guard
    menu_->clickStartGame();
    EXPECT_FALSE(matchShown()) << "the league start waits for the shop's guard";
    seconds(0.65);
    EXPECT_TRUE(menu_->m_isCanClick);
}

TEST_F(MenuTest, TheLaunchEventIsReportedOnTheFirstReturnToTheMenuOnly) {
    // The fixture empties the bridge log before it builds the menu, so this one report comes from
    // the build and the two frames after it. The three returns below must leave it at 1, while the
    // league event counts up with every start.
    EXPECT_EQ(reported("启动页插屏"), 1);  // the menu's start
    for (int i = 0; i < 3; ++i) {
        menu_->clickStartGame();
        frames(2);
        menu_->initGame();
    }
    EXPECT_EQ(reported("启动页插屏"), 1);
    EXPECT_EQ(reported("主页-点击联赛"), 3);
}

TEST_F(MenuTest, CupStartsPickTheirHallAndALeagueStartAfterwardsPlaysInModeZero) {
    struct Case {
        int scaneId, hall;  // hall: index of the cup room shown
    };
    // Ids 0 to 5 pick the hall of the same index; 6 and -1 lie outside that range and fall back to
    // hall 0. Only the hall choice falls back: m_sceneInd still receives the raw id.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 0}, {-1, 0}};
    for (const Case& c : cases) {
        menu_->m_scaneId = c.scaneId;
        menu_->clickStartCupGame(7);
        EXPECT_EQ(view_->m_gameMode, 1);
        EXPECT_EQ(gm().m_gameMode, 1);
        EXPECT_EQ(gm().m_sceneInd, c.scaneId);
        EXPECT_EQ(view_->m_aiInd, 7);
        // A cup match moves the audience root to z 1.5, and initGame has to put it back to 0, or
        // the league hall would be shown with the cup's placing.
        EXPECT_NEAR(view_->m_obBg->localPosition().z, 1.5f, 1e-5);
        EXPECT_FALSE(view_->m_room1->activeSelf());
        for (int i = 0; i < 6; ++i) EXPECT_EQ((*rooms()[i])->activeSelf(), i == c.hall) << c.scaneId << " " << i;
        EXPECT_TRUE(matchShown());
        EXPECT_FALSE(menuShown());

        // Back to the menu: the league hall and the audience where they belong.
        menu_->initGame();
        EXPECT_TRUE(view_->m_room1->activeSelf());
        for (int i = 0; i < 6; ++i) EXPECT_FALSE((*rooms()[i])->activeSelf());
        EXPECT_NEAR(view_->m_obBg->localPosition().z, 0, 1e-5);
        EXPECT_FALSE(matchShown());
        EXPECT_TRUE(menuShown());
    }
    // The last cup round left mode 1 behind in both the match view and the game manager, so the
    // league start must write 0 to both.
    menu_->clickStartGame();
    EXPECT_EQ(view_->m_gameMode, 0);
    EXPECT_EQ(gm().m_gameMode, 0);
    seconds(2.1);
    EXPECT_TRUE(view_->m_isStartGame);
}

TEST_F(MenuTest, LeagueWinsWithoutRankUpRefreshTheBarAndOpenTheLevelCardAndAtTheThirdTheRatingPrompt) {
    struct Case {
        int missInd;
        bool prompt;
    };
    for (const Case& c : {Case{1, false}, Case{2, false}, Case{3, true}, Case{4, false}}) {
        // Level and step are reset for each case so that every win goes from 0/4 to 1/4. Left to
        // add up, the fourth win would complete the rank and raise the banner instead of the level
        // card.
        user().m_leagueLv = 1;  // rank E: four steps
        user().m_leagueLvStep = 0;
        user().m_missInd = c.missInd;
        // The prompt opened by the case with index 3 would otherwise still be up when the next
        // case expects none.
        menu_->m_skipView->gameObject().setActive(false);
        menu_->showNext();
        EXPECT_EQ(menu_->m_skipView->gameObject().activeSelf(), c.prompt) << c.missInd;
        EXPECT_EQ(menu_->m_leagueSliderTxt->text(), "1/4");
        EXPECT_FALSE(menu_->m_upgradeView->activeInHierarchy());
        EXPECT_TRUE(menu_->m_isCanTouch);
        user().m_missInd += 1;  // as the win screen does once showNext returns
        frames(1);
        EXPECT_TRUE(menu_->m_LvView->gameObject().activeInHierarchy()) << c.missInd;
        seconds(0.5);
        EXPECT_NEAR(menu_->m_leagurSlider->value(), 0.25f, 1e-5);
        seconds(2);
        EXPECT_FALSE(menu_->m_LvView->gameObject().activeInHierarchy());
    }
    // A rank-up does not show the prompt even at the third win.
    menu_->m_skipView->gameObject().setActive(false);
    // The level is still 1 from the loop, so this win makes 3 + 1 = 4 of 4 steps and ranks up.
    // With m_missInd at 3 as well, both conditions meet and the banner wins.
    user().m_leagueLvStep = 3;
    user().m_missInd = 3;
    menu_->showNext();
    EXPECT_FALSE(menu_->m_skipView->gameObject().activeSelf());
    EXPECT_TRUE(menu_->m_upgradeView->activeInHierarchy());
}

// Levels 0 to 5 each have their own picture and higher levels stay on the last one, so 6 and 11
// both read legend. The names must match the sprites the fixture registers, spelling included.
TEST_F(MenuTest, TheRankTrophyFollowsTheRankFamily) {
    const std::pair<int, const char*> cases[] = {{0, "lron_01"}, {1, "copper"}, {2, "silver"}, {3, "gold"},
                                                 {4, "super"},   {5, "legend"}, {6, "legend"}, {11, "legend"}};
    for (auto [lv, name] : cases) {
        user().m_leagueLv = lv;
        menu_->reflushCup();
        EXPECT_EQ(imageName(menu_->m_upgradeCupView), name) << lv;
    }
}

TEST_F(MenuTest, EntryAnimationSlidesTheSideButtonsInAndPopsThePanels) {
    platform::Transform* sides[] = {menu_->m_LeftBtn1, menu_->m_LeftBtn2, menu_->m_RightBtn1, menu_->m_RightBtn2};
    // Lets the entry animation from the menu's build finish, so that the x values recorded next
    // are the resting layout and not a point on the slide.
    seconds(1);
    float layout[4];
    for (int i = 0; i < 4; ++i) layout[i] = sides[i]->localPosition().x;
    menu_->showView();
    menu_->showView();  // a replay mid-slide still returns to the layout
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(sides[i]->localPosition().x, i < 2 ? -200 : 200, 1e-4) << i;
    EXPECT_NEAR(menu_->m_ScaleView1->localScale().x, 0, 1e-5);
    // The panels are staggered: at 0.15 s the first is already larger than the second. By 0.65 s
    // both are at full size and the buttons are home.
    seconds(0.15);
    EXPECT_GT(menu_->m_ScaleView1->localScale().x, menu_->m_ScaleView2->localScale().x);
    seconds(0.5);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(sides[i]->localPosition().x, layout[i], 1e-3) << i;
    EXPECT_NEAR(menu_->m_ScaleView1->localScale().x, 1, 1e-5);
    EXPECT_NEAR(menu_->m_ScaleView2->localScale().x, 1, 1e-5);
}

TEST_F(MenuTest, EverySideButtonsScreenIsInTheGame) {
    // The cups, the wheel, the shop and the missions: each side button shows with its screen wired.
    for (auto* btn : {menu_->m_LeftBtn1, menu_->m_LeftBtn2, menu_->m_RightBtn1, menu_->m_RightBtn2})
        EXPECT_TRUE(btn->gameObject().activeSelf()) << btn->gameObject().name();
    EXPECT_TRUE(menu_->m_MatchView && menu_->m_TurnView && menu_->m_ShopView && menu_->m_MissionView);
    EXPECT_TRUE(menuShown());
}

TEST_F(MenuTest, TheCupButtonOpensTheCupEntry) {
    ASSERT_TRUE(menu_->m_MatchView);
    EXPECT_TRUE(menu_->m_LeftBtn1->gameObject().activeSelf());
    seconds(0.7);  // the side buttons slide in
    // Pressing by name goes through the UI system, which can refuse, as it does under the update
    // popup; a direct call to clickMatch would not show that the button can be reached.
    auto r = platform::UiSystem::get().press("MainMenuView.clickMatch");
    ASSERT_TRUE(r.ok) << r.error;
    frames(3);
    EXPECT_FALSE(menuShown());
    EXPECT_TRUE(menu_->m_MatchView->gameObject().activeSelf());
    EXPECT_EQ(reported("主页-点击杯赛"), 1);
    EXPECT_FALSE(menu_->m_PublicView->m_sysbtnBg->gameObject().activeSelf());  // the sub-screen layout
    menu_->m_MatchView->clickBack();
    EXPECT_TRUE(menuShown());
    EXPECT_TRUE(menu_->m_PublicView->m_sysbtnBg->gameObject().activeSelf());
}

TEST_F(MenuTest, RatingPromptPopsInAndRateOpensTheStorePageSetting) {
    menu_->showSkip();
    platform::Transform* card = menu_->m_skipView->m_obj;
    EXPECT_TRUE(menu_->m_skipView->gameObject().activeSelf());
    // The card starts at a scale of 0.01 and has grown to 1 by 0.35 s.
    EXPECT_NEAR(card->localScale().x, 0.01f, 1e-5);
    seconds(0.35);
    EXPECT_NEAR(card->localScale().x, 1, 1e-4);
    // The address is read from Settings, so it has to be set before the click. clickSkip both
    // closes the prompt and opens the page.
    platform::Settings::set("storeUrl", "https://example.org/spike");
    menu_->m_skipView->clickSkip();
    EXPECT_FALSE(menu_->m_skipView->gameObject().activeSelf());
    EXPECT_EQ(platform::Device::lastOpenedUrl(), "https://example.org/spike");
    platform::Settings::clear();
}

TEST_F(MenuTest, AnotherBackendVersionOpensTheUpdatePopupOverEverythingAndItsButtonOpensTheStore) {
    platform::Settings::set("storeUrl", "https://example.org/spike-update");
    menu_->onVersionChecked(false);
    frames(2);
    auto& ui = platform::UiSystem::get();
    EXPECT_TRUE(ui.viewShown("ForceUpdatePopup"));
    auto start = ui.press("MainMenuView.clickStartGame");
    EXPECT_FALSE(start.ok) << "the popup takes every press";
    auto update = ui.press("MainMenuView.clickUpdate");
    ASSERT_TRUE(update.ok) << update.error;
    frames(3);
    EXPECT_EQ(platform::Device::lastOpenedUrl(), "https://example.org/spike-update");
    EXPECT_TRUE(ui.viewShown("ForceUpdatePopup")) << "a forced update cannot be closed";
    EXPECT_FALSE(matchShown());
    platform::Settings::clear();
}

}  // namespace

namespace {

class MenuShellTest : public MenuFixture {};

TEST_F(MenuShellTest, TheTopBarTakesTheMenuLayoutWhileTheMenuIsShownAndHidesForAMatch) {
    PublicView* bar = menu_->m_PublicView;
    auto shown = [](platform::Transform* t) { return t->gameObject().activeInHierarchy(); };
    // hideView takes away the system buttons but leaves the coin display. A match start goes
    // further and hides the whole bar.
    menu_->hideView();
    EXPECT_FALSE(shown(bar->m_sysbtnBg));
    EXPECT_TRUE(shown(bar->m_coinBg));
    menu_->showView();
    EXPECT_TRUE(menuShown());
    EXPECT_TRUE(shown(bar->m_sysbtnBg));
    EXPECT_TRUE(shown(bar->m_exitBg));
    menu_->clickStartGame();
    EXPECT_FALSE(bar->gameObject().activeInHierarchy());
    menu_->initGame();
    EXPECT_TRUE(bar->gameObject().activeInHierarchy());
    EXPECT_TRUE(shown(bar->m_sysbtnBg));
}

TEST_F(MenuShellTest, TheBackKeyIsHandedToTheHost) {
    // Drops what the menu's build sent, so the count below covers this key press alone. A frame
    // passes with the key down and another after its release, and together they may send doback
    // only once.
    platform::HostApp::clear();
    platform::Input::get().keyDown(platform::Key::Escape);
    frames(1);
    platform::Input::get().keyUp(platform::Key::Escape);
    frames(1);
    const auto calls = platform::HostApp::calls();
    const auto backs = std::count_if(calls.begin(), calls.end(), [](const platform::BridgeCall& c) {
        return c.op == "CallAndroidFunc" && !c.args.empty() && c.args[0] == "doback";
    });
    EXPECT_EQ(backs, 1);
}

// This still belongs to the MenuTest suite: unnamed namespace blocks in one source file are the
// same namespace, so the class declared in the first block is visible here.
TEST_F(MenuTest, TheDailyRewardOpensOnTheVersionCheckStepsAsideForAMatchAndIsGoneOnceClaimed) {
    // A first start: the versions agree and the first day is due, so the popup is up over the menu.
    platform::GameObject* popup = menu_->m_dailyRewardPopup.get();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->activeSelf());
    menu_->onVersionChecked(true);
    EXPECT_TRUE(popup->activeInHierarchy());
    EXPECT_TRUE(Global::canShowSign);
    view_->startGameView();  // however a match starts, it never plays under the popup
    EXPECT_FALSE(popup->activeSelf());
    menu_->initGame();
    menu_->showDailyRewardPopup();
    EXPECT_TRUE(popup->activeInHierarchy());

    // A frame after the claim the menu's handle answers null, so the raw popup pointer must not be
    // used from here on.
    popup->getComponent<DailyReward>()->OnBtnClaim(0);
    frames(1);
    EXPECT_EQ(user().m_coins, 50);
    EXPECT_EQ(menu_->m_dailyRewardPopup.get(), nullptr);
    // Capturing starts after the earlier, successful call, so the count covers the two calls
    // below: the message is logged for the first and not repeated for the second.
    platform::LogCapture log;
    menu_->showDailyRewardPopup();
    menu_->showDailyRewardPopup();
    EXPECT_EQ(log.count("no daily reward is due"), 1);
}

}  // namespace
