// The level card: the rank picture with the rank and step lines, the row of opponent cards and
// the next opponent's name; and the builder of the opponent cards ("Prefab/Ui/lv/u1" .. "u30").
#include "game/career/LvView.h"

#include <nlohmann/json.hpp>
#include "game/resources/ResourcesLoad.h"
#include "game/scenes/CareerLayouts.h"
#include "game/shell/UiBuild.h"
#include "platform/assets/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace game::scenes {

using platform::GameObject;
namespace pal = ui::palette;
namespace at = ui::anchor;

namespace {

/// Reference pixels per card unit: the cards are placed and slid in units of the card row, two
/// units apart, so one unit is half a card pitch.
constexpr float kCardUnit = 80;

/// An opponent card: its picture, sized in card units (the card row is scaled to pixels).
void buildCard(GameObject& root, const nlohmann::json& params) {
    auto* rect = root.addComponent<platform::UiRect>();
    rect->setSize({1.8f, 2.4f});
    auto* img = root.addComponent<platform::Image>();
    img->setRaycastTarget(false);
    const std::string picture = params.value("picture", "");
    if (auto sprite = ResourcesLoad::Load<platform::Sprite>(picture)) img->setSprite(std::move(sprite));
}

}  // namespace

LvView* buildLvView(GameObject& canvas) {
    platform::Prefabs::registerBuilder("lvCard", buildCard);
    GameObject* root = ui::fill(canvas, "LvView");
    root->getComponent<platform::UiRect>()->setView("LvView");
    auto* view = root->addComponent<LvView>();
    // The dim layer keeps taps off the menu; a tap on the card closes it early.
    ui::image(*root, "Dim", platform::Color{0, 0, 0, 0.55f}, at::kCenter, {}, {0, 0})
        ->getComponent<platform::UiRect>()
        ->stretch();
    auto* panel = ui::button(*root, "Panel", *view, &LvView::clickClose, pal::kPanel, at::kCenter, {0, -10},
                             {680, 600});
    GameObject& p = panel->gameObject();
    view->m_bgView = ui::image(p, "BgView", pal::kWhite, at::kTop, {0, -120}, {600, 200},
                               ResourcesLoad::Load<platform::Sprite>("Texture/Ui/shop/shop_bg1"));
    view->m_lvTxt1 = ui::text(view->m_bgView->gameObject(), "LvTxt1", "LEAGUE : F", 48, pal::kWhite, at::kCenter,
                              {0, 24}, {560, 64});
    view->m_lvTxt2 = ui::text(view->m_bgView->gameObject(), "LvTxt2", "#0", 40, pal::kSun, at::kBottom, {0, 26},
                              {300, 50});

    // The card row: cards enter at the left and leave at the right, so the next opponent sits in
    // the middle. Sibling order puts the cards after it on top of the ones before.
    GameObject* row = ui::node(p, "UrBg", at::kCenter, {0, -56}, {0, 0});
    row->transform().setLocalScale({kCardUnit, kCardUnit, 1});
    view->m_urBg = &row->transform();

    ui::text(p, "NextTxt", "NEXT", 26, pal::kSky, at::kBottom, {0, 84}, {400, 36});
    view->m_nickNameTxt = ui::text(p, "NickNameTxt", "", 40, pal::kWhite, at::kBottom, {0, 48}, {600, 50});
    root->setActive(false);
    return view;
}

}  // namespace game::scenes
