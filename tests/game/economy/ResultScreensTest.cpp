/*
 * Opens the win screen, the loss screen and the prize panel over a bare match and checks what
 * leaving them pays, counts and stores. A test sets a prize through openWin or openFail, with mode
 * 0 for a league match and 1 for a cup match, presses a handler by name, and runs watchAdvert when
 * that button asked for an advert. Results are read from the live user and mission data and, where
 * a quit must not lose them, from the saved record too. The "ads" setting decides how adverts end.
 * A loss first shows its second-chance offer, so tests decline it before pressing the prize
 * buttons.
 */
#include "ScreensFixture.h"

#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/sdk/ads/AdNetwork.h"
#include "platform/ui/Image.h"

namespace {

class ResultScreensTest : public ScreensFixture {
protected:
    /// After a second chance the next rally waits for a tap: wait for it to start, then tap.
    void resumeRally() {
        // These tests count 60 frames to a second, so this is a wait of two seconds.
        frames(120);
        match_->TapToStart(true);
    }
};

TEST_F(ResultScreensTest, CollectAfterALeagueWinPaysThePrizeStepsTheLadderAndCountsTheBattle) {
    user().m_coins = 50;
    user().m_leagueLvStep = 0;
    user().m_missInd = 4;
    openWin(0, 200);
    press("WinView.getBtn");

    // The prize is added to what the player held: 50 + 200 = 250.
    EXPECT_EQ(user().m_coins, 250);
    EXPECT_EQ(user().m_leagueLvStep, 1);
    EXPECT_EQ(user().m_missInd, 5);
    EXPECT_EQ(missions().m_DayVal[0], 1);
    EXPECT_EQ(missions().m_AchVal[0], 1);
    EXPECT_EQ(missions().m_DayVal[1], 0);  // no video
    EXPECT_FALSE(screens_.win->gameObject().activeSelf());
    EXPECT_TRUE(bridgeHas("联赛胜利插屏"));
    auto rec = stored();
    EXPECT_EQ(rec["UserData"]["m_coins"], 250);
    EXPECT_EQ(rec["UserData"]["m_leagueLvStep"], 1);
    EXPECT_EQ(rec["UserData"]["m_missInd"], 5);
}

TEST_F(ResultScreensTest, CollectAfterACupWinPaysButLeavesTheLeagueAlone) {
    user().m_leagueLvStep = 1;
    user().m_missInd = 4;
    // The listener has to exist before the prize is collected, because its awake attaches the
    // handler and a result raised earlier would go unrecorded.
    auto* cup = platform::GameObject::create("Cup")->addComponent<MatchCupView>();
    openWin(1, 350);
    press("WinView.getBtn");
    EXPECT_EQ(user().m_coins, 350);
    EXPECT_EQ(user().m_leagueLvStep, 1);
    EXPECT_EQ(user().m_missInd, 4);
    EXPECT_EQ(missions().m_DayVal[0], 0);
    EXPECT_TRUE(bridgeHas("杯赛胜利插屏"));
    EXPECT_EQ(storedCoins(), 350);
    // Comparing the whole vector also proves the result was raised once, not twice.
    EXPECT_EQ(cup->results, std::vector<bool>{true});
}

TEST_F(ResultScreensTest, TripleAfterALeagueLossPaysThreeTimesDropsTheStepAndCountsAVideo) {
    user().m_coins = 10;
    // Starting at 3 tells a fall to the bottom from a fall of one step: the expected value is 0,
    // not 2.
    user().m_leagueLvStep = 3;
    openFail(0, 100);
    // Declining swaps the second-chance offer for the result panel, which has the tripling button.
    press("FailView.clickNo");
    press("FailView.adBtn");
    // Tripling asks with type 8, while the second chance and the free ball in later tests ask with
    // 9.
    EXPECT_EQ(screens_.fail->currentAdType(), 8);
    watchAdvert();

    // The tripled prize goes on top of the old balance: 10 + 3 * 100 = 310.
    EXPECT_EQ(user().m_coins, 310);
    EXPECT_EQ(user().m_leagueLvStep, 0);
    EXPECT_EQ(missions().m_DayVal[1], 1);
    EXPECT_EQ(missions().m_DayVal[0], 0);
    EXPECT_EQ(missions().m_AchVal[0], 0);
    EXPECT_FALSE(screens_.fail->gameObject().activeSelf());
    // Stored at once: a player who quits now keeps the coins and the step lost.
    auto rec = stored();
    EXPECT_EQ(rec["UserData"]["m_coins"], 310);
    EXPECT_EQ(rec["UserData"]["m_leagueLvStep"], 0);
    EXPECT_EQ(rec["MissioninData"]["m_DayVal"][1], 1);
}

TEST_F(ResultScreensTest, TripleAfterAWinIsStoredWithTheWin) {
    user().m_missInd = 2;
    openWin(0, 400);
    press("WinView.adBtn");
    watchAdvert();
    relaunch();
    // Taken after the relaunch, so it reads the data loaded from the store and not what the
    // earlier session held in memory.
    auto& u = *GameManager::Instance().m_UserInfo;
    // 3 * 400 = 1200: the plain prize is part of the triple, not paid beside it.
    EXPECT_EQ(u.m_coins, 1200);
    EXPECT_EQ(u.m_missInd, 3);
    EXPECT_EQ(u.m_leagueLvStep, 1);
}

TEST_F(ResultScreensTest, AdvertRewardReportedTwicePaysOnceAndANewRequestPaysAgain) {
    // In this mode one advert reports its reward twice. Paying both reports would give 600 after
    // the first screen instead of 300, and count two videos.
    platform::Settings::set("ads", "double");
    openWin(0, 100);
    press("WinView.adBtn");
    watchAdvert();
    EXPECT_EQ(user().m_coins, 300);
    EXPECT_EQ(missions().m_DayVal[1], 1);

    openFail(0, 100);
    press("FailView.clickNo");
    press("FailView.adBtn");
    watchAdvert();
    // The guard against a repeated report must not swallow the next request: the loss adds its own
    // 3 * 100 to the 300 already paid.
    EXPECT_EQ(user().m_coins, 600);
    EXPECT_EQ(missions().m_DayVal[1], 2);
}

TEST_F(ResultScreensTest, FailedAdvertPaysNothingAndTheScreenStaysCollectable) {
    openWin(0, 100);
    // Two ways for a request to end without a reward. Both must leave the prize unpaid and the win
    // screen open.
    for (const char* mode : {"nofill", "failshow"}) {
        platform::Settings::set("ads", mode);
        press("WinView.adBtn");
        watchAdvert();
        EXPECT_TRUE(noAdvertShown()) << mode;
        EXPECT_EQ(user().m_coins, 0) << mode;
        EXPECT_TRUE(screens_.win->gameObject().activeSelf()) << mode;
        AdLoaderView::instance.get()->CloseAdLoaderView();  // the player closes the overlay
        frames(2);
    }
    // A later tap is a new request, and this one is served.
    platform::Settings::set("ads", "fill");
    press("WinView.adBtn");
    watchAdvert();
    EXPECT_EQ(user().m_coins, 300);
    EXPECT_FALSE(screens_.win->gameObject().activeSelf());
}

TEST_F(ResultScreensTest, ATripledPrizeIsPaidOnlyWhileItsScreenIsStillToCollect) {
    // The player presses the advert's button, then collects the plain prize: by closing the
    // loading panel first (that withdraws the request: no advert follows), or, from code, while
    // the advert plays (its reward then comes for a prize already paid).
    struct Screen {
        const char* name;
        // A function, because the screen is opened afresh for both ways of collecting.
        std::function<void()> open;
        const char* triple;
        const char* collect;
        // Calls the handler directly, without the pointer, for the pass that collects while the
        // advert is showing.
        std::function<void()> collectNow;
        // The plain prize, which is also the exact balance expected after a pass. Paying the
        // triple as well would leave 800 instead of 200 on the win screen.
        std::int64_t prize;
    };
    const Screen screens[] = {
        {"win", [this] { openWin(0, 200); }, "WinView.adBtn", "WinView.getBtn", [this] { screens_.win->getBtn(); },
         200},
        {"loss",
         [this] {
             openFail(0, 100);
             press("FailView.clickNo");
         },
         "FailView.adBtn", "FailView.getBtn", [this] { screens_.fail->getBtn(); }, 100},
        {"prize panel",
         [this] {
             // The win screen is switched on without its showView, so the prize opened here is the
             // panel's 500 alone.
             screens_.win->gameObject().setActive(true);
             // Type 1 is a coin prize with its amount in m_rwNum. It is collected through
             // clickGetMoney, while a ball goes through clickGetPlayer.
             screens_.winTips->m_tipTp = 1;
             screens_.winTips->m_rwNum = 500;
             screens_.winTips->showView();
             frames(30);
         },
         "TipsView.clickAdGetMoney", "TipsView.clickGetMoney", [this] { screens_.winTips->clickGetMoney(); }, 500},
    };
    // A function and not a stored value, so that the counters are read anew at both points of a
    // pass.
    const auto& rewarded = [] { return platform::ads::AdNetwork::get()->counters(platform::ads::AdFormat::Rewarded); };
    for (const Screen& screen : screens) {
        for (bool withdraw : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << screen.name << (withdraw ? ", loading panel closed" : ", collected meanwhile"));
            // With the balance back at zero, the checks below can expect the bare prize in each
            // pass.
            user().m_coins = 0;
            screen.open();
            // The counter runs on from pass to pass, so the difference is what tells whether this
            // pass showed an advert.
            const int shownBefore = rewarded().shown;
            press(screen.triple);
            if (withdraw) {
                frames(10);  // before the advert has loaded
                press("AdLoaderView.CloseAdLoaderView");
                press(screen.collect);
            } else {
                frames(60);
                // Stops the test if no advert is on screen, since collecting now would no longer
                // exercise a reward that arrives late.
                ASSERT_TRUE(platform::ads::AdNetwork::get()->showing());
                screen.collectNow();
            }
            // Also run for the withdrawn request, to give an advert that was wrongly kept the time
            // to load, play and pay.
            watchAdvert();
            EXPECT_EQ(user().m_coins, screen.prize);
            EXPECT_EQ(storedCoins(), screen.prize);
            EXPECT_EQ(rewarded().shown - shownBefore, withdraw ? 0 : 1);
            EXPECT_FALSE(AdLoaderView::instance.get()->shown());
            screens_.win->gameObject().setActive(false);
        }
    }

