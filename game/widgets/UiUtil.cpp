/*
 * Makes a label from a prefab and sets it up for the caller. The overload without a colour passes
 * white to the other one, which loads the prefab, instantiates it under the parent and fills it
 * in. A failed load or instantiation gives nullptr.
 */
#include "game/widgets/UiUtil.h"

#include "game/resources/ResourcesLoad.h"
#include "platform/assets/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

platform::GameObject* UiUtil::ShowText(platform::Transform* parent, platform::Vec2 position, const std::string& text,
                                       float size) {
    return ShowText(parent, position, text, platform::Color::white(), size);
}

platform::GameObject* UiUtil::ShowText(platform::Transform* parent, platform::Vec2 position, const std::string& text,
                                       platform::Color colour, float size) {
    auto prefab = ResourcesLoad::Load<platform::Prefab>(kShowText);
    if (!prefab) return nullptr;
    platform::GameObject* label = prefab->instantiate(parent);
    if (!label) return nullptr;
    label->transform().setLocalScale({1, 1, 1});
    // Place and text settings are each skipped when the label lacks that component; the label is
    // returned all the same.
    if (auto* rect = label->getComponent<platform::UiRect>()) rect->setCanvasPosition(position);
    if (auto* t = label->getComponent<platform::Text>()) {
        t->setText(text);
        t->setFontSize(size);
        t->setColor(colour);
    }
    return label;
}
