/*
 * Checks the widgets that alter or animate text: letter spacing through the vertices of the text
 * mesh, and rising labels and tips through their position, scale and alpha over time. The spacing
 * checks read the mesh straight after a change, with no frame between. The animated ones step the
 * engine to chosen moments and end by checking, through a Ref, that the widget has destroyed its
 * own object.
 */
#include "WidgetFixture.h"
#include "game/widgets/TextEffAnimation.h"
#include "game/widgets/TextSpacing.h"
#include "game/widgets/TipsDialogView.h"
#include "game/widgets/UiUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace {

namespace at = game::ui::anchor;

class TextWidgetsTest : public WidgetFixture {
protected:
    // Left alignment matters to the spacing test: a line's first character stays put however wide
    // the line grows, so the offsets can be compared directly.
    platform::Text* label(const std::string& content) {
        return game::ui::text(*canvas_, "Label", content, 30, {1, 1, 1, 1}, at::kCenter, {}, {600, 200},
                              platform::TextAlign::UpperLeft);
    }
    /// The left edge of each character's quad.
    static std::vector<float> lefts(platform::Text& t) {
        std::vector<float> x;
        const auto& mesh = t.mesh();
        // A character takes six vertices, two triangles, and the first of them lies on the left
        // edge. A line feed has its six as well, so "abc\nde" yields six entries with the line
        // feed at index 3.
        for (std::size_t i = 0; i < mesh.size(); i += 6) x.push_back(mesh[i].pos.x);
        return x;
    }
};

// A character moves by its place in the line times the spacing: with 1 the third moves by 2, with
// 3 by 6. That 6 is measured from the plain mesh, so a new spacing replaces the old one and does
// not add to it. Disabling the component brings the plain mesh back.
TEST_F(TextWidgetsTest, SpacingMovesEachCharacterByItsPlaceInItsLine) {
    for (const char* content : {"abc", "abc\nde"}) {
        platform::Text* t = label(content);
        const std::vector<float> plain = lefts(*t);
        auto* spacing = t->gameObject().addComponent<TextSpacing>();
        spacing->setSpacing(1);
        const std::vector<float> spaced = lefts(*t);
        ASSERT_EQ(spaced.size(), plain.size()) << content;
        EXPECT_EQ(spaced[0], plain[0]) << content;
        EXPECT_EQ(spaced[1], plain[1] + 1) << content;
        EXPECT_EQ(spaced[2], plain[2] + 2) << content;
        if (plain.size() == 6) {  // "abc", the line feed, "de": the second line starts afresh
            EXPECT_EQ(spaced[4], plain[4]);
            EXPECT_EQ(spaced[5], plain[5] + 1);
        }
        spacing->setSpacing(3);
        EXPECT_EQ(lefts(*t)[2], plain[2] + 6) << content;
        spacing->setEnabled(false);
        EXPECT_EQ(lefts(*t), plain) << content;
        platform::destroy(&t->gameObject());
    }
}

TEST_F(TextWidgetsTest, SpacingWithoutATextSaysSo) {
    platform::LogCapture log;
    game::ui::node(*canvas_, "Bare", at::kCenter, {}, {10, 10})->addComponent<TextSpacing>();
    frames(1);
    EXPECT_TRUE(log.contains("Missing Text component"));
}

// The climb is 100 units a second from wherever the label stood: from 10 to 30 after 0.2 s and to
// 110 after a full second. The position therefore has to be set before startMove. At one second
// the label is fully faded but still exists; it goes shortly after.
TEST_F(TextWidgetsTest, TheRisingLabelPopsInRisesFadesAndIsGone) {
    platform::Text* t = label("+900");
    t->transform().setLocalPosition({0, 10, 0});
    auto* rise = t->gameObject().addComponent<TextEffAnimation>();
    platform::Ref<platform::GameObject> go(&t->gameObject());
    rise->startMove();
    EXPECT_EQ(t->transform().localScale().x, 0);
    EXPECT_EQ(t->color().a, 0);
    seconds(0.2);
    EXPECT_NEAR(t->transform().localScale().x, 1, 1e-4);
    EXPECT_NEAR(t->color().a, 1, 1e-4);
    EXPECT_NEAR(t->transform().localPosition().y, 30, 1e-3);
    seconds(0.8);
    EXPECT_NEAR(t->transform().localPosition().y, 110, 1e-3);
    EXPECT_NEAR(t->color().a, 0, 1e-4);
    EXPECT_TRUE(go.get());
    seconds(0.15);
    EXPECT_FALSE(go.get());
}

TEST_F(TextWidgetsTest, ShowTextMakesARisingLabelAtTheScreenPoint) {
    struct Case {
        bool coloured;
        platform::Color expected;
    };
    for (const Case& c : {Case{false, platform::Color::white()}, Case{true, platform::Color{1, 0.5f, 0, 1}}}) {
        platform::GameObject* made = c.coloured
                                         ? UiUtil::Instance().ShowText(&canvas_->transform(), {300, 500}, "+60",
                                                                       c.expected, 44)
                                         : UiUtil::Instance().ShowText(&canvas_->transform(), {300, 500}, "+60", 44);
        ASSERT_TRUE(made);
        platform::Ref<platform::GameObject> go(made);
        auto* t = made->getComponent<platform::Text>();
        ASSERT_TRUE(t);
        EXPECT_EQ(t->text(), "+60");
        EXPECT_EQ(t->fontSize(), 44);
        EXPECT_EQ(made->getComponent<platform::UiRect>()->canvasPosition(), (platform::Vec2{300, 500}));
        frames(1);
        // Alpha is left out of the comparison because the rising animation is changing it from the
        // first frame.
        EXPECT_EQ(t->color().r, c.expected.r);
        EXPECT_EQ(t->color().g, c.expected.g);
        seconds(1.2);
        EXPECT_FALSE(go.get());
    }
}

// Both kinds stay opaque for 1.5 s. The check 0.4 s later catches them mid-fade, the panel shrunk
// to 0.75 and the line risen by 210 to -190 at half alpha; by 2.35 s both are gone.
TEST_F(TextWidgetsTest, TipsWaitThenFadeShrinkingOrRisingAndRemoveThemselves) {
    TipsDialogView* panel = TipsDialogView::showTips("Not enough coins", &canvas_->transform());
    TipsDialogView* line = TipsDialogView::showTips1Ef("Cup unlocked", &canvas_->transform());
    ASSERT_TRUE(panel && line);
    EXPECT_EQ(panel->m_ind, 1);
    EXPECT_EQ(line->m_ind, 0);
    EXPECT_EQ(panel->transform().localPosition(), (platform::Vec3{200, -400, 0}));
    EXPECT_EQ(line->transform().localPosition(), (platform::Vec3{0, -400, 0}));
    ASSERT_TRUE(panel->m_Content && line->m_Content);
    EXPECT_EQ(panel->m_Content->text(), "Not enough coins");
    EXPECT_EQ(line->m_Content->text(), "Cup unlocked");
    platform::Ref<platform::GameObject> a(&panel->gameObject()), b(&line->gameObject());
    seconds(1.5);
    EXPECT_EQ(panel->m_Content->color().a, 1);
    seconds(0.4);
    EXPECT_NEAR(panel->transform().localScale().x, 0.75f, 0.02f);
    EXPECT_NEAR(line->transform().localPosition().y, -190, 6);
    EXPECT_NEAR(line->m_Content->color().a, 0.5f, 0.03f);
    seconds(0.45);
    EXPECT_FALSE(a.get());
    EXPECT_FALSE(b.get());
}

}  // namespace