    // A second chance whose advert ends after the loss was collected continues nothing.
    game().m_aiPoint = 3;
    openFail(0, 100);
    press("FailView.clickSave");
    frames(60);
    // Called directly, as in the passes above, because the advert is playing by now.
    screens_.fail->clickNo();
    screens_.fail->getBtn();
    watchAdvert();
    EXPECT_EQ(game().m_aiPoint, 0);  // still the idle court
    EXPECT_FALSE(match_->m_isStartGame);
    EXPECT_FALSE(screens_.fail->gameObject().activeSelf());
}

TEST_F(ResultScreensTest, FreeBallIsOwnedAndStoredAtTheRewardThePanelOnlyShowsIt) {
    openWin(0, 100);
    const int ball = screens_.win->m_skinInd;
    // The value is used as an index below, and -1 is what the screen holds when it has no ball to
    // offer.
    ASSERT_GT(ball, 0);
    EXPECT_TRUE(screens_.win->m_SkinBtn->activeSelf());
    press("WinView.clickSkin");
    EXPECT_EQ(screens_.win->currentAdType(), 9);
    watchAdvert();
    EXPECT_FALSE(screens_.win->m_SkinBtn->activeSelf());
    EXPECT_TRUE(screens_.winTips->gameObject().activeInHierarchy());
    EXPECT_EQ(screens_.winTips->m_rwInd, ball);
    EXPECT_EQ(missions().m_DayVal[1], 0);  // the free ball is no watched video
    // The player's before the panel is touched: a quit now keeps it.
    const auto at = static_cast<std::size_t>(ball);
    EXPECT_EQ(user().m_ballInfos[at], 1);
    EXPECT_EQ(user().m_ballInd, ball);
    EXPECT_EQ(stored()["UserData"]["m_ballInfos"][at], 1);
    EXPECT_EQ(stored()["UserData"]["m_ballInd"], ball);
    // Closing the panel grants nothing more. The ball was already owned, selected and stored when
    // the reward came.
    press("TipsView.clickGetPlayer");
    EXPECT_FALSE(screens_.winTips->gameObject().activeSelf());
    EXPECT_EQ(user().m_ballInfos[at], 1);
    EXPECT_TRUE(screens_.win->gameObject().activeSelf());
    EXPECT_EQ(user().m_coins, 0);
    // The ball does not use up the win's own prize: the balance is 0 before this press and 100
    // after it.
    press("WinView.getBtn");
    EXPECT_EQ(user().m_coins, 100);
}

