/*
 * Drives the cup entry page and the cup screen through whole tournaments: ticket, group stage,
 * knock-out, prize and the way back. Tests put balance and bracket into the shared player and
 * match records, open a screen, send the player's result as an event, then step time by frames to
 * catch banners, delayed closings and coins just before and just after they are due. Both screens
 * read the same records, so a value written by hand shows only after the next showView or reflush.
 * Checks look at visible widgets, the stored save and the reported analytics events together.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "game/ads/AdmobManager.h"
#include "game/career/MatchManager.h"
#include "game/economy/MissionManager.h"
#include "game/match/PauseView.h"
#include "game/shell/EventsMgr.h"
#include "game/shell/GameEvents.h"
#include "game/widgets/ScrollViewListener3.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/json/Json.h"
#include "platform/sdk/ads/AdNetwork.h"
#include "platform/ui/UiSystem.h"

namespace {

/// The cup entry and the cup screen as the menu scene builds them, on the small test court.
class CupScreensTest : public MenuFixture {
protected:
    // The seed is fixed before a cup is drawn, so a test meets the same bracket and the same
    // computer results on each run. The two views are taken from the menu the base fixture has
    // built, so its SetUp must come first.
    void SetUp() override {
        MenuFixture::SetUp();
        platform::Random::shared().setSeed(3);
        MissionManager::Instance();  // counts the tournaments and videos
        entry_ = menu_->m_MatchView;
        cups_ = entry_->m_MatchCupView;
        ASSERT_TRUE(entry_ && cups_);
    }
    // Settings are cleared so that the advert mode set by one test does not reach the next one.
    void TearDown() override {
        platform::Settings::clear();
        MenuFixture::TearDown();
    }
    MatchManager& mm() { return MatchManager::Instance(); }
    MatchListInfo& cup(int c) { return mm().cup(c); }
    // Writes the balance straight into the record. The page does not learn of it here, so call
    // showView afterwards before reading the buttons.
    void setCoins(std::int64_t coins) { user().m_coins = coins; }
    /// What the page shows: "buy", "grey", "play", "ad" (or "" for none).
    std::string pageButton() {
        // The names are joined, not returned at the first hit, so two buttons showing at once give
        // a text such as "buyplay" and fail the comparison. Buy and grey are the same button told
        // apart by its picture alone.
        std::string shown;
        if (entry_->m_buyBtn->gameObject().activeSelf())
            shown += imageName(entry_->m_buyBtn) == "rpqn_04" ? "buy" : "grey";
        if (entry_->m_playBtn->activeSelf()) shown += "play";
        if (entry_->m_adBtn->activeSelf()) shown += "ad";
        return shown;
    }
    /// Opens cup `c` on the cup screen as the entry view does after a bought ticket.
    void open(int c) {
        // Sets the same cup on both views, because closing the cup screen leads back to the entry
        // page at its own index. No ticket is charged, so the balance a test has set stays as it
        // was. The fields must be in place before showView lays the screen out.
        entry_->m_ind = c;
        cups_->m_matchInd = c;
        cups_->m_moneyVal = MatchView::m_costs[static_cast<std::size_t>(c)];
        cups_->showView();
    }
    /// The player's result, as a result screen's close sends it.
    void result(bool won) { Engine::EventsMgr::Instance().TriggerEvent(GameEvents::kCupMatchResult, won); }
    // A missing label gives "?", which matches none of the expected texts, so a wiring gap fails
    // the check and does not crash it.
    static std::string text(const platform::Text* t) { return t ? t->text() : "?"; }
    // Looks at the whole parent chain: a banner left switched on inside a closed screen counts as
    // not shown.
    bool shown(platform::GameObject* go) const { return go && go->activeInHierarchy(); }

    MatchView* entry_ = nullptr;
    MatchCupView* cups_ = nullptr;
};

// The rows sit on both sides of each price: 299 and 300 for cup 0, 699 and 700 for cup 1, 19999
// and 20000 for cup 5. An exact balance is enough to buy. Only cup 0 answers a short balance with
// the advert, and a running cup offers play even with 0 coins.
TEST_F(CupScreensTest, ThePageOffersBuyGreyBuyAdvertOrPlayByBalanceAndProgress) {
    struct Case {
        int cup;
        std::int64_t coins;
        bool running;
        const char* button;
    };
    const Case cases[] = {
        {0, 299, false, "ad"},  {0, 300, false, "buy"}, {0, 0, true, "play"},      {1, 699, false, "grey"},
        {1, 700, false, "buy"}, {1, 0, true, "play"},   {5, 19999, false, "grey"}, {5, 20000, false, "buy"},
    };
    for (const Case& k : cases) {
        setCoins(k.coins);
        // Only the running flag is written, with no bracket behind it; that is all the page needs
        // to choose its button. Writing 0 also ends the run a former row switched on.
        mm().m_MatchInfo->m_matchTp[static_cast<std::size_t>(k.cup)] = k.running ? 1 : 0;
        entry_->m_ind = k.cup;
        entry_->showView();
        EXPECT_EQ(pageButton(), k.button) << k.cup << " " << k.coins;
        EXPECT_EQ(text(entry_->m_costTxt), std::to_string(MatchView::m_costs[static_cast<std::size_t>(k.cup)]));
    }
    // A page that is no cup: only the buttons are hidden.
    entry_->showInd(6);
    // The last row left the buy button showing, so an empty answer proves that it was taken away.
    EXPECT_EQ(pageButton(), "");
}

TEST_F(CupScreensTest, TurningThePageLaysOutItsCup) {
    // 1000 coins cover the 700 of page 1 but not the 1500 of page 2, so each turn must change the
    // button as well as the price.
    setCoins(1000);
    entry_->showView();
    seconds(0.1);
    entry_->clickNext();  // page 1 at once, 700 payable
    EXPECT_EQ(entry_->m_ind, 1);
    EXPECT_EQ(text(entry_->m_costTxt), "700");
    EXPECT_EQ(pageButton(), "buy");
    // A drag across the cards through the pointer turns one page, told when it lands.
    seconds(0.6);
    // The pointer goes 240 to the left in three moves with a frame after each, so the list sees a
    // drag and not a jump. On release the index is still 1; it becomes 2 only when the page has
    // settled, within 0.35 seconds. The 0.6 second wait before keeps this turn apart from the
    // clicked one.
    platform::Input& input = platform::Input::get();
    input.pointerDown(0, {900, 390});
    frames(1);
    for (float x : {860.0f, 760.0f, 660.0f}) {
        input.pointerMove({x, 390});
        frames(1);
    }
    input.pointerUp(0, {660, 390});
    frames(1);
    EXPECT_EQ(entry_->m_ind, 1);
    seconds(0.35);
    EXPECT_EQ(entry_->m_ind, 2);
    EXPECT_EQ(text(entry_->m_costTxt), "1500");
    EXPECT_EQ(pageButton(), "grey");
}

TEST_F(CupScreensTest, AGreyTicketShowsTheTipAndLeavesTheBalance) {
    // One coin short of the 700 ticket. The click goes through the pointer because the grey button
    // must still take it: the tip is its answer, while the balance, the cup and the purchase
    // report stay untouched.
    setCoins(699);
    entry_->m_ind = 1;
    entry_->showView();
    seconds(0.1);
    auto r = platform::UiSystem::get().press("MatchView.clickMatch");
    ASSERT_TRUE(r.ok) << r.error;
    frames(3);
    EXPECT_EQ(user().m_coins, 699);
    EXPECT_TRUE(menu_->m_PublicView->m_coinTips->gameObject().activeSelf());
    EXPECT_FALSE(mm().inProgress(1));
    EXPECT_TRUE(entry_->gameObject().activeSelf());
    EXPECT_EQ(reported("金币-买门票"), 0);
}

TEST_F(CupScreensTest, ABoughtTicketDrawsTheCupAndOpensItsGroupsAndPlayGoesOn) {
    // 1600 less the 1500 ticket leaves 100, a rest too small for a second ticket. That makes the
    // later steps prove that going on with the cup is not charged.
    setCoins(1600);
    entry_->m_ind = 2;
    entry_->showView();
    entry_->clickMatch();
    EXPECT_EQ(user().m_coins, 100);
    EXPECT_EQ(reported("金币-买门票"), 1);
    EXPECT_FALSE(entry_->gameObject().activeSelf());
    ASSERT_TRUE(cups_->gameObject().activeSelf());
    EXPECT_EQ(cups_->m_matchInd, 2);
    EXPECT_EQ(cups_->m_moneyVal, 1500);
    EXPECT_TRUE(mm().inProgress(2));
    EXPECT_TRUE(shown(cups_->m_bg1));
    EXPECT_FALSE(shown(cups_->m_bg2));
    // Stored with the ticket paid and the bracket drawn.
    auto stored = platform::parseJson(store().getString("SaveData", "{}"));
    ASSERT_TRUE(stored.ok);
    EXPECT_EQ(stored.value["UserData"]["m_coins"], 100);
    EXPECT_EQ(stored.value["MatchData"]["m_matchTp"][2], 1);
    // The player's row lit, the names of the bracket in place order.
    const int p = mm().getGroupSelfInd(2);
    EXPECT_TRUE(shown(cups_->m_teamBg[static_cast<std::size_t>(p / 4)][static_cast<std::size_t>(p % 4)]));
    EXPECT_EQ(text(cups_->m_teamName[static_cast<std::size_t>(p / 4)][static_cast<std::size_t>(p % 4)]), "user");
    // Play: a cup match against the scheduled opponent, offering half the ticket.
    const int opponent = mm().getMatchOpponInd(2);
    cups_->clickPlay();
    EXPECT_FALSE(cups_->gameObject().activeSelf());
    EXPECT_EQ(view_->m_gameMode, 1);
    EXPECT_EQ(gm().m_sceneInd, 2);
    EXPECT_EQ(view_->m_aiInd, opponent);
    EXPECT_EQ(view_->m_moneyVal, 750);
    EXPECT_EQ(reported("杯赛-开始-0"), 1);
    // Back from the cup screen the entry page offers to go on.
    open(2);
    cups_->clickBack();
    EXPECT_TRUE(entry_->gameObject().activeSelf());
    EXPECT_EQ(pageButton(), "play");
    entry_->clickPlayMatch();
    EXPECT_EQ(reported("继续杯赛"), 1);
    EXPECT_TRUE(cups_->gameObject().activeSelf());
    EXPECT_EQ(user().m_coins, 100);  // going on costs nothing
}

// A lost group match still moves the cup from stage 0 to 1, since only the points after three
// matches decide. The tables are read at 0.45 and 0.55 seconds, either side of the moment they
// change from place order to points order.
TEST_F(CupScreensTest, AGroupDefeatKeepsTheCupAndTheTablesReSortHalfASecondOn) {
    open(0);
    MatchListInfo& b = cup(0);
    result(false);
    EXPECT_TRUE(cups_->gameObject().activeSelf());
    EXPECT_TRUE(mm().inProgress(0));
    EXPECT_EQ(b.m_loopInd, 1);
    EXPECT_FALSE(shown(cups_->m_faileBg));
    // Place order first, no highlight; the sorted tables half a second on.
    EXPECT_EQ(text(cups_->m_teamName[0][0]), mm().getMatchUserName(0, MatchManager::groupPlace(b, 0)));
    seconds(0.45);
    for (int g = 0; g < 4; ++g)
        for (int n = 0; n < 4; ++n) EXPECT_FALSE(shown(cups_->m_teamBg[g][n]));
    seconds(0.1);
    // Groups are numbered from 1 for sortedGroup but from 0 in the label arrays, hence the
    // separate index.
    for (int g = 1; g <= 4; ++g) {
        const auto order = MatchManager::sortedGroup(b, g);
        const auto gi = static_cast<std::size_t>(g - 1);
        for (std::size_t n = 0; n < 4; ++n) {
            EXPECT_EQ(text(cups_->m_teamName[gi][n]), mm().getMatchUserName(0, order[n]));
            EXPECT_EQ(text(cups_->m_teamSrc[gi][n]), mm().getMatchUserSrc(0, order[n]));
            EXPECT_EQ(shown(cups_->m_teamBg[gi][n]), order[n] == b.m_selfInd);
        }
        // Sorted by points.
        EXPECT_GE(std::stoi(text(cups_->m_teamSrc[gi][0])), std::stoi(text(cups_->m_teamSrc[gi][3])));
    }
}

TEST_F(CupScreensTest, ALevelComputerTeamIsListedBelowThePlayer) {
    open(0);
    MatchListInfo& b = cup(0);
    // Each team gets the place of its own number, so group 1 holds teams 0 to 3. Team 0 and the
    // player, team 3, both have 3 points; place order would put team 0 on top, so only the tie
    // rule can lift the player to the first row.
    for (int p = 0; p < 16; ++p) MatchManager::setGroupPlace(b, p, p);
    b.m_selfInd = 3;
    b.m_loopInd = 1;
    b.m_teamIndSrcs.assign(16, 0);
    b.m_teamIndSrcs[0] = 3;
    b.m_teamIndSrcs[3] = 3;  // the player, last in place order
    cups_->reflush();
    seconds(0.6);
    EXPECT_EQ(text(cups_->m_teamName[0][0]), "user");
    EXPECT_EQ(text(cups_->m_teamName[0][1]), mm().getMatchUserName(0, 0));
    EXPECT_TRUE(shown(cups_->m_teamBg[0][0]));
}

TEST_F(CupScreensTest, AfterTheGroupsSixPointsQualifyForASecondAndThreeAreOutWith60) {
    struct Case {
        std::array<bool, 3> wins;
        bool qualified;
    };
    // Win, loss, win gives 6 points and goes through; a single win gives 3 and is out. The first
    // row leaves its cup running, so endCup has to clear it before the second can draw anew. The
    // balance starts at 0, which makes the final 60, a fifth of the 300 ticket, the prize alone.
    for (const Case& k : {Case{{true, false, true}, true}, Case{{false, true, false}, false}}) {
        mm().endCup(0);
        setCoins(0);
        open(0);
        for (bool w : k.wins) result(w);
        EXPECT_EQ(cup(0).m_loopInd, 3);
        EXPECT_TRUE(shown(cups_->m_bg2));
        if (k.qualified) {
            EXPECT_TRUE(shown(cups_->m_nextBg));
            const int slot = mm().getOpponSelfInd(0);
            EXPECT_TRUE(shown(cups_->m_round1Bg[static_cast<std::size_t>(slot)]));
            EXPECT_EQ(text(cups_->m_round1Name[static_cast<std::size_t>(slot)]), "user");
            // The banner for going through lasts one second and the screen stays open. The defeat
            // after the groups lasts three seconds, and the cup is still running until then.
            seconds(0.95);
            EXPECT_TRUE(shown(cups_->m_nextBg));
            seconds(0.1);
            EXPECT_FALSE(shown(cups_->m_nextBg));
            EXPECT_TRUE(mm().inProgress(0));
            EXPECT_TRUE(cups_->gameObject().activeSelf());
        } else {
            EXPECT_TRUE(shown(cups_->m_faileBg));
            seconds(2.95);
            EXPECT_TRUE(mm().inProgress(0));
            seconds(0.1);
            EXPECT_FALSE(mm().inProgress(0));
            EXPECT_FALSE(cups_->gameObject().activeSelf());
            EXPECT_TRUE(entry_->gameObject().activeSelf());
            EXPECT_EQ(reported("杯赛-失败"), 1);
            seconds(1.2);  // the coins land
            EXPECT_EQ(user().m_coins, 60);
        }
    }
}

// The prize depends on the ticket and on the stage of the last match: cup 2 lost in stage 3 pays
// half of 1500, cup 5 lost in the final pays its 20000 back, and cup 0 won pays 3 x 300 = 900.
TEST_F(CupScreensTest, EachWayOutPaysItsStagesPrize) {
    struct Case {
        int cup;
        int stage;
        bool won;
        std::int64_t paid;
        bool banner;  ///< the victory banner, else the defeat
    };
    const Case cases[] = {
        {2, 3, false, 750, false},    // beaten in stage 3 of cup 2
        {3, 4, false, 4000, false},   // beaten in stage 4
        {5, 5, false, 20000, false},  // beaten in the final of cup 5
        {0, 5, true, 900, true},      // the final of cup 0 won: 3 T
    };
    for (const Case& k : cases) {
        setCoins(0);
        open(k.cup);
        MatchListInfo& b = cup(k.cup);
        b.m_loopInd = k.stage;
        // The player is put in the first slot of every knock-out round, so the result finds the
        // player's pair whichever stage the row starts at.
        b.m_elimTourInd_1_1 = b.m_elimTourInd_2_1 = b.m_elimTourInd_3_1 = b.m_selfInd;
        // Taken afresh for each row, because the counter runs on through the loop and only the
        // step made by this result matters.
        const int tournaments = MissionManager::Instance().getAchMissionDeVal(1);
        result(k.won);
        EXPECT_EQ(shown(cups_->m_resultBg), k.banner) << k.cup;
        EXPECT_EQ(shown(cups_->m_faileBg), !k.banner) << k.cup;
        // Counted when the final is won, and stored with the result.
        EXPECT_EQ(MissionManager::Instance().getAchMissionDeVal(1), tournaments + (k.banner ? 1 : 0));
        auto stored = platform::parseJson(store().getString("SaveData", "{}"));
        EXPECT_EQ(stored.value["MissioninData"]["m_AchVal"][1], tournaments + (k.banner ? 1 : 0));
        // Knock-out results close the cup after two seconds, not the three of a group defeat. The
        // cup is idle again before the coins have landed, so the balance is still 0 at that point
        // and is right only after the flight.
        seconds(1.95);
        EXPECT_TRUE(mm().inProgress(k.cup));
        seconds(0.1);
        EXPECT_FALSE(mm().inProgress(k.cup));
        EXPECT_EQ(cup(k.cup).m_loopInd, 0);
        EXPECT_EQ(entry_->m_ind, k.cup);  // the entry opens on the cup just ended
        EXPECT_EQ(user().m_coins, 0);     // still flying
        seconds(1.2);
        EXPECT_EQ(user().m_coins, k.paid) << k.cup;
        // The cup is idle: its ticket is offered again, by the balance the prize left.
        EXPECT_EQ(pageButton(), k.paid >= MatchView::m_costs[static_cast<std::size_t>(k.cup)] ? "buy"
                                : k.cup == 0                                                  ? "ad"
                                                                                              : "grey");
    }
    EXPECT_EQ(reported("杯赛-胜利"), 1);
    EXPECT_EQ(reported("杯赛-失败"), 3);
}

TEST_F(CupScreensTest, ASecondResultWhileTheCupEndsChangesNothingAndPaysOnce) {
    setCoins(0);
    open(0);
    // Stage 5 is the final. The win starts the two second wait, the stray defeat falls inside it,
    // and clickWin comes when the cup has already ended. The balance of 900, 3 x 300, shows that
    // one prize was paid.
    cup(0).m_loopInd = 5;
    result(true);
    result(false);  // a stray result: the cup is already decided
    seconds(2.1);
    cups_->clickWin();  // and a second end pays nothing more
    seconds(1.2);
    EXPECT_EQ(user().m_coins, 900);
    EXPECT_EQ(reported("杯赛-胜利"), 1);
    EXPECT_EQ(reported("杯赛-失败"), 0);
}

TEST_F(CupScreensTest, ReopenedAtStageFourTheEightShowTheirLabelAndTheFourTheirTeams) {
    open(1);
    MatchListInfo& b = cup(1);
    b.m_loopInd = 4;
    // The player is third of the four, so index 2 carries the name "user" and the highlight, while
    // index 0 has a computer team and none.
    b.m_elimTourInd_2_1 = 4, b.m_elimTourInd_2_2 = 9, b.m_elimTourInd_2_3 = b.m_selfInd, b.m_elimTourInd_2_4 = 1;
    // The screen was laid out for the fresh cup, so it is closed and opened again to build itself
    // from the stage and slots just written.
    cups_->clickBack();
    open(1);
    for (auto* slot : cups_->m_round1Name) EXPECT_EQ(text(slot), "1/8");
    for (auto* slot : cups_->m_round3Name) EXPECT_EQ(text(slot), "1/2");
    EXPECT_EQ(text(cups_->m_round2Name[0]), mm().getMatchUserName(1, 4));
    EXPECT_EQ(text(cups_->m_round2Name[2]), "user");
    EXPECT_TRUE(shown(cups_->m_round2Bg[2]));
    EXPECT_FALSE(shown(cups_->m_round2Bg[0]));
    EXPECT_TRUE(shown(cups_->m_bg2));
}

TEST_F(CupScreensTest, ShowViewEffOfNothingOpensTheLastCupWithoutAFlight) {
    // Cup 4 shows its own price of 10000, which proves that the page kept its index. The wait is
    // longer than the 1.2 seconds other tests give the coins to land, so a late flight would be
    // caught too.
    setCoins(0);
    entry_->m_ind = 4;
    entry_->showViewEff(0);
    EXPECT_TRUE(entry_->gameObject().activeSelf());
    EXPECT_EQ(text(entry_->m_costTxt), "10000");
    seconds(1.5);
    EXPECT_EQ(user().m_coins, 0);
    for (auto* coin : menu_->m_PublicView->m_moveMoneyImg) EXPECT_FALSE(coin->gameObject().activeSelf());
}

TEST_F(CupScreensTest, TheAdvertOfCupZeroEntersItFreeOnceAndCountsTheVideo) {
    // Set before the ad manager is created, so that it is in force from its start. The reward then
    // comes twice for one video; the cup must be entered and the video counted once only.
    platform::Settings::set("ads", "double");  // the reward reported twice
    platform::GameObject::create("AdmobManager")->addComponent<AdmobManager>();
    seconds(1.5);  // the ad manager has its units
    setCoins(100);
    entry_->m_ind = 0;
    entry_->showView();
    ASSERT_EQ(pageButton(), "ad");
    const int videos = MissionManager::Instance().getDayMissionDeVal(1);
    entry_->clickAdMatch();
    seconds(7);  // loaded, shown, watched to its end
    EXPECT_TRUE(mm().inProgress(0));
    EXPECT_TRUE(cups_->gameObject().activeSelf());
    EXPECT_EQ(cups_->m_matchInd, 0);
    // The cup keeps the 300 ticket as its value although nothing was paid, so prizes are reckoned
    // as for a bought entry. The 100 coins stay and no purchase is reported.
    EXPECT_EQ(cups_->m_moneyVal, 300);
    EXPECT_EQ(user().m_coins, 100);
    EXPECT_EQ(MissionManager::Instance().getDayMissionDeVal(1), videos + 1);
    EXPECT_EQ(reported("金币-买门票"), 0);
}

TEST_F(CupScreensTest, GivingUpFromThePauseDialogIsALossOfTheCup) {
    open(4);
    cup(4).m_loopInd = 3;
    cup(4).m_elimTourInd_1_1 = cup(4).m_selfInd;
    // The dialog is made here and handed to the match view by hand, since pausing passes the game
    // mode on to it.
    auto* pause = platform::GameObject::create("PauseView")->addComponent<PauseView>();
    view_->m_PauseView = pause;
    cups_->clickPlay();
    view_->clickPause();
    EXPECT_EQ(pause->m_gameMode, 1);
    view_->m_PauseView->clickGiveUp();
    EXPECT_TRUE(cups_->gameObject().activeSelf());
    EXPECT_TRUE(shown(cups_->m_faileBg));
    // A knock-out defeat moves the stage on as well, from 3 to 4. The player lands on the cup
    // screen with its defeat banner, not in the menu.
    EXPECT_EQ(cup(4).m_loopInd, 4);
    EXPECT_FALSE(menuShown());
}

}  // namespace
