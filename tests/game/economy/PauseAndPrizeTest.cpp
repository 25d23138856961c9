/*
 * Covers leaving a match through the pause dialog, the back key's effect before and after a match
 * is decided, and the panel that hands out coin and ball prizes. Cases open the dialog through
 * openPause(), the match's clickPause() or the back key, leave by one of its exits, and then check
 * the time scale, what is shown, the balance and the reports sent. The time scale is global:
 * opening a pause freezes it at 0 and the exits must return it to 1. Frames can still be run while
 * it is 0, which is how input is delivered to a frozen game. The ball picture check at the end
 * needs no fixture.
 */
#include "ScreensFixture.h"

#include <optional>
#include <string>

#include "RawHttpServer.h"
#include "game/services/ApiFunctions.h"
#include "game/shell/BallPics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/net/WebClient.h"

#include <set>

namespace {

using PauseTest = ScreensFixture;
using PrizePanelTest = ScreensFixture;

// The mode is set before showView(), which picks the buttons by it. The helper freezes time itself
// because no match opened the dialog here; without that, the checks that an exit unfreezes the
// game would pass for nothing.
void openPause(PauseView& pause, int mode) {
    pause.m_gameMode = mode;
    pause.showView();
    platform::Time::setTimeScale(0);  // as the match controller does
}

TEST_F(PauseTest, ExitsFollowTheKindOfMatch) {
    struct Case {
        int mode;
        bool restart, quit, giveUp;
    };
    // Mode 0 comes round again after mode 1, so buttons hidden for a cup match must be shown
    // again, not only hidden.
    for (Case c : {Case{0, true, true, false}, Case{1, false, false, true}, Case{0, true, true, false}}) {
        openPause(*screens_.pause, c.mode);
        EXPECT_EQ(screens_.pause->m_resBtn->activeSelf(), c.restart) << c.mode;
        EXPECT_EQ(screens_.pause->m_quiteBtn->activeSelf(), c.quit) << c.mode;
        EXPECT_EQ(screens_.pause->m_giveupBtn->activeSelf(), c.giveUp) << c.mode;
        screens_.pause->clickClose();
    }
}

TEST_F(PauseTest, EveryExitUnfreezesTheGameAndHidesTheDialog) {
    for (const char* exit : {"clickClose", "clickRestart", "clickQuite", "clickGiveUp"}) {
        // Giving up is offered only in mode 1; the other exits are tried in mode 0.
        openPause(*screens_.pause, std::string(exit) == "clickGiveUp" ? 1 : 0);
        frames(1);
        screens_.pause->call(exit);
        EXPECT_EQ(platform::Time::timeScale(), 1.0f) << exit;
        EXPECT_FALSE(screens_.pause->gameObject().activeSelf()) << exit;
    }
}

TEST_F(PauseTest, BackKeyResumesAndAPressReachesTheButtons) {
    openPause(*screens_.pause, 0);
    frames(2);
    // The key stays down for one whole frame so that the frame sees the press, and is released
    // afterwards so that it does not stay held for the second half.
    platform::Input::get().keyDown(platform::Key::Escape);
    frames(1);
    platform::Input::get().keyUp(platform::Key::Escape);
    EXPECT_FALSE(screens_.pause->gameObject().activeSelf());
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);

    openPause(*screens_.pause, 0);
    frames(2);
    press("PauseView.clickClose");
    EXPECT_FALSE(screens_.pause->gameObject().activeSelf());
}

// One full press: a frame with the key down, then one with it up. The second frame lets the next
// call count as a new press instead of the same key still held.
void backKey() {
    platform::Input::get().keyDown(platform::Key::Escape);
    platform::Engine::current().frame(1.0 / 60);
    platform::Input::get().keyUp(platform::Key::Escape);
    platform::Engine::current().frame(1.0 / 60);
}

TEST_F(PauseTest, EachBackKeyPressDuringAMatchActsOnce) {
    // Both orders of the match and its dialog in the frame: the fixture's match was made before
    // the dialog, the second one after it.
    for (bool matchAfterDialog : {false, true}) {
        if (matchAfterDialog) {
            // The fixture's match is switched off so that only the later one hears the key. That
            // one has no dialog of its own and is handed the shared one.
            match_->gameObject().setActive(false);
            platform::GameObject::create("LaterMatch")->addComponent<MainGameView>()->m_PauseView = screens_.pause;
        }
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(testing::Message() << "match after dialog " << matchAfterDialog << ", round " << round);
            // If the match and the dialog both answered the same press, the dialog would open and
            // close again within it and be found hidden here. Three rounds show that nothing is
            // left over from one press to the next.
            backKey();
            EXPECT_TRUE(screens_.pause->gameObject().activeSelf());
            EXPECT_EQ(platform::Time::timeScale(), 0.0f);
            backKey();
            EXPECT_FALSE(screens_.pause->gameObject().activeSelf());
            EXPECT_EQ(platform::Time::timeScale(), 1.0f);
        }
    }
}

