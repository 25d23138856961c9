/*
 * Checks the match controller: scoring a rally, moving on to the next one, ending or resuming a
 * match, result screens and coins, and the displays for rank, match number and opponent. Most
 * tests start a rally, set the score, and report the ball down at a chosen x; the point is given
 * at once, while the next rally, a smash win and the result screen follow after delays. Those
 * delays are checked from both sides, just before and just after they run out. Time stands still
 * when a rally is ready and moves again after a tap, so a test that plays on must tap first.
 */
#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "game/economy/FailView.h"
#include "game/economy/WinView.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"

namespace {

using platform::Vec3;

class MainGameViewTest : public MatchFixture {
protected:
    /// A ball lying at x on the floor, handed to the controller as the floor would.
    void ballDownAt(float x) {
        // Placed before the report, because the controller reads x from this transform to decide
        // whose half the ball is in.
        ball()->transform().setPosition({x, 0.3f, 0});
        view_->downBall(&ball()->transform());
    }
};

TEST_F(MainGameViewTest, FloorContactScoresBySideOfTheNet) {
    struct Case {
        int userPoints, aiPoints;
        float x;
        int wantUser, wantAi;
        bool matchOver, playerWon;
    } cases[] = {
        {0, 0, -0.01f, 1, 0, false, true},                                   // opponent's half
        {0, 0, 0.0f, 0, 1, false, false},                                    // the net line itself is the player's half
        {1, 2, 3.0f, 1, 3, true, false},   {2, 2, -2.0f, 3, 2, true, true},  // deciding point for the player
        {2, 2, 0.0f, 2, 3, true, false},                                     // deciding point for the opponent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.userPoints << ":" << c.aiPoints << " at x " << c.x);
        startRally();
        // Set after startRally, so that the match set-up cannot clear the prepared score.
        gm().m_userPoint = c.userPoints;
        gm().m_aiPoint = c.aiPoints;
        ballDownAt(c.x);
        EXPECT_EQ(gm().m_userPoint, c.wantUser);
        EXPECT_EQ(gm().m_aiPoint, c.wantAi);
        EXPECT_EQ(view_->m_isPlayerWon, c.playerWon);
        // The outcome is also stored as a number: 1 when the player won the rally, 2 when the
        // opponent did.
        EXPECT_EQ(view_->m_obState, c.playerWon ? 1 : 2);
        EXPECT_TRUE(view_->m_isEnd);
        EXPECT_FALSE(view_->canPlay());
        // Only an undecided match schedules another rally; at three points nothing may be pending
        // under this name. At 2:2, for example, x -2 makes it 3:2 and leaves no next rally.
        EXPECT_EQ(view_->isInvoking("nextRound"), !c.matchOver);
        EXPECT_EQ(spriteName(view_->m_playerScoTxt), "num_score" + std::to_string(c.wantUser));
        EXPECT_EQ(spriteName(view_->m_aiScoTxt), "num_score" + std::to_string(c.wantAi));
    }
}

TEST_F(MainGameViewTest, LossAtTwoAllShowsTheDefeatMarkerAboveTheOpponent) {
    MainMenuView* menu = addMenu();
    startRally();
    // At 2:2 a ball on the net line goes to the opponent, so this point loses the match 2:3 and
    // brings up the marker.
    gm().m_userPoint = 2;
    gm().m_aiPoint = 2;
    ballDownAt(0);
    ASSERT_TRUE(menu->m_expFailImg->activeSelf());
    const Vec3 want = ai()->transform().position() + Vec3{0, 2.1f, 0};
    EXPECT_NEAR(menu->m_expFailImg->transform().position().y, want.y, 1e-4);
    EXPECT_NEAR(menu->m_expFailImg->transform().position().x, want.x, 1e-4);
}

TEST_F(MainGameViewTest, ARallyScoresOnceWhateverReportsItDown) {
    startRally();
    ballDownAt(-1);
    ballDownAt(-1);  // a second floor contact of the same ball
    ball()->loopTimes();
    EXPECT_EQ(gm().m_userPoint, 1);
    EXPECT_EQ(gm().m_aiPoint, 0);
}

TEST_F(MainGameViewTest, SmashWinScoresOneSecondLaterAndBlocksTheFloor) {
    startRally();
    gm().m_userPoint = 1;
    // A smash win claims the rally at once but gives its point a second later. The floor contact
    // that follows is therefore ignored, though x 3 would normally score for the opponent.
    view_->smashWin();
    ballDownAt(3);  // the ball lands on the player's own half before the win takes effect
    EXPECT_EQ(gm().m_userPoint, 1);
    EXPECT_EQ(gm().m_aiPoint, 0);
    // Nothing yet at 0.9 s, the point by 1.1 s.
    seconds(0.9);
    EXPECT_EQ(gm().m_userPoint, 1);
    seconds(0.2);
    EXPECT_EQ(gm().m_userPoint, 2);
    EXPECT_EQ(gm().m_aiPoint, 0);
    EXPECT_TRUE(view_->m_isPlayerWon);
    view_->smashWin();  // a second smash win in the same rally
    // Long enough for another delayed point to arrive; the score must stay at 2 because this rally
    // has already been decided.
    seconds(1.2);
    EXPECT_EQ(gm().m_userPoint, 2);
}

TEST_F(MainGameViewTest, ContinueAfterALossResumesWithTheOpponentServing) {
    startRally();
    gm().m_userPoint = 2;
    gm().m_aiPoint = 2;
    ballDownAt(1);
    ASSERT_EQ(gm().m_aiPoint, 3);
    seconds(2.5);  // the match is over: no next rally comes by itself
    EXPECT_TRUE(view_->m_isEnd);

    platform::LogCapture log;
    // Resuming takes back the opponent's deciding point, 3 to 2, so the match stands at 2:2 again
    // and can go on.
    view_->saveGame();
    EXPECT_EQ(gm().m_userPoint, 2);
    EXPECT_EQ(gm().m_aiPoint, 2);
    seconds(0.7);  // the flash, then the set-up
    EXPECT_FALSE(view_->m_isEnd);
    ASSERT_NE(ball(), nullptr);
    // The opponent won the last rally and so serves: the new ball hangs at -4, on its side of the
    // net.
    EXPECT_NEAR(ball()->transform().position().x, -4, 1e-4);
    EXPECT_TRUE(log.contains("Oponent Serve"));
    seconds(1.1);  // the rally starts a second after the set-up
    EXPECT_TRUE(view_->m_isStartGame);
    // The resumed rally also waits for a tap, with time frozen until then.
    EXPECT_EQ(platform::Time::timeScale(), 0);
}

TEST_F(MainGameViewTest, NextRallyIsServedByTheWinner) {
    startRally();
    ballDownAt(-1);
    // Covers the wait for the next rally and its set-up, but not the further second before play
    // starts.
    seconds(2.7);
    ASSERT_NE(ball(), nullptr);
    EXPECT_NEAR(ball()->transform().position().x, 4, 1e-4);
    EXPECT_FALSE(view_->m_isEnd);
    EXPECT_FALSE(view_->m_isDown);
    seconds(1.2);
    // By now the rally has started and time is frozen; without this tap the following 2.7 s would
    // not bring the next serve.
    view_->TapToStart(true);
    ballDownAt(2);
    seconds(2.7);
    EXPECT_NEAR(ball()->transform().position().x, -4, 1e-4);
}

TEST_F(MainGameViewTest, ResultCoins) {
    // A league match pays by rank, and a win at rank C pays twice the loss, 600 against 300. A cup
    // match pays m_moneyVal whatever the rank or the outcome.
    struct Case {
        int mode, leagueLv, money;
        bool win;
        int want;
    } cases[] = {
        {0, 3, 0, true, 600},                            // rank C
        {0, 3, 0, false, 300},   {0, 5, 0, false, 500},  // rank A
        {1, 3, 350, true, 350},                          // a cup match offers its own value either way
        {1, 3, 350, false, 350},
    };
    for (const Case& c : cases) {
        view_->m_gameMode = c.mode;
        view_->m_moneyVal = c.money;
        user().m_leagueLv = c.leagueLv;
        EXPECT_EQ(view_->resultCoins(c.win), c.want) << c.mode << " " << c.leagueLv << " " << c.win;
    }
}

TEST_F(MainGameViewTest, MatchEndsAtThreeAndSaysThereIsNoResultScreen) {
    // Created before the rally so that it is already recording when the match ends. No result
    // views are assigned in this test, which is the case that writes the message.
    platform::LogCapture log;
    startRally();
    gm().m_userPoint = 2;
    ballDownAt(-1);
    EXPECT_TRUE(view_->m_isEnd);
    seconds(2.1);
    EXPECT_TRUE(log.contains("no result screen"));
    view_->endGame(false);  // ended already: nothing changes
    EXPECT_EQ(gm().m_userPoint, 3);
}

TEST_F(MainGameViewTest, AMatchLeftBeforeItsResultOpensNoResultScreen) {
    WinView* win = nullptr;
    {
        platform::BuildScope scope;
        win = platform::GameObject::create("WinView")->addComponent<WinView>();
    }
    win->gameObject().setActive(false);
    view_->m_winView = win;
    startRally();
    gm().m_userPoint = 2;
    ballDownAt(-1.0f);
    seconds(1.0);
    // One second into the two-second wait. Going back to the menu must drop the pending result, as
    // otherwise the screen would open over the menu during the next two seconds.
    view_->initGameView();  // back to the menu while the result is pending
    seconds(2.0);
    EXPECT_FALSE(win->gameObject().activeSelf());
    view_->m_winView = nullptr;
}

TEST_F(MainGameViewTest, ResultScreenOpensTwoSecondsAfterTheDecidingPoint) {
    struct Case {
        bool playerWins;
        int mode, money, want;
    } cases[] = {{true, 0, 0, 600}, {false, 0, 0, 300}, {false, 1, 350, 350}};
    user().m_leagueLv = 3;  // rank C
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.playerWins << " mode " << c.mode);
        WinView* win = nullptr;
        FailView* fail = nullptr;
        {
            platform::BuildScope scope;
            win = platform::GameObject::create("WinView")->addComponent<WinView>();
            fail = platform::GameObject::create("FailView")->addComponent<FailView>();
        }
        // Both start hidden, so an active screen later can only have been opened by the match.
        win->gameObject().setActive(false);
        fail->gameObject().setActive(false);
        view_->m_winView = win;
        view_->m_failView = fail;
        view_->m_gameMode = c.mode;
        view_->m_moneyVal = c.money;
        startRally();
        // At 2:2 a single ball decides the match either way, so one set-up serves both wins and
        // losses.
        gm().m_userPoint = 2;
        gm().m_aiPoint = 2;
        ballDownAt(c.playerWins ? -1.0f : 1.0f);
        seconds(1.9);
        EXPECT_FALSE(win->gameObject().activeSelf());
        EXPECT_FALSE(fail->gameObject().activeSelf());
        seconds(0.2);
        EXPECT_EQ(win->gameObject().activeSelf(), c.playerWins);
        EXPECT_EQ(fail->gameObject().activeSelf(), !c.playerWins);
        // The screen receives its coins and mode from the controller: 600 and 300 at rank C in the
        // league, and the offered 350 for a lost cup match.
        EXPECT_EQ(c.playerWins ? win->m_coins : fail->m_coins, c.want);
        EXPECT_EQ(c.playerWins ? win->m_gameMode : fail->m_gameMode, c.mode);
        // The view is cleared before the screens are destroyed, so it never holds a pointer to a
        // dead object while the next case sets up.
        view_->m_winView = nullptr;
        view_->m_failView = nullptr;
        platform::destroy(&win->gameObject());
        platform::destroy(&fail->gameObject());
        frames(1);
    }
}

