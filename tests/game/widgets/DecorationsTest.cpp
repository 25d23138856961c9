/*
 * Runs small moving and decorating widgets in a real engine and reads back what they did to their
 * objects. A test builds objects, adds the widgets, usually with fields preset, then steps frames
 * or calls the widget and compares positions, colours, sprites, layers or draw counts. Waits add
 * up within a test, so changing one shifts the checks after it. Objects that a widget removes are
 * watched through a Ref, not the raw pointer.
 */
#include <cmath>

#include "WidgetFixture.h"
#include "game/widgets/ChangeButtonText.h"
#include "game/widgets/HelpView.h"
#include "game/widgets/LayerKeepers.h"
#include "game/widgets/MoveAnimation.h"
#include "game/widgets/Roata1Animation.h"
#include "game/widgets/ScaleAnimation.h"
#include "game/widgets/ScoreShowView.h"
#include "game/widgets/ShowFPS.h"
#include "game/widgets/WarterAnimation.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/gfx/Overlay2D.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

namespace at = game::ui::anchor;

class DecorationsTest : public WidgetFixture {
protected:
    // The parameter at does not hide the namespace in at::kCenter: a name before :: is looked up
    // among namespaces and types only.
    platform::GameObject* element(const char* name, platform::Vec2 at = {}) {
        return game::ui::node(*canvas_, name, at::kCenter, at, {50, 50});
    }
    // Callers name T themselves, which lets them pass a lambda taking auto&. The setter runs while
    // the BuildScope is still open, so the fields hold their values before it closes.
    template <class T>
    T* with(platform::GameObject* go, std::function<void(T&)> set = {}) {
        platform::BuildScope scope;
        auto* c = go->addComponent<T>();
        if (set) set(*c);
        return c;
    }
    static float x(platform::GameObject* go) { return go->transform().localPosition().x; }
    static float y(platform::GameObject* go) { return go->transform().localPosition().y; }
};

// A swing takes one second out and one back: Across covers 10 to 70 in 60 frames, one unit a
// frame. Late begins a second after the others, so it reaches 30 when Across is back at 10.
TEST_F(DecorationsTest, TheSwingsGoOutAndBackForEverAndHoldWhenStopped) {
    auto* a = element("Across", {10, 0});
    auto* swing = with<MoveAnimation_1>(a, [](auto& m) { m.m_endPos = 70; });
    auto* b = element("Up", {0, 5});
    with<MoveAnimation_3>(b, [](auto& m) { m.m_endPos = 45; });
    auto* late = element("Late", {0, 0});
    with<MoveAnimation_2>(late, [](auto& m) { m.m_endPos = 30; });
    // One frame moves these swings about one unit: the checks allow a frame either way.
    frames(1);
    EXPECT_EQ(swing->m_startPos, 10);
    seconds(0.9);
    EXPECT_EQ(y(late), 0);  // waits a second before it begins
    seconds(0.1);
    EXPECT_NEAR(x(a), 70, 1.5f);
    EXPECT_NEAR(y(b), 45, 1.5f);
    seconds(1);
    EXPECT_NEAR(x(a), 10, 1.5f);
    EXPECT_NEAR(y(late), 30, 1.5f);
    seconds(1.5);
    EXPECT_NEAR(x(a), 40, 1.5f);  // the second loop, half way out
    // Stopping at the midpoint, 40, makes a failed stop visible: half a second more of swinging
    // would carry the object to one of its ends.
    swing->doStop();
    const float held = x(a);
    seconds(0.5);
    EXPECT_EQ(x(a), held);
    swing->doEf();
    seconds(0.2);
    EXPECT_NE(x(a), held);
}

