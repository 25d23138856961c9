#include "platform/ui/FocusRing.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TouchArea.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace platform {

namespace {

const Vec2 kFrameCentre{kReferenceWidth / 2, kReferenceHeight / 2};

Vec2 centreOf(const Button& b) { return placementOf(b.transform()).canvasCenter(); }

// The button's rectangle on the canvas (the bounds of its turned corners).
Rect boundsOf(const Button& b) {
    const UiPlacement where = placementOf(b.transform());
    const Rect r = where.localRect();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 c :
         {Vec2{r.x, r.y}, Vec2{r.x + r.width, r.y}, Vec2{r.x, r.y + r.height}, Vec2{r.x + r.width, r.y + r.height}}) {
        const Vec2 p = where.canvasPoint(c);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rows from the top of the frame, each left to right.
std::vector<std::vector<Button*>> rowsOf(std::vector<Button*> buttons) {
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](const Button* a, const Button* b) { return centreOf(*a).y > centreOf(*b).y; });
    std::vector<std::vector<Button*>> rows;
    float rowTop = 0;
    for (Button* b : buttons) {
        const float y = centreOf(*b).y;
        if (rows.empty() || rowTop - y > FocusRing::kRowTolerance) {
            rows.emplace_back();
            rowTop = y;
        }
        rows.back().push_back(b);
    }
    for (auto& row : rows)
        std::stable_sort(row.begin(), row.end(),
                         [](const Button* a, const Button* b) { return centreOf(*a).x < centreOf(*b).x; });
    return rows;
}

}  // namespace

bool FocusRing::isTarget(Button& b) {
    if (!b.alive() || !b.isActiveAndEnabled() || !b.interactable()) return false;
    const UiPlacement where = placementOf(b.transform());
    if (std::fabs(where.toCanvas.determinant()) < 1e-6f) return false;
    const Vec2 c = where.canvasCenter();
    if (c.x < 0 || c.y < 0 || c.x > kReferenceWidth || c.y > kReferenceHeight) return false;
    // Uncovered: a click at its centre reaches this very button (which also means it is laid out
    // on a shown canvas and not masked off there).
    return ui_.clickTargetAt(c) == &b;
}

std::vector<Button*> FocusRing::targets() {
    ui_.refresh();
    // Only what takes the pointer on a shown canvas can be clicked: the buttons its nodes lead
    // to, not every button made.
    std::vector<Button*> found;
    for (const Canvas* canvas : ui_.canvases())
        for (const Canvas::Node& n : canvas->nodes()) {
            if (!n.raycaster) continue;
            auto* b = dynamic_cast<Button*>(ui_.clickReceiverOf(n.object));
            if (b && std::find(found.begin(), found.end(), b) == found.end() && isTarget(*b)) found.push_back(b);
        }
    std::vector<Button*> ordered;
    for (const auto& row : rowsOf(std::move(found))) ordered.insert(ordered.end(), row.begin(), row.end());
    return ordered;
}

bool FocusRing::onChosen() {
    auto* b = dynamic_cast<Button*>(focused_.get());
    return b && isTarget(*b);
}

Button* FocusRing::focused() {
    if (onChosen()) return static_cast<Button*>(focused_.get());
    // The player's choice is out of reach (covered by a popup, sliding, gone): the ring stands on
    // the button under the frame's centre, else the first, and goes back to the choice once it
    // is in reach again.
    const std::vector<Button*> all = targets();
    if (auto* under = dynamic_cast<Button*>(ui_.clickTargetAt(kFrameCentre));
        under && std::find(all.begin(), all.end(), under) != all.end())
        return under;
    return all.empty() ? nullptr : all.front();
}

bool FocusRing::tapScreen() {
    GameObject* hit = ui_.raycast(kFrameCentre);
    return hit && hit->getComponent<TouchArea>();
}

bool FocusRing::visible() {
    if (!active_) return false;
    Button* b = focused();
    return b && ((navigated_ && onChosen()) || !tapScreen());
}

