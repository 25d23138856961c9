// The top bar: settings button and exit group on the left, the coin counter on the right, the
// settings panel and the not-enough-coins tip in the middle, and the coins that fly in.
#include "game/career/PublicView.h"
#include "game/resources/ResourcesLoad.h"
#include "game/scenes/CareerLayouts.h"
#include "game/shell/UiBuild.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SliderDrag.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace game::scenes {

using platform::GameObject;
namespace pal = ui::palette;
namespace at = ui::anchor;

namespace {

std::shared_ptr<platform::Sprite> sprite(const char* path) { return ResourcesLoad::Load<platform::Sprite>(path); }

/// A round switch with its caption beneath.
platform::Image* switchButton(GameObject& parent, const char* name, PublicView& bar, void (PublicView::*handler)(),
                              platform::Vec2 pos, const char* picture, const char* caption) {
    // The returned image is the button's own, so buildTopBar can keep it in the bar as the picture
    // of that switch.
    auto* b = ui::button(parent, name, bar, handler, pal::kWhite, at::kCenter, pos, {120, 120});
    auto* img = b->getComponent<platform::Image>();
    img->setSprite(sprite(picture));
    // The caption hangs on the parent, not on the button, so its place is worked out from `pos`: a
    // switch at {-120, 150} gets its caption at {-120, 60}. The button reaches 60 below its centre
    // and the caption starts 70 below, which leaves a gap of 10.
    ui::text(parent, std::string(name) + "Txt", caption, 28, pal::kWhite, at::kCenter, {pos.x, pos.y - 90}, {220, 40});
    return img;
}

}  // namespace