TEST_F(DecorationsTest, TheTurnsSpinAboutTheirAxisAndTheBreathingScales) {
    auto* flat = element("Flat");
    with<Roata1Animation>(flat, [](auto& r) { r.m_duration = 2; });
    auto* standing = element("Standing");
    with<Roata1Animation_1>(standing, [](auto& r) {
        r.m_duration = 2;
        r.m_desiner = 1;
    });
    auto* breath = element("Breath");
    with<ScaleAnimation>(breath);
    // This runs 31 frames, about 0.507 s after the wait; of a 2 s turn that is some 91 degrees,
    // inside the tolerance.
    seconds(0.51);  // 0.01 s wait, then a quarter turn
    const platform::Vec3 f = flat->transform().localRotation().eulerAngles();
    const platform::Vec3 s = standing->transform().localRotation().eulerAngles();
    // Adding 360 before fmod makes -90 and 270 read the same.
    EXPECT_NEAR(std::fmod(f.z + 360, 360), 270, 2);  // clockwise
    EXPECT_NEAR(std::fmod(s.y + 360, 360), 90, 2);
    seconds(0.5);
    EXPECT_NEAR(breath->transform().localScale().x, 1.1f, 0.01f);
    seconds(1);
    EXPECT_NEAR(breath->transform().localScale().x, 1.0f, 0.01f);
}

// The bob advances 0.05 a frame, not by elapsed time. Ten frames give a phase of 0.5, so with
// radius 10 the boat stands 10 * sin(0.5), about 4.79, above its start.
TEST_F(DecorationsTest, TheWaterBobsAFixedStepEachFrame) {
    auto* boat = element("Boat", {0, 100});
    auto* wave = with<WarterAnimation>(boat, [](auto& w) { w.radius = 10; });
    frames(1);  // start, then the first step
    const float startY = wave->oldPos.y;
    frames(9);
    EXPECT_NEAR(boat->transform().position().y, startY + 10 * std::sin(0.5f), 1e-3);
}

// The label holds still at first: 12 frames in it has not moved, at 42 it is 25 up and half faded,
// by 75 its object is destroyed.
TEST_F(DecorationsTest, AScoreFloatsUpFadesAndIsGone) {
    auto* score = element("Score", {0, 0});
    auto* txt = score->addComponent<platform::Text>();
    txt->setText("+3");
    with<ScoreShowView>(score, [&](auto& s) { s.m_Txt = txt; });
    platform::Ref<platform::GameObject> go(score);
    seconds(0.2);
    EXPECT_NEAR(y(score), 0, 1e-3);
    seconds(0.5);
    EXPECT_NEAR(y(score), 25, 1);
    EXPECT_NEAR(txt->color().a, 0.5f, 0.03f);
    seconds(0.55);
    EXPECT_FALSE(go.get());
}

// The name selected at start does not use up a step: the first press still shows Idle, and the
// fourth wraps round to it.
TEST_F(DecorationsTest, TheButtonLabelStepsThroughItsNamesAndStartsOver) {
    auto* btn = element("Btn");
    auto* label = game::ui::text(*btn, "Label", "", 20, {1, 1, 1, 1}, at::kCenter, {}, {50, 50});
    auto* change = with<ChangeButtonText>(btn, [](auto& c) { c.AnimationNames = {"Idle", "Run", "Jump"}; });
    frames(1);
    EXPECT_EQ(change->AnimationSelected, "Idle");
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        change->ChangeText();
        shown.push_back(label->text());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Idle", "Run", "Jump", "Idle"}));
}

TEST_F(DecorationsTest, TheHelpLightsTheDotOfItsPageAndItsBackRemovesTheHelp) {
    auto* holder = element("HelpHolder");
    auto* page = game::ui::node(*holder, "Help", at::kCenter, {}, {10, 10});
    auto* help = with<HelpView>(page, [&](auto& h) {
        for (int i = 0; i < 3; ++i)
            h.m_Point.push_back(game::ui::image(*page, "Dot", {1, 1, 1, 1}, at::kCenter, {}, {8, 8}));
    });
    help->onChangePage(1);
    std::vector<std::string> names;
    for (auto* dot : help->m_Point) names.push_back(dot->sprite() ? dot->sprite()->name : "");
    EXPECT_EQ(names, (std::vector<std::string>{"point_1", "point_2", "point_1"}));
    platform::Ref<platform::GameObject> gone(holder);
    // Back removes the holder above the page, and at once, with no frame run before the check. The
    // page, its dots and help go with it, so none may be used afterwards.
    help->ClickBack();
    EXPECT_FALSE(gone.get());
}

