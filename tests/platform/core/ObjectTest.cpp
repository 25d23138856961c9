// Object lifetime: weak references, deferred destroy, build scopes and scene switches.
#include <gtest/gtest.h>

#include "TestComponents.h"

using namespace platform;
using coretest::kFrame;

TEST(Objects, RefsReadAsGoneFromTheDestroyCallAndMemoryGoesAtFrameEnd) {
    Engine e;
    auto* parent = GameObject::create("parent");
    auto* child = GameObject::create("child", &parent->transform());
    auto* comp = child->addComponent<coretest::Caller>();
    Ref<GameObject> parentRef(parent), childRef(child);
    Ref<coretest::Caller> compRef(comp);

    // One call covers the whole tree: the refs, both lookups and objects() treat parent, child and
    // component as gone before any frame has run.
    destroy(parent);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_FALSE(compRef);
    EXPECT_EQ(e.find("child"), nullptr) << "lookups skip what is being destroyed";
    EXPECT_EQ(e.findObjectOfType<coretest::Caller>(), nullptr);
    EXPECT_EQ(e.objects().size(), 0u);
    e.frame(kFrame);
    EXPECT_FALSE(compRef);
}

// Destroying a component hides it from getComponent at once, while the components() list is
// checked only after a frame. The object itself stays alive, so a new Ref to it still holds.
TEST(Objects, DestroyingAComponentLeavesItsObject) {
    Engine e;
    auto* go = GameObject::create("a");
    auto* c = go->addComponent<coretest::Caller>();
    destroy(c);
    EXPECT_EQ(go->getComponent<coretest::Caller>(), nullptr);
    e.frame(kFrame);
    EXPECT_TRUE(go->components().empty());
    EXPECT_TRUE(Ref<GameObject>(go));
}

TEST(Objects, ChildLookupsAndActiveInHierarchy) {
    Engine e;
    auto* root = GameObject::create("root");
    auto* mid = GameObject::create("mid", &root->transform());
    auto* leaf = GameObject::create("leaf", &mid->transform());
    leaf->addComponent<coretest::Caller>();
    // The path is relative to root and leaves out root's own name.
    EXPECT_EQ(root->transform().find("mid/leaf"), &leaf->transform());
    EXPECT_NE(root->getComponentInChildren<coretest::Caller>(), nullptr);
    // Only mid's own flag changes. The leaf keeps activeSelf true and is inactive through its
    // ancestor, so switching mid back on is enough to bring it back.
    mid->setActive(false);
    EXPECT_TRUE(leaf->activeSelf());
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_EQ(root->getComponentInChildren<coretest::Caller>(), nullptr);
    // The argument true lets the search take in inactive objects, which the call above passes
    // over.
    EXPECT_NE(root->getComponentInChildren<coretest::Caller>(true), nullptr);
    mid->setActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
}

// Notes in awake whether partner was already set, which tells an awake run inside addComponent
// from one put off until the wiring is done.
class NeedsWiring : public Component {
public:
    GameObject* partner = nullptr;
    bool sawPartner = false;
    void awake() override { sawPartner = partner != nullptr; }
};

TEST(Objects, BuildScopeDefersAwakeUntilTheWholeTreeIsWired) {
    Engine e;
    NeedsWiring* n = nullptr;
    {
        // Without the scope, addComponent on an active object would run awake at once, while
        // partner is still null, and sawPartner would stay false. The awake runs when the scope
        // closes, so the inner braces matter.
        BuildScope scope;
        auto* go = GameObject::create("a");
        n = go->addComponent<NeedsWiring>();
        EXPECT_FALSE(n->awoken());
        n->partner = GameObject::create("b");
    }
    EXPECT_TRUE(n->awoken());
    EXPECT_TRUE(n->sawPartner);
}

TEST(Scenes, SingleModeLoadKeepsPersistentObjectsOnly) {
    std::vector<std::string> journal;  // outlives the engine, which records its teardown
    Engine e;
    e.scenes().registerScene("Loading", [&] {
        auto* keep = GameObject::create("keep");
        keep->addComponent<coretest::Recorder>()->journal = &journal;
        // This takes keep out of the reach of a scene switch; splash, made by the same builder,
        // gets no such call and goes with the scene.
        dontDestroyOnLoad(keep);
        GameObject::create("splash");
    });
    e.scenes().registerScene("MainGame", [&] { GameObject::create("menu"); });
    // load has switched by the time it returns, whereas loadAsync below leaves the switch to the
    // next frame and reports it through isDone.
    e.scenes().load("Loading");
    EXPECT_EQ(e.scenes().activeName(), "Loading");
    e.frame(kFrame);

    auto op = e.scenes().loadAsync("MainGame");
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(e.find("splash"), nullptr) << "the old scene stays until the switch";
    e.frame(kFrame);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(e.scenes().activeName(), "MainGame");
    EXPECT_EQ(e.find("splash"), nullptr);
    EXPECT_NE(e.find("menu"), nullptr);
    ASSERT_NE(e.find("keep"), nullptr);
    EXPECT_TRUE(e.find("keep")->scene()->isPersistent());
    // With no onDestroy in the journal, keep was carried across the switch and not destroyed on
    // the way.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.onDestroy"), 0);
}

