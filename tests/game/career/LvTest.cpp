/*
 * Checks the level card: which three opponents it lines up, how they slide, when it closes and
 * what it says about the rank. Each test writes win counter, rank and step into the player's
 * record and then calls showView, which reads them at that moment. Time is stepped by frames, so
 * slide and closing are checked on both sides of their due time.
 */
#include <gtest/gtest.h>

#include "CareerFixture.h"

namespace {

class LvTest : public CareerFixture {
protected:
    static std::string name(const platform::Ref<platform::GameObject>& card) { return card.get() ? card->name() : "-"; }
    static void expectAt(const platform::Ref<platform::GameObject>& card, platform::Vec3 p, const char* which) {
        ASSERT_TRUE(card.get()) << which;
        const platform::Vec3 at = card->transform().localPosition();
        EXPECT_NEAR(at.x, p.x, 1e-4) << which;
        EXPECT_NEAR(at.y, p.y, 1e-4) << which;
        EXPECT_NEAR(at.z, p.z, 1e-4) << which;
    }
};

TEST_F(LvTest, CardsFollowTheWinCounterAndTheLastStepShowsTwo) {
    // The win counter starts at 1 and goes round a roster of 30: 31 shows u1 again with u30 behind
    // it, and 60 shows u30 with u1 to follow. On the last step there is no third card, written
    // "-".
    struct Case {
        int missInd, leagueLv, stepFromEnd;  ///< stepFromEnd 1: the rank's last step
        const char *prev, *next, *after;
    };
    const Case cases[] = {
        {1, 0, 4, "u30", "u1", "u2"},  {1, 0, 1, "u30", "u1", "-"},   {30, 2, 2, "u29", "u30", "u1"},
        {31, 6, 3, "u30", "u1", "u2"}, {29, 3, 1, "u28", "u29", "-"}, {60, 8, 2, "u29", "u30", "u1"},
    };
    for (const Case& c : cases) {
        user().m_missInd = c.missInd;
        user().m_leagueLv = c.leagueLv;
        // One below the maximum is the last step. The lower bound keeps the step from going
        // negative when a rank has fewer steps than the row asks for.
        user().m_leagueLvStep = std::max(0, game().getLeagueMax() - c.stepFromEnd);
        lv_->showView();
        frames(1);
        EXPECT_EQ(name(lv_->m_objl), c.prev) << c.missInd;
        EXPECT_EQ(name(lv_->m_objn), c.next) << c.missInd;
        EXPECT_EQ(name(lv_->m_objnn), c.after) << c.missInd;
        // Each opening makes its cards afresh.
        EXPECT_EQ(lv_->m_urBg->childCount(), c.after[0] == '-' ? 2 : 3) << c.missInd;
    }
}

// Neighbouring cards stand (2, 0, 4) apart, and the slide moves all three by that much. Nothing
// has moved at 0.45 seconds, the slide is over at 0.9, and the card is open at 1.9 but closed at
// 2.1.
TEST_F(LvTest, CardsSlideOneStepForwardAndTheCardClosesAfterTwoSeconds) {
    user().m_missInd = 5;
    user().m_leagueLvStep = 0;
    lv_->showView();
    EXPECT_TRUE(lv_->gameObject().activeSelf());
    expectAt(lv_->m_objl, {0, 0, 0}, "prev");
    expectAt(lv_->m_objn, {-2, 0, -4}, "next");
    expectAt(lv_->m_objnn, {-4, 0, -8}, "after");
    seconds(0.45);
    expectAt(lv_->m_objn, {-2, 0, -4}, "next waits");
    seconds(0.45);
    expectAt(lv_->m_objl, {2, 0, 4}, "prev");
    expectAt(lv_->m_objn, {0, 0, 0}, "next");
    expectAt(lv_->m_objnn, {-2, 0, -4}, "after");
    seconds(1.0);
    EXPECT_TRUE(lv_->gameObject().activeSelf());
    seconds(0.2);
    EXPECT_FALSE(lv_->gameObject().activeSelf());
}

TEST_F(LvTest, ACardClosedByTapAndReopenedKeepsItsOwnTwoSeconds) {
    lv_->showView();
    seconds(1.0);
    press("LvView.clickClose");
    EXPECT_FALSE(lv_->gameObject().activeSelf());
    // The second opening comes about 1.5 seconds after the first, whose own close was due at 2.0.
    // Were that timer still alive, it would shut the new card after half a second.
    seconds(0.5);
    lv_->showView();
    seconds(1.5);  // the first opening's close would have come by now
    EXPECT_TRUE(lv_->gameObject().activeSelf());
    seconds(0.6);
    EXPECT_FALSE(lv_->gameObject().activeSelf());
}

TEST_F(LvTest, TextsAndBackgroundFollowTheRank) {
    struct Case {
        int leagueLv, step;
        const char *rankLine, *background;
    };
    const Case cases[] = {{0, 2, "LEAGUE : F", "shop_bg1"},
                          {9, 1, "LEAGUE : SD", "shop_bg3"},
                          {11, 0, "LEAGUE : SB", "shop_bg5"},
                          {6, 0, "LEAGUE : S", "shop_bg7"}};
    for (const Case& c : cases) {
        user().m_leagueLv = c.leagueLv;
        user().m_leagueLvStep = c.step;
        user().m_missInd = 4;
        lv_->showView();
        EXPECT_EQ(lv_->m_lvTxt1->text(), c.rankLine);
        EXPECT_EQ(lv_->m_lvTxt2->text(), platform::strCat("#", c.step));
        EXPECT_EQ(lv_->m_nickNameTxt->text(), game().getNickName());
        EXPECT_EQ(spriteName(lv_->m_bgView), c.background) << c.leagueLv;
        // Lets the card close by itself before the next row opens it again.
        seconds(2.2);
    }
}

TEST_F(LvTest, EveryCardOfTheRosterExistsAndShowsItsPicture) {
    for (int i = 1; i <= 30; ++i) {
        user().m_missInd = i + 1;  // card i is the one just beaten
        lv_->addUrView();
        ASSERT_TRUE(lv_->m_objl.get()) << i;
        auto* img = lv_->m_objl->getComponent<platform::Image>();
        ASSERT_NE(img, nullptr) << i;
        EXPECT_EQ(spriteName(img), platform::strCat("card", i));
        frames(1);
    }
}

}  // namespace

#include "MenuFixture.h"

namespace {

class LvPromptTest : public MenuFixture {};

TEST_F(LvPromptTest, TheCardClosingAtTheThirdWinShowsTheRatingPrompt) {
    ASSERT_TRUE(menu_->m_LvView && menu_->m_skipView);
    for (int missInd : {2, 3, 4}) {
        user().m_missInd = missInd;
        menu_->m_LvView->showView();
        // Here the card's own timer closes it, not a tap, and the prompt must follow all the same,
        // at counter 3 and not at 2 or 4.
        seconds(2.1);
        EXPECT_FALSE(menu_->m_LvView->gameObject().activeSelf());
        EXPECT_EQ(menu_->m_skipView->gameObject().activeSelf(), missInd == 3) << missInd;
        menu_->m_skipView->clickClose();
    }
}

}  // namespace