TEST_F(ResultScreensTest, PlayerOwningEveryBallIsOfferedNone) {
    // An entry of 1 marks a ball as owned, so this leaves the screen nothing to pick from.
    std::fill(user().m_ballInfos.begin(), user().m_ballInfos.end(), 1);
    openWin(0, 100);
    EXPECT_EQ(screens_.win->m_skinInd, -1);
    EXPECT_FALSE(screens_.win->m_SkinBtn->activeSelf());
}

TEST_F(ResultScreensTest, LossScreenTurnsToItsResultPanelAfterTenSecondsOrAtOnceOnDecline) {
    openFail(0, 100);
    EXPECT_TRUE(screens_.fail->m_bg->activeSelf());
    EXPECT_FALSE(screens_.fail->m_bg2->activeSelf());
    // With the 30 frames in openFail this makes 570, or 9.5 of the 10 seconds, so the offer is
    // still up and its gauge nearly empty.
    frames(60 * 9);
    EXPECT_TRUE(screens_.fail->m_bg->activeSelf());
    EXPECT_LT(screens_.fail->m_efBg->fillAmount(), 0.15f);
    // 65 more frames bring the total to 635, just past the 600 at which the offer ends.
    frames(60 * 1 + 5);
    EXPECT_FALSE(screens_.fail->m_bg->activeSelf());
    EXPECT_TRUE(screens_.fail->m_bg2->activeSelf());
    EXPECT_FALSE(screens_.fail->m_imgBg->activeSelf());

    // Opening the screen again brings the offer back, so the decline is tested from the same start
    // as the timeout.
    openFail(0, 100);
    press("FailView.clickNo");
    EXPECT_FALSE(screens_.fail->m_bg->activeSelf());
    EXPECT_TRUE(screens_.fail->m_bg2->activeSelf());
}

