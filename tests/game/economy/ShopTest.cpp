// The shop in the game's own scene, opened from the menu's button and driven through the pointer
// and the keys as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../GameFixture.h"
#include "game/GameEntry.h"
#include "game/ads/AdLoaderView.h"
#include "game/career/MainMenuView.h"
#include "game/career/PublicView.h"
#include "game/economy/MissionManager.h"
#include "game/economy/ShopView.h"
#include "game/match/MainGameView.h"
#include "game/match/rg_CameraOrbit.h"
#include "game/shell/GameManager.h"
#include "game/widgets/ScrollViewListener.h"
#include "game/widgets/ScrollViewListener2.h"
#include "platform/core/Engine.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/json/Json.h"
#include "platform/sdk/host/HostApp.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace {

// Boots the whole game on a temporary store for every test, opens the shop from the menu and
// checks four places against each other: the shop's widgets, the live user record, the JSON in the
// store and the model standing on the court. Input goes mostly through real button presses, keys
// and drags, and each helper then runs enough frames for the result to land before anything is
// read. Browsing writes the tried-on item into the live record, so many tests turn on what remains
// after closing, buying or quitting.
class ShopTest : public GameFixture {
protected:
    // The advert setting goes in before launch(), whose frames give the ad manager time to get its
    // units. launch() comes last because its fatal checks return from launch() alone, not from its
    // caller.
    void SetUp() override {
        GameFixture::SetUp();
        platform::HostApp::clear();
        platform::Settings::set("ads", "fill");
        launch();
    }
    // Tests here switch adverts to "double" or "nofill", and the base fixture does not touch that
    // setting, so it is put back for whatever test runs next.
    void TearDown() override {
        platform::Settings::set("ads", "fill");
        GameFixture::TearDown();
    }

    void launch() {
        // These flags are static and outlive the engine, so a second launch in the same process
        // must set them again to count as a first start.
        MainMenuView::m_isFirst = true;
        MainMenuView::m_isInit = false;
        game::install(*engine_);
        // Waits at most 600 frames, 10 s of game time at 1/60 s each, and stops as soon as the
        // scene is up.
        for (int n = 0; n < 600 && engine_->scenes().activeName() != "MainGame"; ++n) frames(1);
        ASSERT_EQ(engine_->scenes().activeName(), "MainGame");
        frames(60);  // the menu has slid in and the ad manager has its units
        // The reward offer lies over the menu and has to go before the menu's buttons are pressed.
        // When no offer is shown, as may be the case after a relaunch, the call does nothing.
        leaveDailyRewardForLater();
        // Looked up on every launch, because a relaunch destroys the previous scene and with it
        // the objects these pointers named.
        menu_ = MainMenuView::get();
        ASSERT_NE(menu_, nullptr);
        shop_ = dynamic_cast<ShopView*>(menu_->m_ShopView);
        ASSERT_NE(shop_, nullptr) << "the menu's scene wires the shop";
    }
    /// As a relaunch: the game shut down (its quit save) and started again on the same store.
    void relaunchGame() {
        game::shutdown();  // before the scene goes, as the game's own restart does
        engine_.reset();
        // Shuts the managers down a second time, then closes and reopens the shared store. The
        // data folder is not cleared here, unlike in SetUp(), so whatever the quit save wrote is
        // what the new game reads.
        relaunch();
        engine_ = std::make_unique<platform::Engine>();
        launch();
    }

