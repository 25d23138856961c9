/*
 * Exercises the console's grip on the UI: the screen dump, the press command and the shown and
 * hidden conditions, each looked up by name in Automation. The tests start from one main menu,
 * change what is on screen and compare what the console then reports. A press only sets a click
 * going, so its effect appears in `screen->calls` after further frames. The last test raises
 * system notices and checks that they are shown, let presses through and go away when cleared.
 */
#include "UiFixture.h"

#include <nlohmann/json.hpp>

#include "platform/core/Automation.h"
#include "platform/core/GameObject.h"
#include "platform/core/SystemNotice.h"
#include "platform/ui/UiView.h"

using namespace platform;
using uitest::UiTest;

namespace {

// A section is a function that builds its JSON text when called, so each call shows the screen as
// it is now. EXPECT does not stop the helper, hence at(0), which throws when there is no section.
nlohmann::json dumpScreen() {
    auto sections = Automation::dumpSections("screen");
    EXPECT_EQ(sections.size(), 1u);
    return nlohmann::json::parse(sections.at(0)());
}

// The lookup is dereferenced at once, so the command must already be registered when this is
// called.
Automation::Result press(const std::string& handler) { return (*Automation::command("press"))({handler}); }

// Members are built in the order written, after the UiTest base: menu has to come first because
// both buttons are made as its children.
struct ConsoleTest : UiTest {
    UiRect* menu = element("MainMenu", {640, 360}, {1280, 720});
    Button* play = button("Play", {640, 200}, "clickPlay", &menu->gameObject());
    Button* shop = button("Shop", {640, 500}, "clickShop", &menu->gameObject());
    ConsoleTest() {
        menu->setView("MainMenuView");
        auto* title = element("Title", {640, 650}, {600, 80}, &menu->gameObject())->gameObject().addComponent<Text>();
        title->setText("LEAGUE : SF");
        // A text that is active but has alpha 0; the dump must leave it out, so it appears in none
        // of the expected lists.
        auto* faded = element("Faded", {640, 50}, {600, 80}, &menu->gameObject())->gameObject().addComponent<Text>();
        faded->setText("gone");
        faded->setAlpha(0);
    }
};

TEST_F(ConsoleTest, DumpListsShownViewsWithTheirVisibleTextsAndButtons) {
    // A second view, hidden: not listed.
    UiRect* shopView = element("ShopRoot", {640, 360}, {100, 100});
    shopView->setView("ShopView");
    shopView->gameObject().setActive(false);
    // A disabled button is still listed, with interactable false, unlike a hidden one, which is
    // left out.
    shop->setInteractable(false);

    const auto screen = dumpScreen();
    ASSERT_EQ(screen["views"].size(), 1u);
    const auto& v = screen["views"][0];
    EXPECT_EQ(v["name"], "MainMenuView");
    EXPECT_EQ(v["texts"], nlohmann::json::array({"LEAGUE : SF"}));
    EXPECT_EQ(v["buttons"], nlohmann::json::parse(R"([{"handler":"Screen.clickPlay","interactable":true},
                                                      {"handler":"Screen.clickShop","interactable":false}])"));
    play->gameObject().setActive(false);
    EXPECT_EQ(dumpScreen()["views"][0]["buttons"].size(), 1u);

    // Broken UTF-8 in a text does not break the dump.
    auto* broken = element("Broken", {100, 100}, {100, 40}, &menu->gameObject())->gameObject().addComponent<Text>();
    // JSON must be valid UTF-8, and the library's dump throws on a bad byte by default, so the
    // byte has to come out as the replacement character U+FFFD.
    broken->setText("x\xff");
    EXPECT_EQ(dumpScreen()["views"][0]["texts"][1], "x\uFFFD");
}

TEST_F(ConsoleTest, PressClicksThroughTheRealPointerPathOnTheNextFrames) {
    const auto r = press("Screen.clickPlay");
    ASSERT_TRUE(r.ok) << r.error;
    // A successful answer means the click was accepted, not that it has happened: the handler must
    // not be called straight from the command.
    EXPECT_TRUE(screen->calls.empty());
    frames(2);
    EXPECT_EQ(screen->calls, std::vector<std::string>{"clickPlay"});
}

// Each case spoils one condition, expects its own reason, and then has everything put back so that
// the next case starts from a clickable button.
TEST_F(ConsoleTest, PressSaysWhyAButtonCannotBeClicked) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string handler, error;
    };
    const Case cases[] = {
        {"unknown handler", [] {}, "Screen.clickNothing", "no button is bound to Screen.clickNothing"},
        {"hidden", [&] { play->gameObject().setActive(false); }, "Screen.clickPlay", "is hidden"},
        {"hidden with its view", [&] { menu->gameObject().setActive(false); }, "Screen.clickPlay", "is hidden"},
        {"popping in from nothing",
         [&] {
             // The objects stay active here; a scale of 0 leaves nothing to click, so it counts as
             // hidden.
             menu->transform().setLocalScale({0, 0, 1});
         },
         "Screen.clickPlay", "is hidden"},
        {"not interactable", [&] { play->setInteractable(false); }, "Screen.clickPlay", "is not interactable"},
        {"covered by a popup",
         [&] {
             // Centred at (640, 360) with size 800 by 600, it spans y 60 to 660 and so covers
             // Play's centre at y 200.
             element("Popup", {640, 360}, {800, 600})->gameObject().addComponent<Image>();
         },
         "Screen.clickPlay", "is covered (at its centre: Popup)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const auto r = press(c.handler);
        EXPECT_FALSE(r.ok);
        // Looks for a part of the message, so the wording around the reason may change freely.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        // A refused press must not click later either; these are the same two frames that a
        // successful press needs.
        frames(2);
        EXPECT_TRUE(screen->calls.empty());
        // Undo for the next case.
        menu->gameObject().setActive(true);
        play->gameObject().setActive(true);
        play->setInteractable(true);
        menu->transform().setLocalScale({1, 1, 1});
        // Only the covering case makes a popup. Once destroyed it needs the frame below to be
        // gone, or it would still cover Play in the next case.
        if (GameObject* popup = engine.find("Popup")) destroy(popup);
        frames();
    }
    // An empty name must be refused and not match some button.
    EXPECT_FALSE(press("").ok);
}