TEST_F(MainGameViewTest, RankLettersShowOnlyTheLastLetterInItsSlot) {
    // The slot follows the length of the rank text but stops at five, while the background moves
    // 0.24 further left for each letter, the sixth included: two letters give -0.8 - 0.24 = -1.04,
    // and six give -0.8 - 5 × 0.24 = -2.0.
    struct Case {
        int leagueLv;
        int slot;  // 1-based
        const char* letter;
        float x;
    } cases[] = {
        {0, 1, "F", -0.8f},   {7, 2, "F", -1.04f},  // "SF"
        {19, 3, "A", -1.28f},                       // "SSA"
        {28, 5, "F", -1.76f},                       // "SSSSF": the fifth letter
        {36, 5, "S", -2.0f},                        // "SSSSSE": still the fifth letter
    };
    for (const Case& c : cases) {
        user().m_leagueLv = c.leagueLv;
        view_->initGameView();
        SCOPED_TRACE(gm().getLeagueStr());
        platform::SpriteRenderer* slots[] = {view_->m_leagueTxt1, view_->m_leagueTxt2, view_->m_leagueTxt3,
                                             view_->m_leagueTxt4, view_->m_leagueTxt5};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(slots[i]->gameObject().activeSelf(), i == c.slot - 1) << i;
        EXPECT_EQ(spriteName(slots[c.slot - 1]), c.letter);
        EXPECT_NEAR(view_->m_leagueBg->localPosition().x, c.x, 1e-5);
        EXPECT_NEAR(view_->m_leagueBg->localPosition().y, 15.1f, 1e-5);
        EXPECT_NEAR(view_->m_leagueBg->localPosition().z, 9.73f, 1e-5);
    }
}