TEST_F(ResultScreensTest, SecondChanceContinuesAtTwoAllWithTheOpponentServing) {
    user().m_coins = 40;
    game().m_userPoint = 2;
    game().m_aiPoint = 3;
    match_->m_isPlayerWon = false;  // the opponent won the deciding rally
    openFail(0, 100);
    press("FailView.clickSave");
    EXPECT_EQ(screens_.fail->currentAdType(), 9);
    watchAdvert();

    // The deciding point is taken back from the opponent, 2:3 becoming 2:2, and the lost rally's
    // m_isPlayerWon stays false.
    EXPECT_EQ(game().m_userPoint, 2);
    EXPECT_EQ(game().m_aiPoint, 2);
    EXPECT_FALSE(match_->m_isPlayerWon);
    EXPECT_FALSE(screens_.fail->gameObject().activeSelf());
    // Playing on forfeits the loss prize of 100, though the advert still counts as a watched
    // video, unlike the one for a free ball.
    EXPECT_EQ(user().m_coins, 40);
    EXPECT_EQ(missions().m_DayVal[1], 1);
    EXPECT_EQ(stored()["MissioninData"]["m_DayVal"][1], 1);

    // Its pending end of time finds the screen hidden and changes nothing.
    resumeRally();
    // The waits so far are 30 + 3 + 360 + 120 = 513 frames, so 540 more go well past the first
    // opening's 600.
    frames(60 * 9);
    EXPECT_TRUE(screens_.fail->m_bg->activeSelf());
    EXPECT_FALSE(screens_.fail->m_bg2->activeSelf());
}

TEST_F(ResultScreensTest, NewLossSoonAfterASecondChanceEndsItsOfferEarly) {
    openFail(0, 100);
    press("FailView.clickSave");
    watchAdvert();
    resumeRally();
    openFail(0, 100);  // lost again about 8.5 s after the first loss
    frames(60 * 3);    // the first opening's 10 s are up, not the second's
    // The second chance does not cancel the first opening's timer. It fires about 1.5 s into the
    // second offer, finds the screen visible again and turns it to the result panel, where the
    // previous test had it hidden.
    EXPECT_TRUE(screens_.fail->m_bg2->activeSelf());
    EXPECT_FALSE(screens_.fail->m_bg->activeSelf());
}

