/*
 * Plays the missions screen as opened from the menu: progress is counted, the screen is opened,
 * and its rows are read or their buttons used. Missions 0 and 1 are the daily ones, with their
 * claim flags in m_DayTp; from 2 on they are achievements, whose flags sit in m_AchTp at the
 * mission number less 2. Claiming takes two steps: clickGet() marks the mission and opens the
 * prize panel, and a button on that panel pays. The screen takes the menu's place, so cases go
 * back before they read the menu again.
 */
#include "EconomyFixture.h"

#include "game/career/MatchView.h"
#include "platform/core/Log.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace {

class MissionViewTest : public EconomyFixture {
protected:
    /// The menu's missions button, as a player opens the screen.
    void open() {
        menu_->clickMission();
        frames(40);  // the rows have popped in
    }
    // Asks the view again on every call and dereferences the answer unchecked, so ind must be one
    // of the view's missions.
    MissionView::Row& row(int ind) { return *missions_->row(ind); }
    bool claimShown(int ind) { return row(ind).GetBtn->activeSelf(); }
    bool goShown(int ind) { return row(ind).GoBtn->activeSelf(); }
};

/// Stands in for the cup entry the menu opens: counts its openings.
TEST_F(MissionViewTest, ProgressPastTheTargetShowsTheTargetOverItWithAFullBar) {
    // One battle more than mission 0 needs: the row must show 3/3 and not 4/3, and the bar must
    // stop at 1. The same four calls also feed mission 2, which reads 4/10.
    for (int i = 0; i < 4; ++i) MissionManager::Instance().addMissionVal(0, 1);
    open();
    EXPECT_EQ(row(0).ValTxt->text(), "3/3");
    EXPECT_FLOAT_EQ(row(0).Slider->value(), 1.0f);
    EXPECT_TRUE(claimShown(0));
    EXPECT_FALSE(goShown(0));
    EXPECT_EQ(row(2).ValTxt->text(), "4/10");  // win 10 battles
    EXPECT_FLOAT_EQ(row(2).Slider->value(), 0.4f);
    EXPECT_FALSE(claimShown(2));
    EXPECT_TRUE(goShown(2));
    EXPECT_EQ(row(0).NameTxt->text(), "win 3 battle");
    EXPECT_EQ(row(9).NameTxt->text(), "win 100 battles");
    EXPECT_EQ(row(9).MoneyTxt->text(), "30000");
    // Asks the menu to work out its marker again, now that mission 0 is complete and unclaimed.
    menu_->reflushTp();
    EXPECT_TRUE(menu_->m_missionFlog->activeSelf());
}

TEST_F(MissionViewTest, AClaimPaysThroughThePrizePanelOnceOrTripledAndLeavesNeitherButton) {
    struct Case {
        int ind;
        const char* collect;
        int paid;
    };
    // Mission 0 is worth 200 and is collected plainly; mission 2 is worth 500 and is tripled by
    // the advert to 1500.
    for (Case c : {Case{0, "TipsView.clickGetMoney", 200}, Case{2, "TipsView.clickAdGetMoney", 1500}}) {
        SCOPED_TRACE(c.ind);
        // Ten battles complete either mission: the targets are 3 for mission 0 and 10 for mission
        // 2.
        for (int i = 0; i < 10; ++i) MissionManager::Instance().addMissionVal(0, 1);
        const std::int64_t before = user().m_coins;
        open();
        press("MissionView.clickGet " + std::to_string(c.ind));
        EXPECT_TRUE(missions_->m_TipsView->gameObject().activeSelf());
        // The panel holds the untripled prize, 500 for the advert case; tripling happens only when
        // it is collected.
        EXPECT_EQ(missions_->m_TipsView->m_rwNum, c.paid == 1500 ? 500 : 200);
        EXPECT_FALSE(claimShown(c.ind));
        EXPECT_FALSE(goShown(c.ind));
        // The claim is stored as soon as the panel opens, before any coin is paid. For mission 2
        // the flag is m_AchTp[0].
        EXPECT_EQ(stored()["MissioninData"][c.ind < 2 ? "m_DayTp" : "m_AchTp"][c.ind < 2 ? c.ind : c.ind - 2], 1);
        frames(30);
        press(c.collect);
        if (std::string(c.collect) == "TipsView.clickAdGetMoney") watchAdvert();
        EXPECT_EQ(user().m_coins, before + c.paid);
        EXPECT_FALSE(missions_->m_TipsView->gameObject().activeSelf());
        EXPECT_TRUE(reported("任务完成" + std::to_string(c.ind)) == 1);
        // Claimed is claimed: the screen again shows neither button, and a call pays nothing more.
        missions_->clickGet(c.ind);
        EXPECT_FALSE(missions_->m_TipsView->gameObject().activeSelf());
        open();
        EXPECT_FALSE(claimShown(c.ind));
        EXPECT_FALSE(goShown(c.ind));
        missions_->clickBack();
    }
    // Both claimed and nothing else done: back on the menu the marker is off.
    record().m_DayVal[0] = 0;
    // Twenty battles were counted by now, and any achievement they completed but nobody claimed
    // would keep the marker lit. Zeroed progress rules that out.
    std::fill(record().m_AchVal.begin(), record().m_AchVal.end(), 0);
    open();
    press("MissionView.clickBack");
    EXPECT_TRUE(menuShown());
    EXPECT_FALSE(menu_->m_missionFlog->activeSelf());
}