TEST_F(MainGameViewTest, MatchNumberDigits) {
    // The number shown is step + 1. A single digit goes into the tens renderer with the units
    // hidden, so step 8 shows 9 there; step 9 becomes 10, with 1 in the tens and 0 in the units.
    struct Case {
        int step;
        bool unitsShown;
        const char* units;
        const char* tens;
    } cases[] = {{9, true, "num_level0", "num_level1"},
                 {8, false, "", "num_level9"},
                 {0, false, "", "num_level1"},
                 {11, true, "num_level2", "num_level1"}};
    for (const Case& c : cases) {
        user().m_leagueLvStep = c.step;
        // Emptied so that a digit left over from the previous case cannot satisfy the check.
        view_->m_gameLvTxt1->sprite = nullptr;
        view_->initGameView();
        EXPECT_EQ(view_->m_gameLvTxt1->gameObject().activeSelf(), c.unitsShown) << c.step;
        if (c.unitsShown) {
            EXPECT_EQ(spriteName(view_->m_gameLvTxt1), c.units);
        }
        EXPECT_EQ(spriteName(view_->m_gameLvTxt10), c.tens) << c.step;
    }
}

TEST_F(MainGameViewTest, LeagueOpponentModelAndName) {
    auto* nameText = platform::GameObject::create("vsLeft")->addComponent<platform::Text>();
    view_->m_vsLeftTxt = nameText;
    // Thirty models repeat over the levels and are counted from 1: level 30 takes model 30, level
    // 31 starts again at 1, and 60 is model 30 once more.
    struct Case {
        int missInd, model;
    } cases[] = {{30, 30}, {31, 1}, {60, 30}, {1, 1}, {29, 29}};
    for (const Case& c : cases) {
        EXPECT_EQ(MainGameView::aiModel(c.missInd), c.model) << c.missInd;
        user().m_missInd = c.missInd;
        view_->addAi();
        ASSERT_NE(ai(), nullptr);
        EXPECT_EQ(ai()->gameObject().name(), "ai_new_" + std::to_string(c.model));
        EXPECT_EQ(nameText->text(), gm().getAiName(c.model));
    }
    user().m_missInd = 30;
    view_->addAi();
    EXPECT_EQ(nameText->text(), "Santa");
    view_->m_gameMode = 1;  // a cup match takes the opponent the menu chose
    view_->m_aiInd = 7;
    // m_missInd is still 30 here, so getting model 7 shows that a cup match ignores the league
    // level.
    view_->addAi();
    EXPECT_EQ(ai()->gameObject().name(), "ai_new_7");
}