    void press(const std::string& handler) {
        auto r = platform::UiSystem::get().press(handler);
        // A failed press ends this helper only; the test that called it carries on with its next
        // line.
        ASSERT_TRUE(r.ok) << handler << ": " << r.error;
        frames(3);
    }
    void openShop() {
        press("MainMenuView.clickShop");
        frames(40);  // the side buttons have slid in
    }
    /// The right (+1) or left (-1) key, once per page, each turn let land.
    void turn(int pages) {
        for (int i = 0; i < std::abs(pages); ++i) {
            // Down and up arrive without a frame between them, so one call is one tap. The 30
            // frames after it, half a second, let the page land before the next tap: turn(-3) is
            // three separate Left taps.
            platform::Input::get().keyDown(pages > 0 ? platform::Key::Right : platform::Key::Left);
            platform::Input::get().keyUp(pages > 0 ? platform::Key::Right : platform::Key::Left);
            frames(30);
        }
    }
    /// A drag of the pointer from `from` to `to` in a few moves, as a finger would.
    void drag(platform::Vec2 from, platform::Vec2 to) {
        auto& input = platform::Input::get();
        input.pointerMove(from);
        input.pointerDown(0, from);
        frames(1);
        for (int i = 1; i <= 6; ++i) {
            // Each move covers a sixth of the way and gets its own frame, so the list sees a
            // moving pointer and not a jump. From +150 to -150 the pointer passes 100, 50, 0, -50
            // and -100 before it arrives.
            input.pointerMove(from + (to - from) * (static_cast<float>(i) / 6));
            frames(1);
        }
        input.pointerUp(0, to);
        frames(30);
    }
    /// Where a tab's list window is on the canvas.
    static platform::Vec2 listCentre(platform::GameObject& tab) {
        return tab.transform().find("List")->gameObject().getComponent<platform::UiRect>()->canvasPosition();
    }

    UserInfo& user() { return *GameManager::Instance().m_UserInfo; }
    platform::Json stored() {
        // Parsed afresh from the store on each call, so it shows what was really saved and not the
        // record in memory. Text that does not parse gives an empty object.
        auto parsed = platform::parseJson(store().getString("SaveData", "{}"));
        return parsed.ok ? parsed.value : platform::Json::object();
    }
    MainGameView& match() { return *menu_->m_MainGameView; }
    static std::string modelIn(platform::Transform* container) {
        // Takes the first child still alive, so a model already destroyed but still listed is not
        // mistaken for the current one. A null or empty container gives an empty name.
        for (int i = 0; container && i < container->childCount(); ++i)
            if (container->child(i)->gameObject().alive()) return container->child(i)->gameObject().name();
        return "";
    }
    std::string courtPlayer() { return modelIn(match().m_playerBg); }
    std::string courtBall() { return modelIn(match().m_ballBg); }
    static int reported(const std::string& event) {
        const auto calls = platform::HostApp::calls();
        // Counts from the last HostApp::clear(), so a test that wants a count per step must clear
        // before each step.
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto& c) {
            return c.op == "CallAndroidUseToolsFunc" && c.args.size() == 2 && c.args[1] == event;
        }));
    }
    bool shown(platform::GameObject* go) { return go && go->activeInHierarchy(); }

    MainMenuView* menu_ = nullptr;
    ShopView* shop_ = nullptr;
};