// Builds the whole bar under `canvas` and answers its PublicView. The component is added before
// the controls because each button binds its handler to it, and its fields are filled as the
// elements are made. Children made later draw over earlier ones, so the order of the blocks is
// also the draw order.
PublicView* buildTopBar(GameObject& canvas) {
    GameObject* root = ui::fill(canvas, "PublicView");
    root->getComponent<platform::UiRect>()->setView("PublicView");
    auto* bar = root->addComponent<PublicView>();

    // Settings button.
    GameObject* sys = ui::node(*root, "SysBtnBg", at::kTopLeft, {70, -60}, {96, 96});
    auto* set = ui::button(*sys, "SysBtn", *bar, &PublicView::clickSysBtn, pal::kWhite, at::kCenter, {}, {88, 88});
    set->getComponent<platform::Image>()->setSprite(sprite("Texture/Ui/manu/btn_set"));
    // The bar gets the group's transform rather than the button's, so moving the group carries the
    // button along.
    bar->m_sysbtnBg = &sys->transform();

    // The exit group: shown and hidden with the settings group; it carries no control of its own.
    GameObject* exitBg = ui::node(*root, "ExitBg", at::kTopLeft, {170, -60}, {96, 96});
    bar->m_exitBg = &exitBg->transform();

    // Coin counter.
    GameObject* coinBg = ui::node(*root, "CoinBg", at::kTopRight, {-170, -60}, {260, 72});
    // Made first so that the icon and the number draw over it.
    ui::image(*coinBg, "Back", pal::kPanel, at::kCenter, {}, {260, 64});
    auto* icon = ui::image(*coinBg, "CoinIcon", pal::kWhite, at::kLeft, {34, 0}, {64, 64},
                           sprite("Texture/Ui/public/coin"));
    bar->m_staticMoneyImg = &icon->transform();
    // Shifted 30 right of the middle to clear the icon: in the 260 wide group the text covers 70
    // to 250, and the icon ends at 66.
    bar->m_coins = ui::text(*coinBg, "Coins", "0", 36, pal::kSun, at::kCenter, {30, 0}, {180, 60});
    bar->m_coinBg = &coinBg->transform();

    // Settings panel with the two switches, over a dim layer that keeps taps off the menu.
    GameObject* settings = ui::fill(*root, "BtnBg");
    // The zero size is only a filler, since stretch() fits the layer to its parent. It stays a
    // raycast target, unlike the tip and the coins below, and comes before the panel so that the
    // panel's buttons lie on top of it.
    ui::image(*settings, "Dim", platform::Color{0, 0, 0, 0.5f}, at::kCenter, {}, {0, 0})
        ->getComponent<platform::UiRect>()
        ->stretch();
    auto* panel = ui::image(*settings, "Panel", pal::kWhite, at::kCenter, {0, 0}, {600, 660},
                            sprite("Texture/Ui/public/panel"));
    GameObject& panelGo = panel->gameObject();
    ui::text(panelGo, "Title", "SETTINGS", 44, pal::kWhite, at::kTop, {0, -50}, {480, 60});
    // Both switches are built with their "on" picture; no saved setting is read here.
    bar->m_soundImg = switchButton(panelGo, "SoundBtn", *bar, &PublicView::clickSound, {-120, 150},
                                   PublicView::kMusicOn, "SOUND");
    bar->m_shakeImg = switchButton(panelGo, "ShakeBtn", *bar, &PublicView::clickShake, {120, 150}, PublicView::kShockOn,
                                   "VIBRATION");
    // Below the switches: the game speed and the two loudness sliders.
    ui::text(panelGo, "SpeedTxt", "SPEED", 28, pal::kWhite, at::kCenter, {-150, -30}, {200, 40});
    auto* speed = ui::button(panelGo, "SpeedBtn", *bar, &PublicView::clickSpeed, pal::kSky, at::kCenter, {110, -30},
                             {180, 60}, "1.0x");
    // The label is the child text that ui::button made from the "1.0x" caption, so it has to be
    // looked up under the button.
    bar->m_speedTxt = speed->gameObject().getComponentInChildren<platform::Text>();
    // Builds one loudness row at height `y` and answers its slider. From the panel's centre the
    // parts span -270 to -110 (caption), -103 to -47 (minus), -30 to 160 (slider) and 177 to 233
    // (plus), so widening one means moving its neighbours.
    auto volumeRow = [&](const char* name, const char* caption, float y, void (PublicView::*down)(),
                         void (PublicView::*up)(), void (PublicView::*moved)()) {
        ui::text(panelGo, std::string(name) + "Txt", caption, 28, pal::kWhite, at::kCenter, {-190, y}, {160, 40});
        ui::button(panelGo, std::string(name) + "Down", *bar, down, pal::kSky, at::kCenter, {-75, y}, {56, 56}, "-");
        platform::Slider* s = ui::slider(panelGo, std::string(name) + "Slider", pal::kNight, pal::kSun, at::kCenter,
                                         {65, y}, {190, 24});
        // Dragging needs this extra component on the slider's object; it calls `moved` on the bar.
        s->gameObject().addComponent<platform::SliderDrag>()->setOnChanged(*bar, moved);
        ui::button(panelGo, std::string(name) + "Up", *bar, up, pal::kSky, at::kCenter, {205, y}, {56, 56}, "+");
        return s;
    };
    bar->m_musicSlider = volumeRow("Music", "MUSIC", -120, &PublicView::clickMusicDown, &PublicView::clickMusicUp,
                                   &PublicView::musicSliderMoved);
    bar->m_effectsSlider = volumeRow("Effects", "EFFECTS", -210, &PublicView::clickEffectsDown,
                                     &PublicView::clickEffectsUp, &PublicView::effectsSliderMoved);
    // Shares clickSysBtn with the settings button, so that one handler has to serve both for
    // opening the panel and for closing it.
    auto* close = ui::button(panelGo, "CloseBtn", *bar, &PublicView::clickSysBtn, pal::kWhite, at::kTopRight,
                             {-20, -20}, {64, 64});
    close->getComponent<platform::Image>()->setSprite(sprite("Texture/Ui/public/close"));
    // Hiding the group takes the dim layer and the panel away together, so no tap is held back
    // while the settings are closed.
    settings->setActive(false);
    bar->m_btnBg = settings;

    // Not-enough-coins tip.
    bar->m_coinTips = ui::image(*root, "CoinTips", pal::kWhite, at::kCenter, {0, 100}, {440, 72},
                                sprite("Texture/Ui/public/coin_tips"));
    // A message only: taps go through it to whatever lies beneath.
    bar->m_coinTips->setRaycastTarget(false);
    bar->m_coinTips->gameObject().setActive(false);

    // The coins that fly into the counter, above everything else on the bar.
    for (int i = 0; i < 8; ++i) {
        auto* coin = ui::image(*root, "MoveMoney" + std::to_string(i), pal::kWhite, at::kCenter, {}, {48, 48},
                               sprite("Texture/Ui/public/coin"));
        coin->setRaycastTarget(false);
        coin->gameObject().setActive(false);
        // Added in index order, so the entries follow the names MoveMoney0 to MoveMoney7. All
        // eight start hidden at the centre of the bar.
        bar->m_moveMoneyImg.push_back(&coin->transform());
    }
    return bar;
}

}  // namespace game::scenes
