#include "game/widgets/WidgetPrefabs.h"

#include <nlohmann/json.hpp>

#include "game/resources/ResourcesLoad.h"
#include "game/shell/UiBuild.h"
#include "game/widgets/TextEffAnimation.h"
#include "game/widgets/TipsDialogView.h"
#include "platform/assets/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace game::widgets {

namespace {

namespace pal = ui::palette;
namespace at = ui::anchor;

/// A label of one line that rises and fades by itself once made.
void buildShowText(platform::GameObject& root, const nlohmann::json& params) {
    auto* rect = root.addComponent<platform::UiRect>();
    rect->setAnchors(at::kCenter, at::kCenter);
    rect->setSize({params.value("width", 400.0f), params.value("height", 60.0f)});
    auto* text = root.addComponent<platform::Text>();
    text->setFontSize(params.value("size", 36.0f));
    text->setAlignment(platform::TextAlign::MiddleCenter);
    text->setEffect(platform::TextEffect::Outline, platform::Color(0, 0, 0, 0.6f), {1.5f, -1.5f});
    text->setRaycastTarget(false);
    root.addComponent<TextEffAnimation>()->m_playOnStart = true;
}

/// A note: "panel" puts the text on the game's panel, otherwise the text stands alone. Placed from
/// the top middle of its parent, so local (x, -400) sits a little below the screen's middle.
void buildTip(platform::GameObject& root, const nlohmann::json& params) {
    auto* rect = root.addComponent<platform::UiRect>();
    rect->setAnchors(at::kTop, at::kTop);
    const platform::Vec2 size{params.value("width", 460.0f), params.value("height", 90.0f)};
    rect->setSize(size);
    auto* tip = root.addComponent<TipsDialogView>();
    if (params.value("panel", false)) {
        auto* plate = root.addComponent<platform::Image>();
        plate->setColor(pal::kWhite);
        if (auto sprite = ResourcesLoad::Load<platform::Sprite>("Texture/Ui/public/panel")) plate->setSprite(sprite);
        plate->setRaycastTarget(false);
        tip->m_SureImg = &root;
    }
    tip->m_Content = ui::text(root, "Content", "", params.value("size", 30.0f), pal::kWhite, at::kCenter, {}, size);
    tip->m_ind = 0;
}

}  // namespace

void registerPrefabs() {
    platform::Prefabs::registerBuilder("showText", buildShowText);
    platform::Prefabs::registerBuilder("tipsDialog", buildTip);
}

}  // namespace game::widgets