TEST_F(ShopTest, TheMenusButtonOpensTheShopOnCharactersWithTheCourtAsItsPreview) {
    ASSERT_TRUE(menu_->m_RightBtn1->gameObject().activeInHierarchy()) << "the shop button shows";
    openShop();
    EXPECT_TRUE(shop_->gameObject().activeInHierarchy());
    EXPECT_FALSE(menu_->gameObject().activeInHierarchy());
    EXPECT_EQ(shop_->m_topInd, 0);
    EXPECT_TRUE(shown(shop_->m_roleBg));
    EXPECT_FALSE(shown(shop_->m_ballBg));
    EXPECT_TRUE(shown(shop_->m_roleUsingBtn)) << "character 0 is owned and in use";
    // The "_01" ending marks the tab that is not selected: here it is on the ball picture, and
    // after the switch to balls it moves to the character picture.
    EXPECT_EQ(shop_->m_topImg1->sprite()->name, "gmkm_iocn");
    EXPECT_EQ(shop_->m_topImg2->sprite()->name, "gfi_icon_01");
    // The top bar in its shop layout: the coins, no settings.
    EXPECT_FALSE(menu_->m_PublicView->m_sysbtnBg->gameObject().activeInHierarchy());
    EXPECT_TRUE(menu_->m_PublicView->m_coinBg->gameObject().activeInHierarchy());
    rg_CameraOrbit& cam = *match().m_rg_CameraOrbit;
    EXPECT_EQ(cam.m_moveOffset->localPosition(), cam.m_playerPos);

    press("ShopView.clickBallTab");
    EXPECT_EQ(shop_->m_topInd, 1);
    EXPECT_TRUE(shown(shop_->m_ballBg));
    EXPECT_EQ(shop_->m_topImg1->sprite()->name, "gmkm_iocn_01");
    EXPECT_EQ(shop_->m_topImg2->sprite()->name, "gfi_icon");
    EXPECT_EQ(cam.m_moveOffset->localPosition(), cam.m_ballPos);

    press("ShopView.clickClose");
    EXPECT_FALSE(shop_->gameObject().activeInHierarchy());
    EXPECT_TRUE(menu_->gameObject().activeInHierarchy());
    EXPECT_TRUE(menu_->m_PublicView->m_sysbtnBg->gameObject().activeInHierarchy());
    // The camera offset is compared exactly, so it gets these frames, on top of the three in
    // press(), to come back to its resting place.
    frames(6);
    EXPECT_EQ(cam.m_moveOffset->localPosition(), cam.m_initPos);
}

TEST_F(ShopTest, DragsAndKeysTurnOnePageAtATimeAndTheCourtShowsEachCharacter) {
    openShop();
    ScrollViewListener2& list = *shop_->m_playerScroll;
    const platform::Vec2 at = listCentre(*shop_->m_roleBg);
    drag(at + platform::Vec2{150, 0}, at + platform::Vec2{-150, 0});  // towards smaller x: the next one
    EXPECT_EQ(list.CurIndex, 1);
    EXPECT_EQ(shop_->m_roleInd, 1);
    // The record follows the browsed page even though character 1 has not been bought. Closing and
    // quitting therefore have to put an owned one back, which later tests check.
    EXPECT_EQ(user().m_roleInd, 1) << "tried on";
    EXPECT_EQ(courtPlayer(), "player_new_1");
    EXPECT_TRUE(shown(shop_->m_roleBuyBtn));
    EXPECT_EQ(shop_->m_roleBuyTxt->text(), "200");

    drag(at, at + platform::Vec2{3, 0});  // too short: snaps back
    EXPECT_EQ(list.CurIndex, 1);
    // From page 1 two turns reach 3, and three turns back reach 0, where one more Left must leave
    // the page alone.
    turn(+2);
    EXPECT_EQ(courtPlayer(), "player_new_3");
    turn(-3);
    EXPECT_EQ(list.CurIndex, 0);
    turn(-1);  // nothing before the first
    EXPECT_EQ(list.CurIndex, 0);
    EXPECT_EQ(courtPlayer(), "player_new_0");
}

TEST_F(ShopTest, PagesTurnByThePlayersOwnKeys) {
    auto read = platform::parseBindings("left = a\nright = d\n");
    ASSERT_TRUE(read.error.empty()) << read.error;
    platform::Input::get().setBindings(read.bindings);
    openShop();
    auto key = [&](platform::Key k) {
        platform::Input::get().keyDown(k);
        platform::Input::get().keyUp(k);
        frames(30);
    };
    key(platform::Key::D);
    EXPECT_EQ(shop_->m_playerScroll->CurIndex, 1) << "d is the player's right";
    key(platform::Key::Right);
    EXPECT_EQ(shop_->m_playerScroll->CurIndex, 1) << "the arrow is no longer bound";
    key(platform::Key::A);
    EXPECT_EQ(shop_->m_playerScroll->CurIndex, 0);
    // The bindings sit in the shared Input object, so the defaults are restored for later tests.
    platform::Input::get().setBindings(platform::Bindings::defaults());
}