// The keepers sit on the root and reach down to Glow, two levels below. Order 10 acts as a floor,
// while a negative order replaces what is there, as -3 does with 10 and 12.
TEST_F(DecorationsTest, TheLayerAndDepthKeepersHoldWhatIsBelowThem) {
    auto* root = platform::GameObject::create("Effects");
    auto* spark = platform::GameObject::create("Spark", &root->transform());
    auto* ps = spark->addComponent<platform::ParticleSystem>();
    auto* glow = platform::GameObject::create("Glow", &spark->transform())->addComponent<platform::MeshRenderer>();
    glow->sortingOrder = 12;
    with<UpdateLayer>(root, [](auto& u) { u.m_layer = "UI"; });
    with<UpdatePartical>(root);
    with<ParticalDepth>(root, [](auto& d) { d.order = 10; });
    frames(2);
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(glow->gameObject().layer(), 5);
    EXPECT_EQ(spark->transform().localPosition(), (platform::Vec3{0, 0, -200}));
    EXPECT_EQ(spark->transform().localScale(), (platform::Vec3{5, 5, 5}));
    EXPECT_EQ(ps->sortingOrder, 10);    // 0 was below 10: lifted once, not every frame
    EXPECT_EQ(glow->sortingOrder, 12);  // already above
    root->getComponent<ParticalDepth>()->order = -3;
    frames(1);
    EXPECT_EQ(ps->sortingOrder, -3);
    EXPECT_EQ(glow->sortingOrder, -3);

    platform::LogCapture log;
    root->getComponent<UpdateLayer>()->m_layer = "Nowhere";
    frames(2);
    EXPECT_EQ(log.count("no render layer named 'Nowhere'"), 1);
    EXPECT_EQ(root->layer(), 5);
}

TEST_F(DecorationsTest, TheFrameRateIsCountedOverHalfASecondOfRealTimeAndDrawnOnTop) {
    EXPECT_FALSE(ShowFPS::wanted());
    platform::Settings::set(ShowFPS::kSetting, "1");
    EXPECT_TRUE(ShowFPS::wanted());
    platform::Settings::clear();
    platform::Store::shared().setInt(ShowFPS::kStoreKey, 1);
    EXPECT_TRUE(ShowFPS::wanted());

    double clock = 100;
    auto* fps = with<ShowFPS>(platform::GameObject::create("FPS"), [&](auto& f) { f.m_clock = [&] { return clock; }; });
    fps->setShown(false);
    fps->setShown(true);
    platform::DrawList2D drawn;
    engine_->service<platform::Overlays2D>().build(drawn);
    const std::size_t withReadout = drawn.commands.size();
    EXPECT_GT(withReadout, 0u);
    // 32 frames a second of real time, whatever the game's own clock says: the reading comes
    // with the first frame more than half a second on.
    for (int i = 0; i < 16; ++i) {
        // 1/32 is exact in binary, so 16 steps make exactly 0.5 s, not yet more than half a
        // second. The next makes 17 frames in 0.53125 s, hence 32.
        clock += 1.0 / 32;
        frames(1);
    }
    EXPECT_EQ(fps->m_fps, 0);
    clock += 1.0 / 32;
    frames(1);
    EXPECT_FLOAT_EQ(fps->m_fps, 32);
    EXPECT_EQ(fps->label(), "FPS:32.00");
    fps->setShown(false);
    // The same list is passed again, so the count can only fall if build starts it afresh instead
    // of appending.
    engine_->service<platform::Overlays2D>().build(drawn);
    EXPECT_LT(drawn.commands.size(), withReadout);
}

}  // namespace
