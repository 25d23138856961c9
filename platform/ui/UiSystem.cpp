/*
 * Turns mouse and touch input into press, drag and click calls on UI components, draws the
 * canvases and answers the console's questions about the screen. Each frame route() compares the
 * input with presses_, which remembers for every held pointer what it hit and which receivers were
 * chosen then, and hands the changes to pressed(), moved() and released(). Hit tests read the
 * layout left by the last refresh(), so entry points that need current positions call refresh()
 * first. The console's press uses the same raycast and receiver search as a finger, then feeds
 * Input so the click takes the ordinary route.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiView.h"

namespace platform {
namespace {

// The nearest live, enabled component implementing I on the object or above it, up to its canvas.
template <class I>
Component* receiverFor(GameObject* hit) {
    // Climbs from the hit object through its parents, so a hit on a label inside a button finds
    // the button.
    for (GameObject* o = hit; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        for (const auto& c : o->components())
            if (c->alive() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return c.get();
        // The canvas object's own components are tested before the climb stops here.
        if (o->getComponent<Canvas>()) break;
    }
    return nullptr;
}

// Resolves a stored receiver at the moment of use. The result is null when the reference is empty,
// the component is no longer active and enabled, or it does not implement I, so each call needs a
// check.
template <class I>
I* live(const Ref<Component>& r) {
    Component* c = r.get();
    return c && c->isActiveAndEnabled() ? dynamic_cast<I*>(c) : nullptr;
}

UiSystem* current() {
    Engine* e = Engine::tryCurrent();
    return e ? e->findService<UiSystem>() : nullptr;
}

// The static flag lets several UiSystems be constructed while the console entries are added once.
// The lambdas hold no UiSystem but ask current() on each call, so they serve whichever one exists
// then.
void registerConsole() {
    static bool done = false;
    if (done) return;
    done = true;
    Automation::addDumpSection("screen", [] {
        UiSystem* ui = current();
        return ui ? ui->dumpScreen() : std::string(R"({"views":[]})");
    });
    // Waiting for a screen: `until shown TipsView 5`, `until hidden AdLoaderView 3`.
    auto viewCondition = [](bool wantShown) {
        return [wantShown](const Automation::Args& args, std::string& error) {
            if (args.size() != 1) {
                error = "needs one VIEW name";
                return false;
            }
            UiSystem* ui = current();
            // With no UI the left side is false, so `hidden` holds and `shown` does not.
            return (ui && ui->viewShown(args[0])) == wantShown;
        };
    };
    Automation::addCondition("shown", "shown VIEW   a view of that name is active and on screen", viewCondition(true));
    Automation::addCondition("hidden", "hidden VIEW   no view of that name is active and on screen",
                             viewCondition(false));
    Automation::addDumpSection("focus", [] {
        UiSystem* ui = current();
        return ui ? ui->focus().dumpJson() : std::string(R"({"visible":false,"focused":null,"targets":[]})");
    });
    Automation::addCommand("press", "press Class.handler [ARGS]", [](const Automation::Args& args) {
        if (args.empty()) return Automation::Result::fail("usage: press Class.handler [ARGS]");
        UiSystem* ui = current();
        if (!ui) return Automation::Result::fail("no UI is shown");
        // A button of a row passes its arguments: `press MissionView.clickGet 3`.
        std::string handler = args[0];
        // The arguments are joined back with single spaces because press() compares the whole
        // string with the button's qualified handler name.
        for (std::size_t i = 1; i < args.size(); ++i) handler += " " + args[i];
        return ui->press(handler);
    });
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
    Input::get();  // made first, so it outlives us and reads the frame's events before we route
    // Focus is updated before routing, so both work from the same frame's input in a fixed order.
    hook_ = engine_.addHook(Phase::Ui, [this] {
        notices_.refresh();
        if (Input* input = engine_.findService<Input>()) focus_.update(*input);
        route();
    });
    layer_ = engine_.service<Overlays2D>().add(kOverlayOrder, [this](DrawList2D& out) { draw(out); });
    registerConsole();
}

// The hook and the layer both captured `this`, so they have to go before the object does. The
// overlays are looked up again because they may already be gone.
UiSystem::~UiSystem() {
    engine_.removeHook(hook_);
    if (auto* overlays = engine_.findService<Overlays2D>()) overlays->remove(layer_);
}

UiSystem& UiSystem::get() { return Engine::current().service<UiSystem>(); }

// Adding a canvas twice has no effect; a second entry would draw it twice. The pointers are not
// owned, so a canvas must be removed before it is destroyed.
void UiSystem::addCanvas(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UiSystem::removeCanvas(Canvas* canvas) { std::erase(canvases_, canvas); }

void UiSystem::refresh() {
    // Sorting on each refresh picks up changed sort orders. The stable sort keeps canvases of
    // equal order in their present sequence, so they do not swap places between frames.
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder() < b->sortOrder(); });
    for (Canvas* c : canvases_) c->refresh();
}

GameObject* UiSystem::raycast(Vec2 p) const {
    // Goes backwards because the canvas drawn last lies on top.
    for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it)
        if (GameObject* hit = (*it)->raycast(p)) return hit;
    return nullptr;
}

Component* UiSystem::clickReceiverOf(GameObject* hit) { return hit ? receiverFor<PointerClickReceiver>(hit) : nullptr; }

Component* UiSystem::clickTargetAt(Vec2 p) const {
    GameObject* hit = raycast(p);
    return hit ? receiverFor<PointerClickReceiver>(hit) : nullptr;
}

void UiSystem::draw(DrawList2D& out) {
    // The ring is drawn after all canvases, so none of them can cover it.
    refresh();
    for (Canvas* c : canvases_) c->draw(out);
    focus_.draw(out);
}

// ---------------------------------------------------------------------------------------------
// Routing

void UiSystem::route() {
    Input* input = engine_.findService<Input>();
    if (!input) return;
    // Nothing pressed, held or released: no layout is needed for routing this frame (drawing and
    // the console lay out for themselves).
    if (presses_.empty() && input->touches().empty() && !input->getMouseButtonDown(0) && !input->getMouseButton(0) &&
        !input->getMouseButtonUp(0))
        return;
    // The hit tests below need this frame's positions and canvas order.
    refresh();
    // The mouse shares presses_ with the touches under this key, so no touch may have the id -1.
    constexpr int kMouse = -1;
    const Vec2 mouse = input->mousePosition();
    // The release comes before the press: when one frame reports both while a press is held, the
    // old press ends before the new one takes its key.
    if (input->getMouseButtonUp(0) && presses_.count(kMouse)) released(kMouse, mouse);
    if (input->getMouseButtonDown(0)) pressed(kMouse, mouse);
    else if (input->getMouseButton(0) && presses_.count(kMouse)) moved(kMouse, mouse);

    // A touch that begins while the mouse button is down, or in the frame it goes up, is taken as
    // the same finger and not tracked. Its later phases then find no entry and are ignored, while
    // touches tracked earlier carry on.
    const bool mouseBusy = input->getMouseButton(0) || input->getMouseButtonDown(0) || input->getMouseButtonUp(0);
    for (const Touch& t : input->touches()) {
        const bool tracked = presses_.count(t.id) != 0;
        switch (t.phase) {
            case TouchPhase::Began:
                if (!mouseBusy && !tracked) pressed(t.id, t.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (tracked) moved(t.id, t.position);
                break;
            case TouchPhase::Ended:
                if (tracked) released(t.id, t.position);
                break;
        }
    }
    // A touch that vanished without ending (the input was reset) ends here.
    for (auto it = presses_.begin(); it != presses_.end();) {
        const int id = it->first;
        // Step on before released() erases this entry; erasing from a std::map leaves iterators to
        // other entries valid.
        ++it;
        // The mouse is not in the touch list, so without this its press would be ended every
        // frame.
        if (id == kMouse) continue;
        const auto& ts = input->touches();
        if (std::none_of(ts.begin(), ts.end(), [id](const Touch& t) { return t.id == id; }))
            released(id, presses_[id].last);
    }
}

PointerEvent UiSystem::event(int id, const Press& press, Vec2 p, Vec2 delta) const {
    PointerEvent e;
    e.pointerId = id;
    e.position = p;
    e.delta = delta;
    e.pressPosition = press.pressPosition;
    e.pressed = press.hit.get();
    e.dragging = press.dragging;
    return e;
}

void UiSystem::pressed(int id, Vec2 p) {
    // A second press of the same id ends the first one properly, so its receivers still get their
    // release.
    if (presses_.count(id)) released(id, p);
    Press press;
    press.pressPosition = press.last = p;
    // A press on nothing is recorded too. It counts as held, so it also keeps a second finger from
    // pressing a button.
    if (GameObject* hit = raycast(p)) {
        press.hit.reset(hit);
        Component* click = receiverFor<PointerClickReceiver>(hit);
        Component* drag = receiverFor<DragReceiver>(hit);
        // While another finger (or the mouse) holds a press, a second finger reaches only what
        // hears the press alone (the match's touch area): never a second button or a second drag.
        if (presses_.empty() || (!click && !drag)) {
            press.down.reset(receiverFor<PointerDownReceiver>(hit));
            press.click.reset(click);
            press.drag.reset(drag);
        }
    }
    // Stored before the handler runs, so the press is already known if the handler looks. The
    // event is built from the local copy, not from the map entry.
    presses_[id] = press;
    if (auto* r = live<PointerDownReceiver>(press.down)) r->onPointerDown(event(id, press, p, {0, 0}));
}

// Follows a held pointer. Without movement no event is sent, and without a live drag receiver only
// the last position is kept.
void UiSystem::moved(int id, Vec2 p) {
    auto it = presses_.find(id);
    if (it == presses_.end()) return;
    Press& press = it->second;
    const Vec2 delta = p - press.last;
    if (delta == Vec2{0, 0}) return;
    // Kept up to date even when nothing drags, because a vanished touch is released at this point.
    press.last = p;
    auto* drag = live<DragReceiver>(press.drag);
    if (!drag) return;
    if (!press.dragging) {
        // Measured from the press point, not from the last step. With a threshold of 10, two steps
        // of 6 in one direction give 6 and then 12: the second starts the drag, and its
        // onBeginDrag and onDrag both carry a delta of 6.
        if ((p - press.pressPosition).length() < dragThreshold) return;
        press.dragging = true;
        drag->onBeginDrag(event(id, press, p, delta));
        drag = live<DragReceiver>(press.drag);  // the handler may have hidden it
        if (!drag) return;
    }
    drag->onDrag(event(id, press, p, delta));
}

void UiSystem::released(int id, Vec2 p) {
    // The last stretch counts as movement first, so a pointer that jumps past the threshold and
    // lifts in one frame ends as a drag, not a click.
    moved(id, p);
    auto it = presses_.find(id);
    if (it == presses_.end()) return;
    // Copied and erased before any handler is called, so the handlers see the pointer as no longer
    // held and the data here stays valid.
    const Press press = it->second;
    presses_.erase(it);
    const PointerEvent e = event(id, press, p, {0, 0});
    // The release goes to the component that took the press, if it also implements
    // PointerUpReceiver. One that only hears releases was never stored.
    if (auto* r = live<PointerUpReceiver>(press.down)) r->onPointerUp(e);
    // A press that became a drag does not click. Without a drag receiver `dragging` stays false,
    // so even a long movement can still end in a click.
    if (press.dragging) {
        if (auto* d = live<DragReceiver>(press.drag)) d->onEndDrag(e);
        return;
    }
    auto* click = live<PointerClickReceiver>(press.click);
    if (!click) return;
    // Released over what was pressed: a click. (Layouts may have moved since the press.)
    refresh();
    GameObject* over = raycast(p);
    // Receivers are compared, not hit objects: pressing a button's label and letting go over its
    // background still clicks.
    if (over && receiverFor<PointerClickReceiver>(over) == press.click.get()) click->onPointerClick(e);
}

// ---------------------------------------------------------------------------------------------
// Console

namespace {

// A disabled view is passed over, so what lies under it is listed with the next enabled view
// above.
bool underView(GameObject& o, const UiView& view) {
    // The nearest view above `o` (nested views are listed on their own).
    for (Transform* t = &o.transform(); t; t = t->parent())
        if (auto* v = t->gameObject().getComponent<UiView>(); v && v->isActiveAndEnabled()) return v == &view;
    return false;
}

}  // namespace

std::string UiSystem::dumpScreen() {
    refresh();
    // What is laid out on a shown canvas, and not masked off entirely.
    std::unordered_map<const GameObject*, const Canvas::Node*> laidOut;
    // The map points into the canvases' node lists, so it is good only until the next refresh.
    for (const Canvas* c : canvases_)
        for (const Canvas::Node& n : c->nodes()) laidOut[n.object] = &n;
    auto visible = [&](const GameObject& o) {
        auto it = laidOut.find(&o);
        if (it == laidOut.end()) return false;
        const Canvas::Node& n = *it->second;
        const Vec2 centre = n.where.canvasCenter();
        const Rect& clip = n.clip;
        // An empty clip means the element is masked off completely. A clip equal to the whole
        // reference frame means no mask applies, and then the centre is not tested.
        if (clip.width <= 0 || clip.height <= 0) return false;
        // Masked off when its centre lies outside the mask (a card of another page).
        return clip == Rect{0, 0, kReferenceWidth, kReferenceHeight} || clip.contains(centre);
    };
    nlohmann::json views = nlohmann::json::array();
    for (UiView* view : engine_.findObjectsOfType<UiView>()) {
        if (!view->isActiveAndEnabled()) continue;
        nlohmann::json texts = nlohmann::json::array();
        nlohmann::json buttons = nlohmann::json::array();
        for (Text* t : view->gameObject().getComponentsInChildren<Text>())
            if (t->isActiveAndEnabled() && !t->text().empty() && t->drawColor().a > 0 && visible(t->gameObject()) &&
                underView(t->gameObject(), *view))
                texts.push_back(t->text());
        for (Button* b : view->gameObject().getComponentsInChildren<Button>())
            if (b->isActiveAndEnabled() && visible(b->gameObject()) && underView(b->gameObject(), *view))
                buttons.push_back({{"handler", b->onClick().qualifiedName()}, {"interactable", b->interactable()}});
        views.push_back({{"name", view->viewName()}, {"texts", std::move(texts)}, {"buttons", std::move(buttons)}});
    }
    // Broken UTF-8 in a text is shown replaced rather than failing the whole dump.
    return nlohmann::json{{"views", std::move(views)}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool UiSystem::viewShown(std::string_view name) {
    refresh();
    for (UiView* view : engine_.findObjectsOfType<UiView>()) {
        if (!view->isActiveAndEnabled() || view->viewName() != name) continue;
        for (const Canvas* c : canvases_)
            for (const Canvas::Node& n : c->nodes()) {
                if (n.object != &view->gameObject()) continue;
                if (n.clip.width <= 0 || n.clip.height <= 0) continue;
                // Its rectangle reaches into the frame (a panel slid off screen is not shown).
                const Rect r = n.where.localRect();
                // Starts inside out, so the first corner sets all four bounds.
                float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
                // Each corner is mapped on its own because rotation or a negative scale can change
                // which one lies leftmost or topmost.
                for (Vec2 corner : {Vec2{r.x, r.y}, Vec2{r.x + r.width, r.y}, Vec2{r.x, r.y + r.height},
                                    Vec2{r.x + r.width, r.y + r.height}}) {
                    const Vec2 p = n.where.canvasPoint(corner);
                    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
                }
                // Touching the edge is not enough: a panel spanning x from -300 to 0 has x1 = 0
                // and is not shown, while one from -299 to 1 is, if it also overlaps vertically.
                if (x1 > 0 && y1 > 0 && x0 < kReferenceWidth && y0 < kReferenceHeight) return true;
            }
    }
    return false;
}

Automation::Result UiSystem::press(std::string_view handler) {
    refresh();
    // Collects every button with this handler before testing visibility, so a hidden button gets a
    // different error from a handler nobody uses.
    std::vector<Button*> bound;
    for (Button* b : engine_.findObjectsOfType<Button>(true))
        if (b->onClick().qualifiedName() == handler) bound.push_back(b);
    const std::string name(handler);
    if (bound.empty()) return Automation::Result::fail("no button is bound to " + name);

    // Shown: active, enabled, laid out on a shown canvas and not scaled to nothing.
    auto shown = [this](const Button* b) {
        if (!b->isActiveAndEnabled()) return false;
        // The determinant is the area scale. A scale of 0.0005 on both axes gives 2.5e-7 and
        // counts as hidden; 0.01 on both gives 1e-4 and passes.
        if (std::fabs(placementOf(b->transform()).toCanvas.determinant()) < 1e-6f) return false;
        for (const Canvas* c : canvases_)
            for (const Canvas::Node& n : c->nodes())
                if (n.object == &b->gameObject()) return true;
        return false;
    };
    // These flags remember how far the best candidate got, which decides the error at the end.
    bool anyShown = false, anyUncovered = false;
    std::string coveredBy;
    for (Button* b : bound) {
        if (!shown(b)) continue;
        anyShown = true;
        const Vec2 centre = placementOf(b->transform()).canvasCenter();
        GameObject* hit = raycast(centre);
        // A hit on a child of the button still resolves to the button; any other receiver means
        // something lies over its centre.
        if (!hit || receiverFor<PointerClickReceiver>(hit) != b) {
            if (coveredBy.empty()) coveredBy = hit ? hit->name() : std::string("nothing that takes the pointer");
            continue;
        }
        anyUncovered = true;
        // Goes on looking, since another button with the same handler may be usable.
        if (!b->interactable()) continue;
        Input& input = engine_.service<Input>();
        // Goes through Input instead of calling the handler, so routing applies its usual checks.
        // Success here means the click is queued, not that it has run.
        input.pointerDown(0, centre);
        input.pointerUp(0, centre);
        return {};
    }
    if (!anyShown) return Automation::Result::fail("button " + name + " is hidden");
    // One covered button and one uncovered but disabled button give this error, as the uncovered
    // one got further.
    if (anyUncovered) return Automation::Result::fail("button " + name + " is not interactable");
    return Automation::Result::fail("button " + name + " is covered (at its centre: " + coveredBy + ")");
}

}  // namespace platform