TEST_F(MissionViewTest, ALeagueWinCountsOneBattleForTheDailyAndTheFiveBattleAchievementsACupWinNone) {
    // Expected counts by mission number: the daily battle mission and the achievements 2, 6, 7, 8
    // and 9 each gain one, and the rest stay at 0.
    const std::array<int, 10> afterLeague = {1, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    // The league win comes first and the cup win second, and both rounds are held against the same
    // table, so a cup win that counted would show as 2.
    for (int mode : {0, 1}) {
        results_.win->m_gameMode = mode;
        results_.win->m_coins = 100;
        results_.win->showView();
        frames(30);
        press("WinView.getBtn");
        open();
        // Comparing two characters works because the counts have one digit: "1/3" gives "1/".
        for (int ind = 0; ind < MissionView::kRows; ++ind)
            EXPECT_EQ(row(ind).ValTxt->text().substr(0, 2), std::to_string(afterLeague[ind]) + "/")
                << "mode " << mode << ", mission " << ind;
        missions_->clickBack();
    }
}

TEST_F(MissionViewTest, TheVideoMissionsAdvertCountsTheVideoAndItsClaimPays300) {
    open();
    press("MissionView.clickGo 1");
    EXPECT_EQ(reported("任务GO-1"), 1);
    watchAdvert();
    EXPECT_EQ(record().m_DayVal[1], 1);
    // Progress and claim are separate fields: the advert raises m_DayVal, and only clickGet() sets
    // m_DayTp.
    EXPECT_EQ(record().m_DayTp[1], 0);  // counted, not yet claimed
    EXPECT_EQ(stored()["MissioninData"]["m_DayVal"][1], 1);
    EXPECT_TRUE(claimShown(1));
    EXPECT_EQ(user().m_coins, 0);
    press("MissionView.clickGet 1");
    frames(30);
    press("TipsView.clickGetMoney");
    EXPECT_EQ(user().m_coins, 300);

    // No advert to be had: the overlay says so and nothing is counted.
    record().m_DayTp[1] = 0;
    record().m_DayVal[1] = 0;
    // The earlier video and its claim were cleared above, so a count of 0 at the end means that
    // this attempt added nothing. The fixture's TearDown puts the setting back.
    platform::Settings::set("ads", "nofill");
    open();
    press("MissionView.clickGo 1");
    watchAdvert();
    EXPECT_TRUE(AdLoaderView::instance->noAdvert());
    EXPECT_EQ(record().m_DayVal[1], 0);
}

TEST_F(MissionViewTest, GoButtonsLeadToTheCupEntryOrBackToTheMenu) {
    MatchView* cups = menu_->m_MatchView;
    ASSERT_TRUE(cups);
    // Mission 1 is left out because its go button plays an advert instead of leaving the screen.
    for (int ind : {0, 2, 3, 4, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE(ind);
        open();
        missions_->clickGo(ind);
        EXPECT_FALSE(missions_->gameObject().activeSelf());
        // Missions 3 to 6 are the tournament ones.
        const bool cup = ind >= 3 && ind <= 6;
        EXPECT_EQ(cups->gameObject().activeSelf(), cup);
        EXPECT_EQ(menuShown(), !cup);  // the cup entry takes the menu's place
        EXPECT_EQ(reported("任务GO-" + std::to_string(ind)), 1);
        if (cup) cups->clickBack();
        else menu_->showView();
        EXPECT_TRUE(menuShown());
    }
    // Without the cup entry the tournament missions lead back to the menu, logged once.
    menu_->m_MatchView = nullptr;
    platform::LogCapture log;
    // Twice, because one round could not tell "logged once" from "logged each time".
    for (int i = 0; i < 2; ++i) {
        open();
        missions_->clickGo(3);
        EXPECT_TRUE(menuShown());
    }
    EXPECT_EQ(log.count("MainMenuView: no cup entry view"), 1);
}

}  // namespace
