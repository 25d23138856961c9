// The trophy view: the rank's trophy on a panel over a dimmed screen, and its close button.
#include "game/career/CupView.h"
#include "game/resources/ResourcesLoad.h"
#include "game/scenes/CareerLayouts.h"
#include "game/shell/UiBuild.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace game::scenes {

using platform::GameObject;
namespace pal = ui::palette;
namespace at = ui::anchor;

platform::Text* rankPlate(platform::Image& trophy, float side) {
    // The plate spans 136 x 54 of the picture's 256 x 256, its middle 199 from the top.
    const float unit = side / 256;
    auto* t = ui::text(trophy.gameObject(), "RankTxt", "F", 40 * unit, pal::kSun, at::kCenter, {0, (128 - 199) * unit},
                       {136 * unit, 54 * unit});
    t->setRaycastTarget(false);
    return t;
}

CupView* buildCupView(GameObject& canvas) {
    GameObject* root = ui::fill(canvas, "CupView");
    root->getComponent<platform::UiRect>()->setView("CupView");
    auto* view = root->addComponent<CupView>();
    // The dim layer keeps taps off the menu while the trophy is up.
    ui::image(*root, "Dim", platform::Color{0, 0, 0, 0.62f}, at::kCenter, {}, {0, 0})
        ->getComponent<platform::UiRect>()
        ->stretch();
    auto* panel = ui::image(*root, "Panel", pal::kWhite, at::kCenter, {0, 10}, {520, 520},
                            ResourcesLoad::Load<platform::Sprite>("Texture/Ui/public/panel"));
    GameObject& p = panel->gameObject();
    ui::text(p, "Title", "NEW RANK!", 48, pal::kSun, at::kTop, {0, -54}, {480, 64});
    view->m_leagueImg = ui::image(p, "LeagueImg", pal::kWhite, at::kCenter, {0, 10}, {300, 300},
                                  ResourcesLoad::Load<platform::Sprite>(CupView::trophyPath(0)));
    view->m_rankTxt = rankPlate(*view->m_leagueImg, 300);
    ui::button(p, "CloseBtn", *view, &CupView::clickClose, platform::Color{0.30f, 0.80f, 0.42f, 1}, at::kBottom,
               {0, 60}, {240, 72}, "OK");
    root->setActive(false);
    return view;
}

}  // namespace game::scenes