bool FocusRing::move(Action direction, bool backwards) {
    Button* from = focused();
    const std::vector<Button*> all = targets();
    if (all.empty()) return false;
    Button* to = nullptr;
    if (!from) {
        to = all.front();
    } else if (direction == Action::Left || direction == Action::Right || direction == Action::Next) {
        const auto it = std::find(all.begin(), all.end(), from);
        const std::size_t i = it == all.end() ? 0 : static_cast<std::size_t>(it - all.begin());
        const bool back = direction == Action::Left || (direction == Action::Next && backwards);
        to = all[(i + (back ? all.size() - 1 : 1)) % all.size()];
    } else if (direction == Action::Up || direction == Action::Down) {
        const auto rows = rowsOf(all);
        std::size_t r = 0;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (std::find(rows[i].begin(), rows[i].end(), from) != rows[i].end()) r = i;
        if (direction == Action::Up && r == 0) return false;
        if (direction == Action::Down && r + 1 >= rows.size()) return false;
        const auto& row = rows[direction == Action::Up ? r - 1 : r + 1];
        const float x = centreOf(*from).x;
        to = *std::min_element(row.begin(), row.end(), [x](const Button* a, const Button* b) {
            return std::fabs(centreOf(*a).x - x) < std::fabs(centreOf(*b).x - x);
        });
    }
    if (!to) return false;
    focused_.reset(to);
    navigated_ = true;
    return true;
}

bool FocusRing::press(Button& button, Input& input, TapSource source) {
    ui_.refresh();
    if (!isTarget(button)) return false;
    return input.pressNow(centreOf(button), source);
}

void FocusRing::update(Input& input) {
    // A click or a touch by the player puts the ring away (our own presses come from keys and pads).
    if ((input.getMouseButtonDown(0) &&
         (input.lastTapSource() == TapSource::Mouse || input.lastTapSource() == TapSource::Touch)) ||
        std::any_of(input.touches().begin(), input.touches().end(),
                    [](const Touch& t) { return t.phase == TouchPhase::Began; }))
        active_ = false;

    const bool any = input.getActionDown(Action::Press) || input.getActionDown(Action::Tap) ||
                     input.getActionDown(Action::Up) || input.getActionDown(Action::Down) ||
                     input.getActionDown(Action::Left) || input.getActionDown(Action::Right) ||
                     input.getActionDown(Action::Next);
    if (!any) return;
    ui_.refresh();
    const bool shift = input.getKey(Key::Shift);
    for (Action a : {Action::Up, Action::Down, Action::Left, Action::Right, Action::Next}) {
        if (!input.getActionDown(a)) continue;
        // The first move only shows where the ring is (on a tap screen it takes the ring off the
        // tap and onto a button), unless the ring was already in sight.
        const bool wasVisible = visible();
        active_ = true;
        if (wasVisible) {
            move(a, shift);
        } else if (Button* b = focused()) {
            focused_.reset(b);
            navigated_ = true;
        }
    }
    if (input.getActionDown(Action::Press)) {
        active_ = true;
        Button* b = focused();
        const TapSource source = input.actionSource(Action::Press);
        const bool tap = tapScreen();
        if (b && ((navigated_ && onChosen()) || !tap)) {
            press(*b, input, source);
            // A button pressed on a tap screen (the match's pause) hands the press back to the
            // tap once the player is back there.
            if (tap) navigated_ = false;
        } else {
            input.pressNow(kFrameCentre, source);
        }
    } else if (input.getActionDown(Action::Tap)) {
        input.pressNow(kFrameCentre, input.actionSource(Action::Tap));
    }
}

void FocusRing::draw(DrawList2D& out) {
    if (!visible()) return;
    Button* b = focused();
    if (!b) return;
    const Rect r = boundsOf(*b);
    const float m = kRingMargin, w = kRingWidth;
    const float x0 = r.x - m, y0 = r.y - m, x1 = r.x + r.width + m, y1 = r.y + r.height + m;
    const Color c{1.0f, 0.84f, 0.2f, 1.0f};
    std::vector<Vertex2D> v;
    auto quad = [&](float ax, float ay, float bx, float by) {
        const Vertex2D p[4] = {
            {{ax, ay}, {0, 0}, c}, {{bx, ay}, {1, 0}, c}, {{bx, by}, {1, 1}, c}, {{ax, by}, {0, 1}, c}};
        for (int i : {0, 1, 2, 0, 2, 3}) v.push_back(p[i]);
    };
    quad(x0 - w, y1, x1 + w, y1 + w);  // top
    quad(x0 - w, y0 - w, x1 + w, y0);  // bottom
    quad(x0 - w, y0, x0, y1);          // left
    quad(x1, y0, x1 + w, y1);          // right
    out.addTriangles(nullptr, v.data(), static_cast<int>(v.size()));
}

std::string FocusRing::dumpJson() {
    ui_.refresh();
    nlohmann::json targetsJson = nlohmann::json::array();
    for (Button* b : targets()) targetsJson.push_back(b->onClick().qualifiedName());
    Button* f = focused();
    return nlohmann::json{{"visible", visible()},
                          {"focused", f ? nlohmann::json(f->onClick().qualifiedName()) : nlohmann::json()},
                          {"targets", std::move(targetsJson)}}
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace platform
