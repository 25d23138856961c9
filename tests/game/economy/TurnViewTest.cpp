/*
 * Plays the prize wheel from the menu button to the payout and checks its odds, its movement and
 * what it pays. Opening the screen fills six slots, the first three with coins and the rest with
 * balls not yet owned, or with coins once there are none left. A spin leaves its prize in m_rwTp
 * with m_rwInd or m_rwNum, turns the wheel to the matching slot, flashes a light and opens the
 * panel that hands the prize over. If the player leaves before the wheel stops, the coins are paid
 * without the panel. The first spin is free and later ones need an advert.
 */
#include "EconomyFixture.h"

#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

class TurnViewTest : public EconomyFixture {
protected:
    /// The menu's wheel button, as a player opens the screen.
    void open() {
        menu_->clickTurn();
        frames(40);
    }
    TurnView::Slot& slot(int k) { return *wheel_->slot(k); }
    bool panelShown() { return wheel_->m_TipsView->gameObject().activeSelf(); }
    /// The wheel's turn about z, 0..360.
    float angle() {
        // fmod keeps the sign of its first argument, so a wheel at -30 gives -30 here and becomes
        // 330 on the next line.
        float a = std::fmod(wheel_->m_turn->localEulerAngles().z, 360.0f);
        return a < 0 ? a + 360 : a;
    }
    void ownEveryBall() { std::fill(user().m_ballInfos.begin(), user().m_ballInfos.end(), 1); }
};

TEST_F(TurnViewTest, EachRollLandsOnTheSlotOfItsRange) {
    // Both ends of each range are listed, giving widths of 30, 25, 15, 10, 10 and 10. A roll of
    // 100 lies past the last range and falls back to slot 0.
    const std::pair<int, int> cases[] = {{0, 0},  {29, 0}, {30, 1}, {54, 1}, {55, 2}, {69, 2}, {70, 3},
                                         {79, 3}, {80, 4}, {89, 4}, {90, 5}, {99, 5}, {100, 0}};
    for (auto [roll, expected] : cases) EXPECT_EQ(TurnView::slotForRoll(roll), expected) << roll;
}

TEST_F(TurnViewTest, BallSlotsOfferBallsNotOwnedAndWithEveryBallOwnedTheirCoins) {
    open();
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(wheel_->m_itemtps[k], 0);
        EXPECT_EQ(slot(k).Txt->text(), std::to_string(TurnView::kSlotCoins[k]));
        EXPECT_TRUE(slot(k).Img->gameObject().activeSelf());
        EXPECT_FALSE(slot(k).BallImg->gameObject().activeSelf());
    }
    for (int k = 3; k < 6; ++k) {
        EXPECT_EQ(wheel_->m_itemtps[k], 1) << k;
        const int ball = wheel_->m_itemvals[k];
        // A ball slot holds the ball's index, which must be in range and not yet owned, or the
        // prize would be worth nothing.
        EXPECT_TRUE(ball > 0 && ball < 28 && user().m_ballInfos[ball] == 0) << ball;
        EXPECT_EQ(slot(k).Txt->text(), "1");
        EXPECT_TRUE(slot(k).BallImg->gameObject().activeSelf());
        EXPECT_FALSE(slot(k).Img->gameObject().activeSelf());
    }
    ownEveryBall();
    // The slots are filled when the view is shown, so the new ownership takes effect here.
    wheel_->showView();
    const char* coins[] = {"1000", "1200", "1500"};
    for (int k = 3; k < 6; ++k) {
        EXPECT_EQ(wheel_->m_itemtps[k], 0) << k;
        EXPECT_EQ(slot(k).Txt->text(), coins[k - 3]);
        EXPECT_TRUE(slot(k).Img->gameObject().activeSelf());
        EXPECT_FALSE(slot(k).BallImg->gameObject().activeSelf());
    }
}

