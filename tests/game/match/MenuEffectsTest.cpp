/*
 * Exercises three visual effects of the main menu: the backdrop cross-fade, the expression bubble
 * and the defeat marker. The set-up adds a menu to the match court and hands it plain boards, then
 * each test calls a menu method and lets frames pass. Results are read from the boards themselves,
 * as sprite names, alpha, scale and active flags.
 */
#include <gtest/gtest.h>

#include "MatchFixture.h"

namespace {

class MenuEffectsTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        // The pictures are written before addMenu(), which already runs a frame of the menu.
        for (int i = 1; i <= 10; ++i) sprite("Texture/Ui/manu/bg/" + std::to_string(i));
        for (const char* n : {"geng_01", "geng_02", "geng_03", "geng_05", "geng_06", "geng_07", "geng_08"})
            sprite(std::string("Texture/Ui/manu/") + n);
        menu_ = addMenu();
        menu_->m_bg1 = board("bg1");
        menu_->m_bg2 = board("bg2");
        menu_->m_expImg = board("bubble");
        menu_->m_expImg->gameObject().setActive(false);
    }
    MainMenuView* menu_ = nullptr;
};

TEST_F(MenuEffectsTest, BackdropCrossFadeNeverShowsOnePictureTwice) {
    for (int i = 0; i < 200; ++i) {
        menu_->changeView();
        ASSERT_NE(menu_->m_bgInd1, menu_->m_bgInd2) << i;
        ASSERT_GE(std::min(menu_->m_bgInd1, menu_->m_bgInd2), 0);
        ASSERT_LE(std::max(menu_->m_bgInd1, menu_->m_bgInd2), 10);
    }
    // Each change swaps the front layer, so an even count ends on 0 and the next one brings layer
    // 1, drawn by m_bg2, to the front.
    EXPECT_EQ(menu_->m_viewInd, 0);  // 200 changes: back to the first layer in front
    menu_->changeView();
    EXPECT_EQ(menu_->m_viewInd, 1);
    EXPECT_EQ(spriteName(menu_->m_bg2), std::to_string(menu_->m_bgInd2));
    seconds(1.1);
    EXPECT_NEAR(menu_->m_bg2->color.a, 1, 1e-5);
    EXPECT_NEAR(menu_->m_bg1->color.a, 0, 1e-5);
}

TEST_F(MenuEffectsTest, ExpressionBubblePopsAndHides) {
    for (int state : {1, 2}) {
        menu_->showExpress(state);
        platform::Transform& t = menu_->m_expImg->transform();
        EXPECT_TRUE(menu_->m_expImg->gameObject().activeSelf());
        const std::string name = spriteName(menu_->m_expImg);
        const auto& names = state == 1 ? MainMenuView::m_expName1 : MainMenuView::m_expName2;
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        seconds(0.2);
        EXPECT_NEAR(t.localScale().x, 2, 1e-5);
        EXPECT_NEAR(t.localPosition().y, 0, 1e-5);
        // The bubble is still up at 0.2 + 1.35 = 1.55 s and must be gone by 1.7 s, so the two
        // checks bracket the moment it hides.
        seconds(1.35);
        EXPECT_TRUE(menu_->m_expImg->gameObject().activeSelf());
        seconds(0.15);
        EXPECT_FALSE(menu_->m_expImg->gameObject().activeSelf());
    }
}

TEST_F(MenuEffectsTest, DefeatMarkerNeedsAnOpponentAndAnyOtherStateHidesIt) {
    // The menu's start put an idle opponent on the court; take it away.
    if (ai()) platform::destroy(&ai()->gameObject());
    // The view's reference reads as null only once the destroyed opponent is really gone, hence
    // the frame before the check.
    frames(1);
    ASSERT_EQ(ai(), nullptr);
    menu_->showFailExpress(1);  // no opponent
    EXPECT_FALSE(menu_->m_expFailImg->activeSelf());
    // Setting up the idle court again brings an opponent back, so the same call now shows the
    // marker.
    view_->initGameView();
    menu_->showFailExpress(1);
    EXPECT_TRUE(menu_->m_expFailImg->activeSelf());
    menu_->showFailExpress(3);
    EXPECT_FALSE(menu_->m_expFailImg->activeSelf());
}

}  // namespace
