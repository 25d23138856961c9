// The engine's UI service: the canvases, pointer routing each frame, the canvases' drawing layer,
// and what the automation console sees of the screen.
//
// Routing (Phase::Ui, after input is read): pointer button 0 is one pointer; each touch is one
// more, unless pointer button 0 moves with it (a window that reports the first finger as the
// mouse too), so a finger is never routed twice. A press made while another is held reaches only
// an element that hears presses alone (a touch area), so two fingers never press two buttons. A press goes to the
// topmost visible element that takes the pointer; see PointerEvents.h for who hears what.
//
// Console: `until shown VIEW TIMEOUT` / `until hidden VIEW TIMEOUT` wait for a view (see
// viewShown); `dump screen` gives {"views":[{"name", "texts":[...], "buttons":[{"handler",
// "interactable"}]}]} for every shown UiView, listing what is laid out on a shown canvas and not
// masked off at its centre (texts also need some alpha); `press Class.handler` queues a real press and release
// at the centre of the visible button bound to that handler (the click lands on the next frames),
// and is an error when the button is hidden, covered or not interactable.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Automation.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/gfx/Overlay2D.h"
#include "platform/ui/FocusRing.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/SystemNoticeStrip.h"

namespace platform {

class Canvas;
class Button;

class UiSystem {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem& get();

    /// Reference pixels a press must travel before it becomes a drag.
    float dragThreshold = 10;
    /// Where the canvases draw among the 2D layers.
    static constexpr int kOverlayOrder = 0;

    void addCanvas(Canvas* canvas);
    void removeCanvas(Canvas* canvas);
    /// Shown canvases, lowest sort order first.
    const std::vector<Canvas*>& canvases() const { return canvases_; }

    /// Lays out every shown canvas now.
    void refresh();
    /// The topmost object taking the pointer at a reference-frame point, over all canvases (as
    /// of the last refresh).
    GameObject* raycast(Vec2 p) const;
    /// What a click at that point would reach (the nearest click receiver above the topmost hit).
    Component* clickTargetAt(Vec2 p) const;
    /// The click receiver a press on `hit` reaches (on it or above it, up to its canvas).
    static Component* clickReceiverOf(GameObject* hit);
    /// The keyboard and gamepad focus ring over the buttons on top.
    FocusRing& focus() { return focus_; }

    /// The routing of one frame (the Ui hook calls it).
    void route();
    /// Lays out and appends every canvas (the renderer's 2D layer calls it).
    void draw(DrawList2D& out);

    /// The console's view of the screen (JSON object text).
    std::string dumpScreen();
    /// A view of that name is active and on screen: laid out on a shown canvas, not masked off,
    /// its rectangle reaching into the frame (the console's `until shown VIEW` / `until hidden VIEW`).
    bool viewShown(std::string_view name);
    /// The console's `press`: queues the click, or says why it cannot happen.
    Automation::Result press(std::string_view handler);

private:
    struct Press {
        Ref<GameObject> hit;
        Ref<Component> down, click, drag;
        Vec2 pressPosition, last;
        bool dragging = false;
    };
    void pressed(int id, Vec2 p);
    void moved(int id, Vec2 p);
    void released(int id, Vec2 p);
    PointerEvent event(int id, const Press& press, Vec2 p, Vec2 delta) const;

    Engine& engine_;
    Engine::HookId hook_ = 0;
    SystemNoticeStrip notices_;
    Overlays2D::Id layer_ = 0;
    std::vector<Canvas*> canvases_;
    std::map<int, Press> presses_;
    FocusRing focus_{*this};
};

}  // namespace platform