TEST_F(ConsoleTest, UntilShownAndHiddenWaitForAViewOnScreen) {
    // Also checks that the condition raised no error, so a false result really means "not shown"
    // and not a bad call.
    auto holds = [](const char* condition, std::vector<std::string> args) {
        std::string error;
        const bool h = (*Automation::condition(condition))(args, error);
        EXPECT_EQ(error, "");
        return h;
    };
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool shown;
    };
    const Case cases[] = {
        {"as built", [] {}, true},
        {"switched off", [&] { menu->gameObject().setActive(false); }, false},
        {"its canvas switched off", [&] { canvas->gameObject().setActive(false); }, false},
        {"slid off the right edge",
         [&] {
             // The view is 1280 wide and placed by its centre, so its left edge is at 1980 - 640 =
             // 1340, past the frame's 1280.
             menu->setCanvasPosition({1280 + 700, 360});
         },
         false},
        {"half slid in",
         [&] {
             // The left edge is at 1780 - 640 = 1140, so a strip of 140 is still inside, and any
             // visible part counts as shown.
             menu->setCanvasPosition({1280 + 500, 360});
         },
         true},
        {"slid below the frame",
         [&] {
             // The view's top edge is at -400 + 360 = -40, just under the frame.
             menu->setCanvasPosition({640, -400});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        EXPECT_EQ(holds("shown", {"MainMenuView"}), c.shown);
        // The two conditions must be exact opposites in every case, so that a script waiting for
        // one never finds both or neither to hold.
        EXPECT_EQ(holds("hidden", {"MainMenuView"}), !c.shown);
        menu->gameObject().setActive(true);
        canvas->gameObject().setActive(true);
        menu->setCanvasPosition({640, 360});
    }
    EXPECT_FALSE(holds("shown", {"ShopView"})) << "no such view yet";
    // A view that does not exist counts as hidden rather than as an error, so waiting for it to go
    // away ends at once.
    EXPECT_TRUE(holds("hidden", {"ShopView"}));
    std::string error;
    (*Automation::condition("shown"))({}, error);
    // A missing view name, on the other hand, is an error, reported through the out parameter.
    EXPECT_NE(error, "");
    bool listed = false;
    // rfind with position 0 tests whether the line starts with the text, so the rest of the help
    // line may be anything.
    for (const std::string& usage : Automation::usage()) listed |= usage.rfind("until shown VIEW", 0) == 0;
    EXPECT_TRUE(listed) << "help lists it";
}

}  // namespace

TEST_F(ConsoleTest, ASystemNoticeShowsOverEverythingWithoutTakingThePointer) {
    SystemNotice::raise("store:x", "Progress cannot be saved right now");
    // A second key with the same text: both notices are kept, but the expected texts hold the
    // sentence once.
    SystemNotice::raise("other", "Progress cannot be saved right now");  // said once however many say it
    frames();
    const auto shown = dumpScreen();
    ASSERT_EQ(shown["views"].size(), 2u);
    EXPECT_EQ(shown["views"][1]["name"], "SystemNotice");
    EXPECT_EQ(shown["views"][1]["texts"], nlohmann::json::array({"Progress cannot be saved right now"}));
    EXPECT_TRUE(UiSystem::get().viewShown("SystemNotice"));

    // Puts Play where the notice is drawn, so that the tap hits both and shows which one takes it.
    play->gameObject().getComponent<UiRect>()->setAnchoredPosition({640, 700});  // under the strip
    tap({640, 700});
    EXPECT_EQ(screen->calls, std::vector<std::string>{"clickPlay"}) << "the strip lets presses through";

    // Removes one key only; the text stays on screen because the notice under "other" still holds
    // it.
    SystemNotice::clear("store:x");
    frames();
    EXPECT_TRUE(UiSystem::get().viewShown("SystemNotice")) << "one notice is left";
    SystemNotice::clearAll();
    frames();
    EXPECT_FALSE(UiSystem::get().viewShown("SystemNotice"));
}