TEST_F(ShopTest, LeavingGivesABrowsedCharacterNotOwnedBackToTheLastOneOwned) {
    // Exactly the price of character 1, so the purchase further down succeeds and leaves nothing
    // over.
    user().m_coins = 200;
    openShop();
    turn(+3);
    press("ShopView.clickClose");
    EXPECT_EQ(user().m_roleInd, 0) << "the one selected when the shop opened";
    EXPECT_EQ(courtPlayer(), "player_new_0");

    frames(70);  // the menu's button takes taps again 1.1 s after the last one, once slid in
    openShop();  // on the selection again, character 0
    turn(+1);
    press("ShopView.clickBuyRole");
    turn(+4);  // character 5, not owned
    EXPECT_EQ(courtPlayer(), "player_new_5");
    press("ShopView.clickClose");
    EXPECT_EQ(user().m_roleInd, 1) << "the last one bought";
    EXPECT_EQ(courtPlayer(), "player_new_1");

    // Left while a page is still turning: the turn lands on a closed shop and changes nothing.
    frames(70);
    openShop();
    platform::Input::get().keyDown(platform::Key::Right);
    platform::Input::get().keyUp(platform::Key::Right);
    frames(3);
    // Called directly to close three frames into the turn from character 1 to 2, long before the
    // 30 frames a turn is given to land. If the late landing still counted, the record would say
    // 2.
    shop_->clickClose();
    frames(30);
    EXPECT_EQ(user().m_roleInd, 1);
    EXPECT_EQ(courtPlayer(), "player_new_1");
}

TEST_F(ShopTest, BrowsingToAnOwnedBallSelectsItAndLeavingKeepsIt) {
    user().m_ballInfos[4] = 1;
    openShop();
    press("ShopView.clickBallTab");
    turn(+4);
    EXPECT_EQ(user().m_ballInd, 4);
    EXPECT_TRUE(shown(shop_->m_ballUsingBtn));
    EXPECT_FALSE(shown(shop_->m_ballAdBtn));
    // Ball models are numbered from one while indices start at zero, so ball 4 is "ball_05".
    // Character models use the index itself.
    EXPECT_EQ(courtBall(), "ball_05");
    turn(+1);  // ball 5 is locked: tried on, with its advert button
    EXPECT_EQ(courtBall(), "ball_06");
    EXPECT_TRUE(shown(shop_->m_ballAdBtn));
    turn(-1);
    press("ShopView.clickClose");
    EXPECT_EQ(user().m_ballInd, 4);
    EXPECT_EQ(courtBall(), "ball_05");
}

TEST_F(ShopTest, PricesAndCoins) {
    struct Case {
        int role;
        std::int64_t coins;
        bool bought;
    };
    // Characters from 10 on cost the default 5000; exactly the price buys, one coin less does not.
    const Case cases[] = {{1, 200, true}, {9, 4999, false}, {10, 5000, true}, {22, 5000, true}, {2, 499, false}};
    openShop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        // Cleared per case, so the event count below belongs to this purchase alone.
        platform::HostApp::clear();
        user().m_coins = c.coins;
        shop_->m_playerScroll->SetCurIndex(c.role);
        frames(40);
        EXPECT_EQ(shop_->m_roleBuyTxt->text(), std::to_string(GameManager::Instance().getRoleCost(c.role)));
        press("ShopView.clickBuyRole");
        EXPECT_EQ(user().m_roleInfos[static_cast<std::size_t>(c.role)], c.bought ? 1 : 0);
        // Zero is right for the bought cases because each is given exactly its price: 5000 - 5000
        // for character 10.
        EXPECT_EQ(user().m_coins, c.bought ? 0 : c.coins);
        EXPECT_EQ(reported(ShopView::kBuyRoleEvent + std::to_string(c.role)), c.bought ? 1 : 0);
        EXPECT_EQ(shown(&menu_->m_PublicView->m_coinTips->gameObject()), !c.bought) << "the not-enough-coins tip";
        EXPECT_EQ(stored()["UserData"]["m_roleInfos"][c.role], c.bought ? 1 : 0) << "a purchase is stored at once";
        // Without this wait of 2.5 s, the tip from a refused case could still be up when the next
        // case expects none.
        frames(150);  // the tip has gone
    }
    EXPECT_EQ(GameManager::Instance().getRoleCost(10), 5000);
}

