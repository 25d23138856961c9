/*
 * Builds a screen of widgets in code and plays its entry animation. buildUiSandbox() creates the
 * object tree from the canvas down, stores the animated parts in SandboxView's pointers and then
 * calls playEf(), which needs those pointers set. The button and the countdown reach SandboxView
 * by method name, through the table in methods(). PagedRow works apart from that: it turns
 * finished drags into tweens of its content strip, with turning_ marking a tween in progress.
 */
#include "UiSandbox.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/UiTweens.h"

using namespace platform;

namespace uisandbox {

namespace {

// Both anchors are the same point of the parent, so `size` is the real size and `position` an
// offset from that point: {0, 0.5} is the middle of the left edge, {1, 1} the top right corner.
UiRect* rectUnder(GameObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
    auto* o = GameObject::create(name, &parent.transform());
    auto* r = o->addComponent<UiRect>();
    r->setAnchors(anchor, anchor);
    r->setAnchoredPosition(position);
    r->setSize(size);
    return r;
}

Image* imageUnder(GameObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size, Color colour) {
    auto* img = rectUnder(parent, name, anchor, position, size)->gameObject().addComponent<Image>();
    img->setColor(colour);
    return img;
}

Text* textUnder(GameObject& parent, const char* name, Vec2 position, Vec2 size, std::string s, float fontSize) {
    auto* t = rectUnder(parent, name, {0.5f, 0.5f}, position, size)->gameObject().addComponent<Text>();
    t->setText(std::move(s));
    t->setFontSize(fontSize);
    t->setAlignment(TextAlign::MiddleCenter);
    t->setEffect(TextEffect::Outline, {0, 0, 0, 0.8f}, {1.5f, 1.5f});
    return t;
}

// A white ring on a transparent square, drawn once.
std::shared_ptr<Sprite> ringSprite() {
    // The function-local static builds the texture on the first call, and later calls share the
    // same sprite.
    static std::shared_ptr<Sprite> sprite = [] {
        constexpr int n = 128;
        auto tex = std::make_shared<Texture>(n, n, "sandbox ring");
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Distances are taken from pixel centres, hence the added 0.5; the middle of the
                // texture is at 64.
                const float dx = static_cast<float>(x) + 0.5f - n / 2.0f, dy = static_cast<float>(y) + 0.5f - n / 2.0f;
                const float r = std::sqrt(dx * dx + dy * dy);
                // Anti-aliased edges one pixel wide, inner radius 44, outer 62.
                const float a = std::clamp(std::min(r - 44.0f, 62.0f - r) + 0.5f, 0.0f, 1.0f);
                // Only alpha varies: a distance of 43.5 gives 0, 44 gives 0.5 and 44.5 gives 1,
                // with the same ramp mirrored at 62. The white lets the image's own colour show.
                tex->setPixel(x, y, {1, 1, 1, a});
            }
        tex->touch();
        return Sprite::whole(tex);
    }();
    return sprite;
}

}  // namespace

void PagedRow::onBeginDrag(const PointerEvent& e) { beginX_ = e.position.x; }

void PagedRow::onEndDrag(const PointerEvent& e) {
    const float moved = e.position.x - beginX_;
    // A move of exactly minDrag still counts as short. The snap back goes to page_, which during a
    // turn is already the new page.
    if (std::fabs(moved) <= minDrag) {
        moveTo(page_, 0.2f);
        return;
    }
    // Snapping back sets turning_ as well, so a long drag that ends during either tween is
    // ignored.
    if (turning_) return;
    // Dragging towards smaller x brings the next page in.
    const int next = moved < 0 ? page_ + 1 : page_ - 1;
    // On page 0 a drag towards larger x gives -1 and stops here. Nothing has to be undone, because
    // onDrag does not move the content.
    if (next < 0 || next >= pageCount) return;
    // Changed before the tween starts, so page() gives the new page at once, while pagesShown gets
    // it only on arrival.
    page_ = next;
    moveTo(page_, 0.3f);
}

void PagedRow::moveTo(int page, float seconds) {
    turning_ = true;
    // Page 2 with a width of 300 puts the content at -600.
    tween::localMoveX(content->transform(), -pageWidth * static_cast<float>(page), seconds).onComplete([this] {
        turning_ = false;
        // A snap back adds an entry too: turning to page 1, snapping back there, then turning to 2
        // and 3 records 1, 1, 2, 3.
        pagesShown.push_back(page_);
    });
}

// Each animated value is set to its starting point before its tween, so the animation does not
// depend on what the widgets showed before.
void SandboxView::playEf() {
    // Panel from off the left edge.
    panel->setAnchoredPosition({-300, panel->anchoredPosition().y});
    tween::localMoveX(panel->transform(), kPanelX, 0.6f).setEase(Ease::OutSine);
    // Box pops from nothing, a little after.
    popup->transform().setLocalScale({0, 0, 1});
    // OutBack overshoots the full size before settling on it. With the delay the pop runs from 0.2
    // s to 0.4 s, while the panel is still sliding.
    tween::scale(popup->transform(), 1.0f, 0.2f).setEase(Ease::OutBack).setDelay(0.2f);
    ring->setFillAmount(1);
    // The ring and the countdownEnd call share one constant, so the text changes as the ring runs
    // empty; after 5 of the 10 s it is half full.
    tween::fillAmount(*ring, 0, kCountdownSeconds);
    invoke("countdownEnd", kCountdownSeconds);
    slider->setValue(0);
    tween::value(*slider, 1, 2);
}