TEST_F(PauseTest, TapsOutsideTheDialogsButtonsLeaveTheGameFrozen) {
    platform::Input& input = platform::Input::get();
    // A point in the corner of the screen, away from the dialog's buttons.
    const platform::Vec2 corner{30, 30};
    for (bool finger : {false, true}) {
        SCOPED_TRACE(finger ? "finger" : "pointer");
        // Paused through the match this time, so the freeze checked below is the one the game
        // makes itself.
        match_->clickPause();
        frames(2);
        if (finger) {
            input.touchBegin(0, corner);
            frames(1);
            input.touchEnd(0, corner);
        } else {
            input.pointerDown(0, corner);
            frames(1);
            input.pointerUp(0, corner);
        }
        frames(2);
        EXPECT_EQ(platform::Time::timeScale(), 0.0f);
        EXPECT_TRUE(screens_.pause->gameObject().activeSelf());
        press("PauseView.clickClose");  // the dialog's own button still resumes
        EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    }
}

TEST_F(PauseTest, TheBackKeyDoesNotPauseADecidedMatch) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        // Puts the match back to its start, since the first round left it decided.
        match_->initGameView();
        match_->endGame(won);
        backKey();  // between the deciding point and the result screen
        EXPECT_FALSE(screens_.pause->gameObject().activeSelf());
        // Three seconds, enough to outlast the two between the deciding point and the result
        // screen.
        frames(60 * 3);
        ASSERT_TRUE((won ? screens_.win->gameObject() : screens_.fail->gameObject()).activeSelf());
        backKey();  // on the result screen
        EXPECT_FALSE(screens_.pause->gameObject().activeSelf());
        // Only asks that the game is not frozen; the result screen's exact time scale is not this
        // test's concern.
        EXPECT_GT(platform::Time::timeScale(), 0.0f);
        if (!won) {
            // A second chance puts the match back in play, and the back key pauses it again.
            screens_.fail->clickNo();
            match_->saveGame();
            screens_.fail->gameObject().setActive(false);
            backKey();
            EXPECT_TRUE(screens_.pause->gameObject().activeSelf());
            screens_.pause->clickClose();
        } else {
            screens_.win->getBtn();
        }
    }
}

TEST_F(PauseTest, RestartReportsAGamePlayedEachTimeAndQuitDoesNot) {
    // The backend is a test server that counts the reports; the account component sends them.
    testsupport::RawHttpServer backend([](const testsupport::RawHttpServer::Request&) {
        return std::optional<std::string>(
            testsupport::RawHttpServer::reply(200, "OK", "application/json", R"({"message":"Game play added"})"));
    });
    // Set before the account component is created, so that the component finds the test server
    // from its first frame. It is cleared at the end because the server goes away with this test.
    platform::Settings::set("backend", backend.url(""));
    platform::GameObject::create("ApiFunctions")->addComponent<ApiFunctions>();
    frames(1);
    // Waits until no request is in flight, then counts the server's requests by target, so other
    // calls to the backend do not matter. With 500 waits of 0.01 s it gives up after roughly five
    // seconds.
    auto reports = [&] {
        // Each report is answered within frames; the loop only bounds the wait.
        for (int i = 0; i < 500 && platform::net::WebClient::get()->inFlight() > 0; ++i) {
            platform::net::WebClient::get()->waitForActivity(0.01);
            frames(1);
        }
        int n = 0;
        for (const auto& r : backend.requests()) n += r.target == "/api/add/game/play" ? 1 : 0;
        return n;
    };
    for (int i = 0; i < 2; ++i) {
        openPause(*screens_.pause, 0);
        frames(2);
        press("PauseView.clickRestart");
    }
    EXPECT_EQ(reports(), 2);
    openPause(*screens_.pause, 0);
    frames(2);
    press("PauseView.clickQuite");
    // The total covers the whole test, so still 2 means that quitting added no report to those of
    // the two restarts.
    EXPECT_EQ(reports(), 2);
    EXPECT_TRUE(bridgeHas("主页插屏"));
    platform::Settings::set("backend", "");
}

TEST_F(PauseTest, QuittingOrGivingUpPaysNothingAndKeepsTheLeagueStep) {
    user().m_coins = 30;
    user().m_leagueLvStep = 1;
    // A score other than 0, so that the reset checked below can be seen.
    game().m_userPoint = 2;
    openPause(*screens_.pause, 0);
    screens_.pause->clickQuite();
    EXPECT_EQ(user().m_coins, 30);
    EXPECT_EQ(user().m_leagueLvStep, 1);
    EXPECT_EQ(game().m_userPoint, 0);  // the abandoned match is reset

    // Created only now, after the league half, so its results can hold nothing but the outcome of
    // giving up.
    auto* cup = platform::GameObject::create("Cup")->addComponent<MatchCupView>();
    openPause(*screens_.pause, 1);
    screens_.pause->clickGiveUp();
    EXPECT_EQ(user().m_coins, 30);
    EXPECT_TRUE(bridgeHas("杯赛放弃插屏"));
    // Compares the whole list: exactly one result, and that a loss.
    EXPECT_EQ(cup->results, std::vector<bool>{false});  // the same loss as one on court
}

