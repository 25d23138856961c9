/*
 * Pins down the lifetime rules of three shell building blocks: a singleton built on first use, an
 * event bus that calls handlers by string key, and a view base that keeps one registered instance
 * per view class. The singletons outlive a test body, so the tests clear them by hand: Counted is
 * deposed at the end of its test and the bus in the fixture's TearDown.
 */
#include <gtest/gtest.h>

#include <any>

#include <unistd.h>

#include "game/shell/EventsMgr.h"
#include "game/shell/Singleton.h"
#include "game/shell/ViewBase.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {

struct Counted : Util::Singleton<Counted> {
    // Static, so the count survives Depose and tells how many instances were built, while `value`
    // belongs to one instance.
    static inline int inits = 0;
    int value = 0;
    void Init() override {
        ++inits;
        value = 7;  // Init runs on the finished object, before anyone can see it
    }
};

TEST(Singleton, InitRunsOnceAndDeposeBuildsAFreshOne) {
    Counted::inits = 0;
    Counted& first = Counted::Instance();
    EXPECT_EQ(first.value, 7);
    EXPECT_EQ(&Counted::Instance(), &first);
    EXPECT_EQ(Counted::inits, 1);
    Counted::Depose();
    // Existing looks without building; calling Instance here would make a new object and hide that
    // the old one is gone.
    EXPECT_EQ(Counted::Existing(), nullptr);
    Counted::Instance();
    EXPECT_EQ(Counted::inits, 2);
    Counted::Depose();
}

struct AsksForItself : Util::Singleton<AsksForItself> {
    void Init() override { Instance(); }
};

// EXPECT_DEATH runs the block in a child process and searches its stderr for the text. A child
// ended by the alarm dies without that message, so the test still fails.
TEST(SingletonDeathTest, InitAskingForItsOwnInstanceAbortsWithAMessage) {
    // The alarm only ends a child that hangs, so a deadlock fails here instead of stalling the run.
    EXPECT_DEATH(
        {
            ::alarm(60);
            AsksForItself::Instance();
        },
        "AsksForItself.Init asked for its own Instance");
}

// The two methods add different amounts, so one total shows which ran: 102 is two onEvent calls
// plus one other.
struct Listener {
    int calls = 0;
    void onEvent(std::any) { ++calls; }
    void other(std::any) { calls += 100; }
};

class EventsTest : public ::testing::Test {
protected:
    void TearDown() override { Engine::EventsMgr::Depose(); }
    Engine::EventsMgr& bus = Engine::EventsMgr::Instance();
};

TEST_F(EventsTest, DetachWithAnEqualHandlerRemovesEveryCopyAndOnlyThatHandler) {
    Listener a, b;
    bus.AttachEvent("Diamond_Reflush", Engine::CommonEvent::bind(&a, &Listener::onEvent));
    bus.AttachEvent("Diamond_Reflush", Engine::CommonEvent::bind(&a, &Listener::onEvent));
    bus.AttachEvent("Diamond_Reflush", Engine::CommonEvent::bind(&a, &Listener::other));
    bus.AttachEvent("Diamond_Reflush", Engine::CommonEvent::bind(&b, &Listener::onEvent));
    bus.TriggerEvent("Diamond_Reflush");
    EXPECT_EQ(a.calls, 102);
    EXPECT_EQ(b.calls, 1);

    // A freshly made handler from the same object and method counts as equal.
    bus.DetachEvent("Diamond_Reflush", Engine::CommonEvent::bind(&a, &Listener::onEvent));
    a.calls = b.calls = 0;
    bus.TriggerEvent("Diamond_Reflush");
    EXPECT_EQ(a.calls, 100);
    EXPECT_EQ(b.calls, 1);
    // What remains is a's `other`, b's `onEvent` and the empty handler.
    EXPECT_EQ(bus.handlerCount("Diamond_Reflush"), 3u);  // the empty handler stays
}

TEST_F(EventsTest, UnknownKeys) {
    platform::LogCapture log;
    Listener a;
    bus.DetachEvent("Tips_Reflush", Engine::CommonEvent::bind(&a, &Listener::onEvent));
    EXPECT_TRUE(log.containsLevel(platform::LogLevel::Warning, "没有这个定义的事件:Tips_Reflush"));
    EXPECT_EQ(bus.handlerCount("Tips_Reflush"), 0u);

    // Unlike a detach, triggering an unknown key registers it with one empty handler, which is why
    // AddDelegate then reports false.
    bus.TriggerEvent("Nobody_Listens");
    EXPECT_EQ(bus.handlerCount("Nobody_Listens"), 1u);
    EXPECT_FALSE(bus.AddDelegate("Nobody_Listens"));
}

class MenuView : public ViewBase<MenuView> {};

TEST(ViewBaseTest, SecondViewFailsItsCreationAndTheFirstStaysRegistered) {
    platform::Engine engine;
    platform::LogCapture log;
    auto* first = platform::GameObject::create("menu")->addComponent<MenuView>();
    EXPECT_EQ(MenuView::Instance(), first);
    EXPECT_TRUE(MenuView::Exists());

    platform::GameObject::create("menu copy")->addComponent<MenuView>();
    EXPECT_TRUE(log.contains("Can't have two instances of a view"));
    EXPECT_EQ(MenuView::Instance(), first);

    // Opening a registered but hidden view shows it again.
    first->gameObject().setActive(false);
    MenuView::OpenView("Prefab/none");
    EXPECT_TRUE(first->gameObject().activeSelf());

    // A destroyed view reads as gone; the next one takes its place.
    platform::destroy(&first->gameObject());
    // No frame runs after destroy, so Instance must stop returning the old view at once.
    EXPECT_EQ(MenuView::Instance(), nullptr);
    auto* next = platform::GameObject::create("menu again")->addComponent<MenuView>();
    EXPECT_EQ(MenuView::Instance(), next);
}

}  // namespace