TEST_F(TurnViewTest, TheFreeSpinTurnsToItsSlotFlashesAndOpensThePanelAndThenTheAdvertSpinStays) {
    open();
    EXPECT_TRUE(wheel_->m_spinBtn->activeSelf());
    EXPECT_FALSE(wheel_->m_spinAdBtn->activeSelf());
    press("TurnView.clickSpin");
    EXPECT_EQ(reported("转盘免费"), 1);
    EXPECT_TRUE(wheel_->spinning());
    // The free button stays up while the wheel turns, but a second press spins nothing.
    frames(30);
    press("TurnView.clickSpin");
    EXPECT_FALSE(panelShown());

    // Stopped: the slot under the pointer holds the prize, and the light flashes three times.
    frames(static_cast<int>(4.5 * 60) - 36 + 3);
    // Slots are 60 degrees apart and turn backwards to the pointer: an angle of 300 means slot 1,
    // and the modulo brings the 6 found at angle 0 back to slot 0.
    const int landed = static_cast<int>(std::lround((360.0f - angle()) / 60.0f)) % 6;
    // remainder gives the signed distance to the nearest full turn, so a wheel resting at 359.8
    // for slot 0 counts as 0.2 off and not 359.8.
    EXPECT_NEAR(std::remainder(angle() + 60.0f * static_cast<float>(landed), 360.0f), 0.0f, 0.5f) << angle();
    // The two type fields number the kinds in opposite ways: a ball is 1 in m_itemtps but 0 in
    // m_rwTp.
    if (wheel_->m_itemtps[landed] == 1) {
        EXPECT_EQ(wheel_->m_rwTp, 0);
        EXPECT_EQ(wheel_->m_rwInd, wheel_->m_itemvals[landed]);
    } else {
        EXPECT_EQ(wheel_->m_rwTp, 1);
        EXPECT_EQ(wheel_->m_rwNum, wheel_->m_itemvals[landed]);
    }
    // Copied now, because the wheel is drawn afresh before the prize is collected.
    const int tp = wheel_->m_rwTp, ind = wheel_->m_rwInd, num = wheel_->m_rwNum;
    int flashes = 0;
    bool was = false;
    // The limit ends the loop even if the panel fails to open. A flash is counted when the light
    // goes from off to on, so one lasting several frames counts once.
    for (int i = 0; i < 40 && !panelShown(); ++i) {
        frames(1);
        const bool lit = wheel_->m_endEf->activeSelf();
        flashes += lit && !was;
        was = lit;
    }
    EXPECT_EQ(flashes, 3);

    // The panel with the prize over a wheel drawn afresh, now offering the advert spin.
    frames(10);
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(wheel_->m_TipsView->m_tipTp, tp);
    EXPECT_NEAR(angle(), 0, 1e-3);
    EXPECT_FALSE(wheel_->m_spinBtn->activeSelf());
    EXPECT_TRUE(wheel_->m_spinAdBtn->activeSelf());
    frames(30);
    press(tp == 1 ? "TipsView.clickGetMoney" : "TipsView.clickGetPlayer");
    if (tp == 1) EXPECT_EQ(user().m_coins, num);
    else EXPECT_EQ(user().m_ballInd, ind);
    EXPECT_EQ(record().m_DayVal[1], 0);  // the free spin is no watched video

    press("TurnView.clickBack");
    frames(40);
    // Reopening the screen must not hand the free spin back.
    open();
    EXPECT_FALSE(wheel_->m_spinBtn->activeSelf());
    EXPECT_TRUE(wheel_->m_spinAdBtn->activeSelf());
}

TEST_F(TurnViewTest, AnAdvertSpinCountsOneVideoAndSpinsAndNoAdvertSpinsNothing) {
    // Marks the free spin as used, so the screen opens with the advert button.
    wheel_->m_spinFree = false;
    open();
    press("TurnView.clickAdSpin");
    watchAdvert();
    EXPECT_EQ(record().m_DayVal[1], 1);
    EXPECT_TRUE(wheel_->spinning());
    // Five more seconds cover the rest of the 4.5 s turn and the flashes before the panel.
    frames(60 * 5);
    EXPECT_TRUE(panelShown());

    wheel_->m_TipsView->clickBack();
    platform::Settings::set("ads", "nofill");
    press("TurnView.clickAdSpin");
    watchAdvert();
    EXPECT_TRUE(AdLoaderView::instance->noAdvert());
    EXPECT_FALSE(wheel_->spinning());
    EXPECT_EQ(record().m_DayVal[1], 1);
}

TEST_F(TurnViewTest, OverTenThousandSeededSpinsEachSlotsShareIsWithinOneAndAHalfPointsOfItsChance) {
    // A fixed seed makes the draws repeatable, so the tolerance below cannot fail by chance from
    // run to run.
    platform::Random::shared().setSeed(20240313);
    std::array<int, TurnView::kSlots> landed{};
    for (int i = 0; i < 10000; ++i) ++landed[static_cast<std::size_t>(wheel_->drawPrize())];
    const double chance[] = {30, 25, 15, 10, 10, 10};
    // Dividing by 100 turns a count out of 10000 into a percentage: 3000 landings are 30. For that
    // slot 1.5 points is over three standard deviations.
    for (int k = 0; k < TurnView::kSlots; ++k) EXPECT_NEAR(landed[k] / 100.0, chance[k], 1.5) << k;
}

TEST_F(TurnViewTest, LeavingBeforeTheWheelStopsStillPaysThePrizeWithNothingPoppingUp) {
    // Without balls the prize is sure to be coins, so m_rwNum is the amount to look for in the
    // balance.
    ownEveryBall();  // coins only
    open();
    press("TurnView.clickSpin");
    frames(60);
    press("TurnView.clickBack");
    EXPECT_TRUE(menuShown());
    // Runs well past the 270 frames of the turn, so the prize falls due while the wheel is hidden
    // and the menu is showing.
    frames(60 * 5);
    EXPECT_FALSE(wheel_->gameObject().activeSelf());
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(user().m_coins, wheel_->m_rwNum);
    EXPECT_EQ(stored()["UserData"]["m_coins"], wheel_->m_rwNum);
    EXPECT_TRUE(menuShown());
}

}  // namespace