TEST_F(PauseTest, LeavingBeforeTheResultScreenOpensDropsIt) {
    // Paused in the two seconds between the deciding point and the result screen.
    struct Case {
        const char* exit;
        int mode;
        bool won;
    };
    for (Case c : {Case{"clickRestart", 0, true}, Case{"clickQuite", 0, true}, Case{"clickGiveUp", 1, false}}) {
        // The match was left decided by the previous round; clearing the flag by hand lets
        // endGame() run afresh.
        match_->m_isEnd = false;
        match_->m_gameMode = c.mode;
        match_->endGame(c.won);
        // Half a second, well inside the two seconds before the result screen would open.
        frames(30);
        // Called directly because the back key does not pause a decided match.
        match_->clickPause();
        frames(2);
        screens_.pause->call(c.exit);
        // Longer than the rest of the wait, so a result screen that was still pending would have
        // opened by now.
        frames(60 * 3);
        EXPECT_FALSE(screens_.win->gameObject().activeSelf()) << c.exit;
        EXPECT_FALSE(screens_.fail->gameObject().activeSelf()) << c.exit;
        platform::Time::setTimeScale(1);
    }
    // Two of the three matches were won, yet nothing is paid and the league does not advance,
    // because neither result screen was reached.
    EXPECT_EQ(user().m_coins, 0);
    EXPECT_EQ(user().m_leagueLvStep, 0);
}

TEST_F(PrizePanelTest, CoinPrizeCollectedOnceOrTripledByAdvert) {
    TipsView& tips = *screens_.winTips;
    screens_.win->gameObject().setActive(true);
    // Type 1 is a coin prize on m_tipsBg2, with its amount in m_rwNum; type 0, used in the next
    // test, is a ball on m_tipsBg1, with its index in m_rwInd. The fields are filled before
    // showView(), which chooses between the two.
    tips.m_tipTp = 1;
    tips.m_rwNum = 500;
    tips.showView();
    frames(30);
    EXPECT_TRUE(tips.m_tipsBg2->activeSelf());
    EXPECT_FALSE(tips.m_tipsBg1->activeSelf());
    platform::Settings::set("ads", "double");
    press("TipsView.clickAdGetMoney");
    watchAdvert();
    // Three times 500, paid a single time under this advert setting.
    EXPECT_EQ(user().m_coins, 1500);
    EXPECT_EQ(storedCoins(), 1500);
    // Mission 1 counts watched videos, and an advert that triples a prize must not count towards
    // it.
    EXPECT_EQ(missions().m_DayVal[1], 0);  // no watched video for the missions
    EXPECT_FALSE(tips.gameObject().activeSelf());

    // The same panel shown again with m_rwNum still 500: collecting plainly gives 1500 + 500 =
    // 2000, and the advert's tripling must not linger.
    tips.showView();
    frames(30);
    press("TipsView.clickGetMoney");
    EXPECT_EQ(user().m_coins, 2000);
    EXPECT_EQ(storedCoins(), 2000);

    tips.showView();
    frames(30);
    // Closing the panel forfeits the prize, so the balance stays at 2000.
    press("TipsView.clickBack");
    EXPECT_EQ(user().m_coins, 2000);
    EXPECT_FALSE(tips.gameObject().activeSelf());
}

TEST_F(PrizePanelTest, TakingAnOwnedBallSelectsIt) {
    TipsView& tips = *screens_.winTips;
    screens_.win->gameObject().setActive(true);
    // Ball 3 is already owned while ball 0 is in use, so taking the prize can only change the
    // selection. The owned mark must stay 1 and not be counted up.
    user().m_ballInfos[3] = 1;
    user().m_ballInd = 0;
    tips.m_tipTp = 0;
    tips.m_rwInd = 3;
    tips.showView();
    EXPECT_TRUE(tips.m_tipsBg1->activeSelf());
    tips.clickGetPlayer();
    EXPECT_EQ(user().m_ballInfos[3], 1);
    EXPECT_EQ(user().m_ballInd, 3);
    EXPECT_EQ(stored()["UserData"]["m_ballInd"], 3);
}

TEST(BallPictures, EveryBallHasItsOwnPicture) {
    // A set drops duplicates, so its size reaches 28 only if all 28 paths differ.
    std::set<std::string> seen;
    for (int i = 0; i < 28; ++i) seen.insert(BallPics::path(i));
    EXPECT_EQ(seen.size(), 28u);
    EXPECT_EQ(BallPics::path(0), "Texture/Ui/shop/item/volley_s");
    // From here the numbered pictures run five behind the index: 6 gives ball/1 and 17 gives
    // ball/12.
    EXPECT_EQ(BallPics::path(6), "Texture/Ui/shop/item/ball/1");
    EXPECT_EQ(BallPics::path(17), "Texture/Ui/shop/item/ball/12");
    EXPECT_EQ(BallPics::path(27), "Texture/Ui/shop/item/ball/Sphere");
    // 28 and -1 lie just outside the valid range of 0 to 27, one at each end.
    EXPECT_EQ(BallPics::path(28), "");
    EXPECT_EQ(BallPics::path(-1), "");
}

}  // namespace