TEST(Scenes, UnknownSceneIsAnErrorNotASwitch) {
    Engine e;
    // A name that was never registered gives a null operation, so callers have to test the result
    // before reading isDone. The active scene keeps the name it had before any load.
    EXPECT_EQ(e.scenes().loadAsync("Nowhere"), nullptr);
    e.frame(kFrame);
    EXPECT_EQ(e.scenes().activeName(), "Untitled");
}

// An empty component is enough to own a routine, since startRoutine comes from Component.
class Host : public Component {};

TEST(Routines, ResumeOncePerFrameOrAfterWaitsAndEndWithTheirHost) {
    Engine e;
    auto* host = GameObject::create("host")->addComponent<Host>();
    int steps = 0;
    // The callable is a single step that is called again each time, so its state has to live
    // outside it. Calls 1 and 2 return nextFrame and call 3 returns done, which is why five more
    // frames leave steps at 3.
    host->startRoutine([&] {
        ++steps;
        return steps < 3 ? RoutineStep::nextFrame() : RoutineStep::done();
    });
    EXPECT_EQ(steps, 1) << "the first step runs at once";
    coretest::runFrames(e, 5);
    EXPECT_EQ(steps, 3);

    int waited = 0;
    // This routine never returns done, so only the end of its host can stop it.
    host->startRoutine([&] {
        ++waited;
        return RoutineStep::wait(0.5);
    });
    Time::setTimeScale(0);
    coretest::runSeconds(e, 2);
    EXPECT_EQ(waited, 1) << "a game-time wait stands still at time scale 0";
    Time::setTimeScale(1);
    // This runs 61 frames, about 1.017 s of game time: the two waits end near 0.5 s and 1.0 s,
    // taking waited from 1 to 3. The extra frame leaves room for rounding at the 1.0 s mark.
    coretest::runSeconds(e, 1.01);
    EXPECT_EQ(waited, 3);

    host->gameObject().setActive(false);
    coretest::runSeconds(e, 1);
    // Switching the host on again does not revive the routine; it would have to be started anew.
    host->gameObject().setActive(true);
    coretest::runSeconds(e, 1);
    EXPECT_EQ(waited, 3) << "deactivating the host ends its routines";
}

TEST(Objects, ComponentsStartOnceWhenTheyAreFirstActiveAndEnabled) {
    using coretest::Recorder;
    std::vector<std::string> journal;  // outlives the engine: the recorders note their onDestroy
    Engine engine;
    auto* hidden = GameObject::create("hidden");
    hidden->setActive(false);
    auto* onHidden = hidden->addComponent<Recorder>();
    onHidden->journal = &journal;
    onHidden->label = "h";
    auto* off = GameObject::create("off")->addComponent<Recorder>();
    off->journal = &journal;
    off->label = "o";
    // The object is active, so awake already ran inside addComponent, but start waits for a frame.
    // Disabling the component before the first frame holds start back.
    off->setEnabled(false);
    for (int i = 0; i < 5; ++i) engine.frame(0.02);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "h.start"), 0);

    hidden->setActive(true);
    off->setEnabled(true);
    // The first of these frames brings the start and an update, the second only another update,
    // hence one start and two updates below.
    engine.frame(0.02);
    engine.frame(0.02);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "h.start"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "o.start"), 1);
    // Started before their first step, and stepped every frame since.
    auto firstUpdate = std::find(journal.begin(), journal.end(), "h.fixedUpdate");
    EXPECT_LT(std::find(journal.begin(), journal.end(), "h.start"), firstUpdate);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "h.update"), 2);
}

// A component with no per-frame work of its own is not called again; one with work is, whether
// its override is public, private or inherited from a base of its own, and in the order added.
TEST(Objects, ComponentsWithoutFrameWorkAreSkippedOthersStillRun) {
    // Static because the member functions of the local classes below cannot use an automatic
    // variable of this function. It keeps its content between runs of the test, so it is cleared
    // first.
    static std::vector<std::string> calls;
    calls.clear();
    struct Quiet : platform::Component {};
    struct Busy : platform::Component {
        int updates = 0;
        void update() override { ++updates, calls.push_back("busy"); }
    };
    // Access plays no part in virtual dispatch: the private lateUpdate is still reached through
    // Component.
    class Hidden : public platform::Component {
        void lateUpdate() override { calls.push_back("hidden.late"); }
    };
    // Declares no hook itself; a check that looked only at the class's own members would miss the
    // update it takes from Busy.
    struct Inherits : Busy {};
    Engine engine;
    auto* go = GameObject::create("both");
    go->addComponent<Quiet>();
    auto* busy = go->addComponent<Busy>();
    go->addComponent<Hidden>();
    auto* inherits = go->addComponent<Inherits>();
    for (int i = 0; i < 3; ++i) engine.frame(1.0 / 60);
    EXPECT_EQ(busy->updates, 3);
    EXPECT_EQ(inherits->updates, 3);
    // These are the calls of the first frame. Both updates come before the lateUpdate although
    // Hidden was added ahead of Inherits, because order of adding counts only within a phase.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3),
              (std::vector<std::string>{"busy", "busy", "hidden.late"}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "hidden.late"), 3);
}