TEST_F(MainGameViewTest, BallPaths) {
    // Numbers below ten are padded to two digits; from ten on they are used as they are.
    EXPECT_EQ(MainGameView::ballPath(1), "Prefab/Game/ball_01");
    EXPECT_EQ(MainGameView::ballPath(9), "Prefab/Game/ball_09");
    EXPECT_EQ(MainGameView::ballPath(10), "Prefab/Game/ball_10");
    EXPECT_EQ(MainGameView::ballPath(28), "Prefab/Game/ball_28");
}

TEST_F(MainGameViewTest, TheGameWaitsForATapAndATapResumes) {
    view_->initGameView();
    view_->startGameView();
    EXPECT_FALSE(view_->canPlay());  // the intro
    seconds(2.1);
    EXPECT_TRUE(view_->canPlay());
    EXPECT_EQ(platform::Time::timeScale(), 0);
    EXPECT_TRUE(view_->m_tapToStartBtn->activeSelf());
    // The game clock is scaled, so a full second of frames must leave it exactly where it was.
    const double t0 = platform::Time::time();
    seconds(1);
    EXPECT_EQ(platform::Time::time(), t0);  // nothing moves until the tap

    platform::Input::get().pointerDown(0, {640, 360});
    frames(1);
    platform::Input::get().pointerUp(0, {640, 360});
    frames(1);  // the release lands before the finger below (a finger with the mouse busy is its mirror)
    EXPECT_EQ(platform::Time::timeScale(), 1);
    EXPECT_FALSE(view_->m_tapToStartBtn->activeSelf());

    // Frozen with no pause dialog to close (one that is shown keeps the taps, see the pause tests).
    view_->clickPause();
    EXPECT_EQ(platform::Time::timeScale(), 0);
    platform::Input::get().touchBegin(0, {100, 100});
    // The finger is never lifted: the start of a touch is enough to resume.
    frames(1);
    EXPECT_EQ(platform::Time::timeScale(), 1);
}