void SandboxView::clickStart() {
    // Counted first, so the first press shows "STARTED 1".
    ++clicks;
    tween::text(*status, "STARTED " + std::to_string(clicks), 0.3f);
}

void SandboxView::countdownEnd() { status->setText("TIME UP"); }

const MethodTable& SandboxView::methods() const {
    // One table serves every SandboxView and extends the one from Component. The names must match
    // the strings given to invoke() and setOnClick(), or those calls have nothing to find.
    static const MethodTable table(Component::methods(), {
                                                             method("playEf", &SandboxView::playEf),
                                                             method("clickStart", &SandboxView::clickStart),
                                                             method("countdownEnd", &SandboxView::countdownEnd),
                                                         });
    return table;
}

SandboxView* buildUiSandbox() {
    SandboxView* view = nullptr;
    {
        BuildScope scope;
        auto* root = GameObject::create("UiSandbox");
        root->addComponent<Canvas>();
        auto* screen = GameObject::create("SandboxView", &root->transform());
        screen->addComponent<UiRect>()->stretch();
        view = screen->addComponent<SandboxView>();
        screen->getComponent<UiRect>()->setView("SandboxView");
        imageUnder(*screen, "Backdrop", {0.5f, 0.5f}, {0, 0}, {1280, 720}, Color::hex(0x1d3557))
            ->setRaycastTarget(false);

        // Left: the sliding panel with the start button and a status line.
        Image* panel = imageUnder(*screen, "Panel", {0, 0.5f}, {kPanelX, 0}, {400, 560}, Color::hex(0x457b9d, 0.9f));
        view->panel = panel->getComponent<UiRect>();
        textUnder(panel->gameObject(), "Title", {0, 220}, {380, 60}, "UI SANDBOX", 36);
        view->status = textUnder(panel->gameObject(), "Status", {0, 140}, {380, 40}, "READY", 24);
        Image* startImg = imageUnder(panel->gameObject(), "Start", {0.5f, 0.5f}, {0, 40}, {240, 80},
                                     Color::hex(0xe63946));
        // The button sits on the image's own object, so the red rectangle is the area to press.
        view->start = startImg->gameObject().addComponent<Button>();
        view->start->setOnClick(*view, "clickStart");
        // The label covers the whole button; as a raycast target it would stand between the
        // pointer and the image beneath it.
        textUnder(startImg->gameObject(), "Label", {0, 0}, {240, 80}, "START", 30)->setRaycastTarget(false);

        // Slider at the bottom of the panel.
        Image* bar = imageUnder(panel->gameObject(), "Bar", {0.5f, 0.5f}, {0, -80}, {320, 24}, Color::hex(0x0b132b));
        view->slider = bar->gameObject().addComponent<Slider>();
        Image* fill = imageUnder(bar->gameObject(), "Fill", {0, 0}, {0, 0}, {0, 0}, Color::hex(0xf1faee));
        fill->getComponent<UiRect>()->setAnchors({0, 0}, {0, 1});  // full height; the slider sets the width
        // Left out of raycasts so that the pointer meets the bar, which carries the Slider.
        fill->setRaycastTarget(false);
        view->slider->setFillRect(fill->getComponent<UiRect>());

        // Right top: the pop-in box with the countdown ring.
        Image* popup = imageUnder(*screen, "Popup", {1, 1}, {-260, -180}, {360, 260}, Color::hex(0xf1faee));
        view->popup = popup->getComponent<UiRect>();
        view->ring = imageUnder(popup->gameObject(), "Ring", {0.5f, 0.5f}, {0, 0}, {160, 160}, Color::hex(0xe63946));
        view->ring->setSprite(ringSprite());
        // Radial fill makes the fill amount an angle, so playEf() empties the ring like a clock
        // face.
        view->ring->setFillMethod(FillMethod::Radial);

        // Right bottom: a paged row of four cards in a 300-wide window.
        Image* window = imageUnder(*screen, "Row", {1, 0}, {-260, 170}, {300, 200}, Color::hex(0xa8dadc, 0.5f));
        window->gameObject().addComponent<RectMask>();  // only the current card shows
        // 1200 is four pages of 300, in step with PagedRow's default pageCount and pageWidth;
        // change them together.
        auto* content = rectUnder(window->gameObject(), "Content", {0, 0.5f}, {0, 0}, {1200, 200});
        // With pivot and anchor both on the left edge, x = 0 lines the strip up with the window
        // and page n sits at -300 n.
        content->setPivot({0, 0.5f});
        for (int i = 0; i < 4; ++i) {
            const char* names[] = {"Card0", "Card1", "Card2", "Card3"};
            // Card 1 is centred at 450; with the strip at -300 that is 150, the middle of the
            // window. A width of 260 leaves 20 free on either side. The colours differ only in
            // blue, from 0x03 up to 0x33.
            Image* card = imageUnder(content->gameObject(), names[i], {0, 0.5f},
                                     {150.0f + 300.0f * static_cast<float>(i), 0}, {260, 180},
                                     Color::hex(0xffb703 + 0x10 * static_cast<std::uint32_t>(i)));
            textUnder(card->gameObject(), "Label", {0, 0}, {260, 180}, "PAGE " + std::to_string(i + 1), 28);
        }
        view->row = window->gameObject().addComponent<PagedRow>();
        view->row->content = content;
    }
    // Runs after the build scope has closed, when every pointer playEf() follows is set.
    view->playEf();
    return view;
}

void registerUiSandboxScene(Engine& engine) {
    // The scene gets a function that builds a fresh sandbox, and the view it returns is not needed
    // here.
    engine.scenes().registerScene("UiSandbox", [] { buildUiSandbox(); });
}

}  // namespace uisandbox