TEST_F(ShopTest, AnOwnedCharacterCostsNothingAndReportsNoEvent) {
    user().m_coins = 1000;
    user().m_roleInfos[1] = 1;
    openShop();
    turn(+1);
    EXPECT_TRUE(shown(shop_->m_roleUsingBtn));
    shop_->clickBuyRole();  // a second purchase by a double tap or the console
    // Character 1 costs 200, so a second charge would show here as 800.
    EXPECT_EQ(user().m_coins, 1000);
    EXPECT_EQ(reported(std::string(ShopView::kBuyRoleEvent) + "1"), 0);
}

TEST_F(ShopTest, ABallUnlockedByAnAdvertThatPaysTwiceIsUnlockedOnceAndStoredAtOnce) {
    platform::Settings::set("ads", "double");
    openShop();
    press("ShopView.clickBallTab");
    turn(+2);
    // Read before the advert plays, so the later comparison shows whether the unlock was counted
    // as a watched video.
    const int videos = MissionManager::Instance().m_MissionInfo->m_DayVal[1];
    press("ShopView.clickBuyBall");
    frames(60 * 6);
    EXPECT_EQ(user().m_ballInfos[2], 1);
    EXPECT_EQ(user().m_ballInd, 2);
    EXPECT_EQ(stored()["UserData"]["m_ballInfos"][2], 1);
    EXPECT_EQ(stored()["UserData"]["m_ballInd"], 2);
    EXPECT_TRUE(shown(shop_->m_ballUsingBtn));
    EXPECT_FALSE(AdLoaderView::instance->shown());
    EXPECT_EQ(MissionManager::Instance().m_MissionInfo->m_DayVal[1], videos) << "not a watched video";
    // One ball owned from the start plus ball 2. The second payout must not unlock another.
    EXPECT_EQ(std::count(user().m_ballInfos.begin(), user().m_ballInfos.end(), 1), 2);

    // Switched while the game runs, so the next request, for ball 3, finds no advert and must
    // unlock nothing.
    platform::Settings::set("ads", "nofill");
    turn(+1);
    press("ShopView.clickBuyBall");
    frames(60);
    EXPECT_TRUE(AdLoaderView::instance->noAdvert());
    EXPECT_EQ(user().m_ballInfos[3], 0);
    EXPECT_EQ(stored()["UserData"]["m_ballInfos"][3], 0);
}

TEST_F(ShopTest, AfterARelaunchTheListsOpenOnTheSelectionAndAQuitNeverKeepsATriedOnItem) {
    user().m_roleInfos[4] = 1;
    user().m_roleInd = 4;
    user().m_ballInfos[3] = 1;
    user().m_ballInd = 3;
    // The edits above exist only in memory until this saves them.
    GameManager::Instance().OnPause();
    relaunchGame();
    openShop();
    // A list left on its first page would hand the player its first item for simply looking in.
    EXPECT_EQ(shop_->m_playerScroll->CurIndex, 4);
    EXPECT_EQ(user().m_roleInd, 4);
    EXPECT_EQ(courtPlayer(), "player_new_4");
    press("ShopView.clickBallTab");
    frames(30);
    EXPECT_EQ(shop_->m_ballScroll->CurIndex, 3);
    EXPECT_EQ(user().m_ballInd, 3);
    EXPECT_EQ(courtBall(), "ball_04");

    turn(+3);  // ball 6, not owned, on the court
    press("ShopView.clickRoleTab");
    turn(+2);  // character 6, not owned
    // Quits with the shop still open and unowned items tried on in both lists, 3 + 3 = ball 6 and
    // 4 + 2 = character 6. clickClose has not run, so the quit save itself must write the owned 4
    // and 3.
    relaunchGame();
    EXPECT_EQ(user().m_roleInd, 4);
    EXPECT_EQ(user().m_ballInd, 3);
}

}  // namespace