TEST_F(ResultScreensTest, CupLossKeepsTheLeagueStepAndLeagueLossDropsIt) {
    // Two steps up, so that keeping the step after the cup loss and dropping to 0 after the league
    // loss give different values.
    user().m_leagueLvStep = 2;
    auto* cup = platform::GameObject::create("Cup")->addComponent<MatchCupView>();
    openFail(1, 150);
    screens_.fail->clickNo();
    press("FailView.getBtn");
    EXPECT_EQ(user().m_leagueLvStep, 2);
    EXPECT_EQ(user().m_coins, 150);
    EXPECT_TRUE(bridgeHas("杯赛失败插屏"));
    EXPECT_EQ(cup->results, std::vector<bool>{false});

    openFail(0, 100);
    screens_.fail->clickNo();
    press("FailView.getBtn");
    EXPECT_EQ(user().m_leagueLvStep, 0);
    // Both losses pay their plain prize: 150 from the cup and 100 from the league.
    EXPECT_EQ(user().m_coins, 250);
    EXPECT_TRUE(bridgeHas("联赛失败插屏"));
    EXPECT_EQ(stored()["UserData"]["m_leagueLvStep"], 0);
    // Collecting ends the offer for good: no saveEnd is left to fire on a later screen.
    frames(60 * 11);
    EXPECT_FALSE(screens_.fail->gameObject().activeSelf());
}

TEST_F(ResultScreensTest, LeavingAResultScreenPutsTheMatchBackToIdle) {
    game().m_userPoint = 3;
    game().m_aiPoint = 1;
    // No rally is played here, so the finished match is set up by hand. Collecting has to clear
    // this flag and both scores, or the next match would start from them.
    match_->m_isEnd = true;
    openWin(0, 100);
    press("WinView.getBtn");
    EXPECT_FALSE(match_->m_isEnd);
    EXPECT_EQ(game().m_userPoint, 0);
    EXPECT_EQ(game().m_aiPoint, 0);
}

TEST_F(ResultScreensTest, CleanQuitStoresWhatWasPaidSinceTheLastSave) {
    // Neither change here writes the record, as the check before the relaunch confirms, so the
    // values found afterwards come from the save made on quitting.
    game().addCoins(75);
    user().m_missInd = 9;
    EXPECT_EQ(store().getString("SaveData", ""), "");
    relaunch();  // a clean quit and a new start
    EXPECT_EQ(GameManager::Instance().m_UserInfo->m_coins, 75);
    EXPECT_EQ(GameManager::Instance().m_UserInfo->m_missInd, 9);
}

}  // namespace

namespace {

TEST_F(ResultScreensTest, ScreensPopInPartByPart) {
    screens_.win->m_coins = 100;
    // Called directly because openWin would run 30 frames and miss most of the animation.
    screens_.win->showView();
    frames(12);  // 0.2 s: part 1 has arrived, each later one is 0.05 s behind
    platform::Transform* parts[] = {screens_.win->m_ScaleView1, screens_.win->m_ScaleView2, screens_.win->m_ScaleView3,
                                    screens_.win->m_ScaleView4, screens_.win->m_ScaleView5};
    // A part grows for 0.2 s and starts 0.05 s after the one before. At 0.2 s part 2 has had 0.15
    // s, which is 0.75 of its size, and part 5 is just starting.
    const float expected[] = {1, 0.75f, 0.5f, 0.25f, 0};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(parts[i]->localScale().x, expected[i], 0.1f) << "part " << i + 1;
    // 32 frames in total, about 0.53 s, is past the 0.4 s at which part 5 is full size.
    frames(20);
    for (auto* p : parts) EXPECT_FLOAT_EQ(p->localScale().x, 1);

    // The loss screen: its panel unfolds first, then the box pops in.
    screens_.fail->showView();
    EXPECT_FLOAT_EQ(screens_.fail->m_bg->transform().localScale().y, 0);
    frames(12);
    EXPECT_FLOAT_EQ(screens_.fail->m_bg->transform().localScale().y, 1);
    // The box waits for the panel: after 0.2 s the panel is fully open and the box has hardly
    // begun, and 0.2 s later the box is full size too.
    EXPECT_LT(screens_.fail->m_view->localScale().x, 0.1f);
    frames(12);
    EXPECT_FLOAT_EQ(screens_.fail->m_view->localScale().x, 1);
}

}  // namespace
