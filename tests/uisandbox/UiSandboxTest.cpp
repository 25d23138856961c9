#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UiSandbox.h"
#include "platform/core/Automation.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

using namespace platform;
using namespace uisandbox;

namespace {

struct SandboxTest : ::testing::Test {
    Engine engine;
    Input& input = Input::get();
    SandboxView* view = buildUiSandbox();

    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) engine.frame(1.0 / 60);
    }
    /// A drag through the given x positions along the row's middle, one frame each.
    void dragRow(std::initializer_list<float> xs) {
        const float y = 170;
        auto it = xs.begin();
        input.pointerDown(0, {*it, y});
        seconds(1.0 / 60);
        for (++it; it != xs.end(); ++it) {
            input.pointerMove({*it, y});
            seconds(1.0 / 60);
        }
        input.pointerUp(0, {*(xs.end() - 1), y});
        seconds(1.0 / 60);
    }
    float contentX() const { return view->row->content->anchoredPosition().x; }
};

TEST_F(SandboxTest, EntryAnimationSlidesPopsAndCountsDown) {
    EXPECT_LT(view->panel->anchoredPosition().x, 0);
    seconds(0.1);
    EXPECT_LT(view->popup->transform().localScale().x, 0.01f);  // the pop-in waits its delay
    seconds(0.6);
    EXPECT_EQ(view->panel->anchoredPosition().x, kPanelX);
    EXPECT_EQ(view->popup->transform().localScale(), (Vec3{1, 1, 1}));
    seconds(4.3);
    EXPECT_NEAR(view->ring->fillAmount(), 0.5f, 0.02f);
    EXPECT_EQ(view->slider->value(), 1.0f);
    EXPECT_EQ(view->status->text(), "READY");
    seconds(5.1);
    EXPECT_EQ(view->ring->fillAmount(), 0.0f);
    EXPECT_EQ(view->status->text(), "TIME UP");
}

TEST_F(SandboxTest, TheButtonIsPressedThroughTheConsoleAndTheScreenDumpShowsIt) {
    seconds(1);
    const auto result = (*Automation::command("press"))({"SandboxView.clickStart"});
    ASSERT_TRUE(result.ok) << result.error;
    seconds(0.5);
    EXPECT_EQ(view->clicks, 1);
    EXPECT_EQ(view->status->text(), "STARTED 1");

    const auto screen = nlohmann::json::parse(Automation::dumpSections("screen").at(0)());
    ASSERT_EQ(screen["views"].size(), 1u);
    const auto& texts = screen["views"][0]["texts"];
    EXPECT_NE(std::find(texts.begin(), texts.end(), "UI SANDBOX"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "PAGE 1"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "PAGE 2"), texts.end());  // masked off by the row
    EXPECT_EQ(screen["views"][0]["buttons"][0]["handler"], "SandboxView.clickStart");
}

TEST_F(SandboxTest, ThePagedRowTurnsOnePagePerDragAndNeverPastItsEnds) {
    seconds(1);
    const float x = 1280 - 260;    // the row's centre
    dragRow({x, x + 40, x + 80});  // towards larger x on the first page: nothing to go back to
    seconds(0.5);
    EXPECT_EQ(view->row->page(), 0);

    dragRow({x, x - 40, x - 80});
    seconds(0.5);
    EXPECT_EQ(view->row->page(), 1);
    EXPECT_EQ(contentX(), -300);

    // The drag begins once past the threshold (x - 12) and ends 3 px further: within the
    // minimum, so the row snaps back.
    dragRow({x, x - 12, x - 15});
    seconds(0.5);
    EXPECT_EQ(view->row->page(), 1);
    EXPECT_EQ(contentX(), -300);

    // A second drag while the page is still turning turns nothing.
    dragRow({x, x - 40, x - 80});
    dragRow({x, x - 40, x - 80});
    seconds(0.5);
    EXPECT_EQ(view->row->page(), 2);
    dragRow({x, x - 40, x - 80});
    seconds(0.5);
    dragRow({x, x - 40, x - 80});
    seconds(0.5);
    EXPECT_EQ(view->row->page(), 3);
    EXPECT_EQ(view->row->pagesShown, (std::vector<int>{1, 1, 2, 3}));
}

TEST_F(SandboxTest, LoadsAsAScene) {
    registerUiSandboxScene(engine);
    engine.scenes().load("UiSandbox");
    seconds(1);
    int views = 0;
    for (auto* v : engine.findObjectsOfType<SandboxView>()) views += v->isActiveAndEnabled() ? 1 : 0;
    EXPECT_EQ(views, 1);  // the scene switch took the first one away
}

}  // namespace
