/*
 * Opens the trophy view at different ranks and win counts, then closes it, to check its picture,
 * its plate and the rating prompt that may follow. The first part runs on the career canvas, the
 * second on the full menu.
 */
#include <gtest/gtest.h>

#include "CareerFixture.h"

namespace {

class CupTest : public CareerFixture {};

// Ranks 0 to 5 have a trophy each; a higher rank such as 12 keeps the last trophy while its plate
// still tells its own name. A rank of -1 falls back to the lowest.
TEST_F(CupTest, TrophyFollowsTheRankFamilyAndItsPlateNamesTheRank) {
    struct Case {
        int leagueLv;
        const char* trophy;
        const char* plate;  ///< the one name the ladder uses everywhere
    };
    const Case cases[] = {{0, "lron_01", "F"}, {1, "copper", "E"}, {2, "silver", "D"},   {3, "gold", "C"},
                          {4, "super", "B"},   {5, "legend", "A"}, {12, "legend", "SA"}, {-1, "lron_01", "F"}};
    for (const Case& c : cases) {
        user().m_leagueLv = c.leagueLv;
        cup_->showView();
        EXPECT_TRUE(cup_->gameObject().activeSelf());
        EXPECT_EQ(spriteName(cup_->m_leagueImg), c.trophy) << c.leagueLv;
        ASSERT_TRUE(cup_->m_rankTxt);
        EXPECT_EQ(cup_->m_rankTxt->text(), c.plate) << c.leagueLv;
        press("CupView.clickClose");
        EXPECT_FALSE(cup_->gameObject().activeSelf());
    }
}

}  // namespace

#include "MenuFixture.h"

namespace {

class CupPromptTest : public MenuFixture {};

TEST_F(CupPromptTest, ClosingTheTrophyAtTheThirdWinShowsTheRatingPrompt) {
    ASSERT_TRUE(menu_->m_CupView && menu_->m_skipView);
    for (int missInd : {2, 3, 4}) {
        user().m_missInd = missInd;
        menu_->m_CupView->showView();
        menu_->m_CupView->clickClose();
        EXPECT_FALSE(menu_->m_CupView->gameObject().activeSelf());
        EXPECT_EQ(menu_->m_skipView->gameObject().activeSelf(), missInd == 3) << missInd;
        menu_->m_skipView->clickClose();
    }
}

}  // namespace
