// A canvas and a few helpers the UI tests share: elements made in one line, frames, presses.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace uitest {

/// Exposes click handlers by name and counts their calls.
class Screen : public platform::Component {
public:
    // Names in the order the handlers ran, never cleared here, so a test that taps twice finds
    // both entries.
    std::vector<std::string> calls;
    void clickPlay() { calls.push_back("clickPlay"); }
    void clickShop() { calls.push_back("clickShop"); }
    void onTap() { calls.push_back("onTap"); }
    // Handlers are found by the strings in this table, so a new one needs an entry here before
    // `button()` can name it. The table is a function static: built on the first call, shared by
    // every Screen, and chained to Component's own methods.
    const platform::MethodTable& methods() const override {
        static const platform::MethodTable table(Component::methods(),
                                                 {
                                                     platform::method("clickPlay", &Screen::clickPlay),
                                                     platform::method("clickShop", &Screen::clickShop),
                                                     platform::method("onTap", &Screen::onTap),
                                                 });
        return table;
    }
};

/// Writes down every pointer event it hears, as "down", "up", "click", "begin", "drag", "end".
class Listener : public platform::Component,
                 public platform::PointerDownReceiver,
                 public platform::PointerUpReceiver,
                 public platform::PointerClickReceiver,
                 public platform::DragReceiver {
public:
    std::vector<std::string> heard;
    // Runs parallel to `heard`: `note()` appends to both, so `events[i]` is the full event behind
    // `heard[i]`.
    std::vector<platform::PointerEvent> events;
    void onPointerDown(const platform::PointerEvent& e) override { note("down", e); }
    void onPointerUp(const platform::PointerEvent& e) override { note("up", e); }
    void onPointerClick(const platform::PointerEvent& e) override { note("click", e); }
    void onBeginDrag(const platform::PointerEvent& e) override { note("begin", e); }
    void onDrag(const platform::PointerEvent& e) override { note("drag", e); }
    void onEndDrag(const platform::PointerEvent& e) override { note("end", e); }

private:
    void note(const char* what, const platform::PointerEvent& e) {
        heard.push_back(what);
        events.push_back(e);
    }
};

/// Only drags: what a paged row is.
class DragOnly : public platform::Component, public platform::DragReceiver {
public:
    std::vector<std::string> heard;
    void onBeginDrag(const platform::PointerEvent&) override { heard.push_back("begin"); }
    void onDrag(const platform::PointerEvent&) override { heard.push_back("drag"); }
    void onEndDrag(const platform::PointerEvent&) override { heard.push_back("end"); }
};

// Members initialise in declaration order, and that order matters: the engine is constructed
// before any object is created, and `root` must exist before `canvas` is added to it. The raw
// pointers are not deleted here.
struct UiTest : ::testing::Test {
    platform::Engine engine;
    platform::Input& input = platform::Input::get();
    platform::GameObject* root = platform::GameObject::create("Canvas");
    platform::Canvas* canvas = root->addComponent<platform::Canvas>();
    Screen* screen = platform::GameObject::create("ScreenLogic")->addComponent<Screen>();

    // Steps the engine by a fixed 1/60 s, independent of real time: `frames(15)` is a quarter of a
    // second of game time.
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(1.0 / 60);
    }
    /// A point-anchored element of `size` with its centre at `centre` of the parent (canvas).
    platform::UiRect* element(const std::string& name, platform::Vec2 centre, platform::Vec2 size,
                              platform::GameObject* parent = nullptr) {
        auto* o = platform::GameObject::create(name, &(parent ? parent : root)->transform());
        auto* r = o->addComponent<platform::UiRect>();
        // Both anchors sit on the parent's lower-left corner, so positions count from there and
        // `size` is the whole size. In a 400 x 20 parent, a centre of {200, 10} is its middle.
        r->setAnchors({0, 0}, {0, 0});
        r->setSize(size);
        r->setAnchoredPosition(centre);
        return r;
    }
    // The size is fixed at 200 x 80, so a button centred at {640, 360} covers x 540 to 740 and y
    // 320 to 400. `handler` has to be a name listed in `Screen::methods()`; its clicks then show
    // up in `screen->calls`.
    platform::Button* button(const std::string& name, platform::Vec2 centre, const char* handler,
                             platform::GameObject* parent = nullptr) {
        auto* r = element(name, centre, {200, 80}, parent);
        r->gameObject().addComponent<platform::Image>();
        auto* b = r->gameObject().addComponent<platform::Button>();
        b->setOnClick(*screen, handler);
        return b;
    }
    /// A full press and release, each in its own frame, with moves between.
    void tap(platform::Vec2 at) {
        // Press and release are both handed over before any frame runs; the two frames after them
        // give each its turn.
        input.pointerDown(0, at);
        input.pointerUp(0, at);
        frames(2);
    }
    // Runs `steps` + 2 frames: one for the press, one per move, one for the release. With `steps`
    // 0 the pointer goes down at `from` and up at `to` with no move between.
    void drag(platform::Vec2 from, platform::Vec2 to, int steps = 4) {
        input.pointerDown(0, from);
        frames();
        for (int i = 1; i <= steps; ++i) {
            // Evenly spaced points ending at `to`: from x 100 to 500 in 4 steps gives 200, 300,
            // 400, 500. The casts matter, as integer division would give 0 until the last step.
            input.pointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            frames();
        }
        input.pointerUp(0, to);
        frames();
    }
};

}  // namespace uitest
