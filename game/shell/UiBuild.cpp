/*
 * Builds interface objects in layers: node() makes a placed rectangle, image() and text() each put
 * a component on one, and button() and slider() start from an image. Each builder attaches its
 * object to the parent at once and returns it or its main component for further setup.
 */
#include "game/shell/UiBuild.h"

#include "platform/ui/Canvas.h"

namespace game::ui {

using platform::GameObject;
using platform::Vec2;

GameObject* canvas(const std::string& name, int sortOrder) {
    auto* root = GameObject::create(name);
    root->addComponent<platform::Canvas>()->setSortOrder(sortOrder);
    return root;
}

// Both anchors are the same point, so the size stays fixed when the parent resizes, and pos is the
// pivot's offset from that point. With kTopRight, a centre pivot and pos {-60, -40}, the element's
// centre lies 60 left of and 40 below the parent's top right corner.
GameObject* node(GameObject& parent, const std::string& name, Vec2 anchorAt, Vec2 pos, Vec2 size, Vec2 pivot) {
    auto* go = GameObject::create(name, &parent.transform());
    auto* rect = go->addComponent<platform::UiRect>();
    rect->setAnchors(anchorAt, anchorAt);
    rect->setPivot(pivot);
    rect->setSize(size);
    rect->setAnchoredPosition(pos);
    return go;
}

GameObject* fill(GameObject& parent, const std::string& name) {
    auto* go = GameObject::create(name, &parent.transform());
    go->addComponent<platform::UiRect>()->stretch();
    return go;
}

platform::Image* image(GameObject& parent, const std::string& name, platform::Color color, Vec2 anchorAt, Vec2 pos,
                       Vec2 size, std::shared_ptr<platform::Sprite> sprite) {
    auto* img = node(parent, name, anchorAt, pos, size)->addComponent<platform::Image>();
    img->setColor(color);
    if (sprite) img->setSprite(std::move(sprite));
    return img;
}

platform::Text* text(GameObject& parent, const std::string& name, const std::string& content, float fontSize,
                     platform::Color color, Vec2 anchorAt, Vec2 pos, Vec2 size, platform::TextAlign align) {
    auto* t = node(parent, name, anchorAt, pos, size)->addComponent<platform::Text>();
    t->setText(content);
    t->setFontSize(fontSize);
    t->setColor(color);
    t->setAlignment(align);
    // Readable over the court and bright backdrops alike.
    t->setEffect(platform::TextEffect::Outline, platform::Color(0, 0, 0, 0.6f), {1.5f, -1.5f});
    // A label lies over its button's image; as a raycast target it could take the tap meant for
    // the button.
    t->setRaycastTarget(false);
    return t;
}

platform::Button* button(GameObject& parent, const std::string& name, platform::Exposed& target,
                         const std::string& handler, platform::Color color, Vec2 anchorAt, Vec2 pos, Vec2 size,
                         const std::string& label) {
    platform::Image* back = image(parent, name, color, anchorAt, pos, size);
    auto* b = back->gameObject().addComponent<platform::Button>();
    // An empty name leaves the handler to the caller (a row's button binds its argument next).
    if (!handler.empty()) b->setOnClick(target, handler);
    // The label spans the whole button and its font is 0.45 of the height, so a button 80 high
    // gets size 36.
    if (!label.empty())
        text(back->gameObject(), "Label", label, size.y * 0.45f, palette::kWhite, anchor::kCenter, {}, size);
    return b;
}

platform::Slider* slider(GameObject& parent, const std::string& name, platform::Color back, platform::Color fillColor,
                         Vec2 anchorAt, Vec2 pos, Vec2 size) {
    platform::Image* bar = image(parent, name, back, anchorAt, pos, size);
    // The slider sits on the background's object with the fill as a child, so hiding or moving the
    // bar takes both along.
    auto* s = bar->gameObject().addComponent<platform::Slider>();
    auto* fillImage = image(bar->gameObject(), "Fill", fillColor, anchor::kLeft, {}, size);
    s->setFillRect(fillImage->getComponent<platform::UiRect>());
    return s;
}

}  // namespace game::ui