TEST_F(MainGameViewTest, PauseButtonSlidesHomeEvenWhenReplayedMidSlide) {
    platform::GameObject* button = platform::GameObject::create("PauseButton");
    button->transform().setLocalPosition({60, 300, 0});
    view_->m_LeftBtn1 = &button->transform();
    // Each replay comes 0.3 s into the previous slide, while the button is still on its way from
    // -200. The home position must be the original 60; taken from the moving button, it would
    // drift with every replay.
    for (int replay = 0; replay < 3; ++replay) {
        view_->playEf();  // a quick restart replays the match's entry
        EXPECT_NEAR(button->transform().localPosition().x, -200, 1e-3);
        seconds(0.3);
    }
    // Together with the 0.3 s after the last replay this gives the slide a full second to finish.
    seconds(0.7);
    EXPECT_NEAR(button->transform().localPosition().x, 60, 1e-3);
    EXPECT_NEAR(button->transform().localPosition().y, 300, 1e-3);
}

TEST_F(MainGameViewTest, IdleSetUpCancelsTheRallyInFlight) {
    startRally();
    ballDownAt(-1);
    ASSERT_TRUE(view_->isInvoking("nextRound"));
    view_->initGameView();
    EXPECT_FALSE(view_->isInvoking("nextRound"));
    // The point just won is wiped as well: the set-up starts a new match instead of continuing the
    // old one.
    EXPECT_EQ(gm().m_userPoint, 0);
    EXPECT_FALSE(view_->m_isEnd);
    EXPECT_FALSE(view_->m_isStartGame);
    EXPECT_FALSE(view_->m_uiObjView->activeSelf());
    // Gives the old ball a frame to leave its parent, so the count shows just the newly placed
    // one.
    frames(1);
    EXPECT_EQ(view_->m_ballBg->childCount(), 1);
}

}  // namespace
