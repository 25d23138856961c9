/*
 * Builds the win, fail and pause screens and the reward dialog in code and hands their parts to
 * the view components. Each screen gets a root that fills its parent, the view component on that
 * root, and child elements whose pointers go into the view's fields; the root is switched off
 * last, so the screen stays hidden until something activates it. buildResultCanvas makes the
 * canvas and passes it to buildResultScreens, which builds the screens and wires three of them
 * into the match. Later siblings draw over earlier ones, so the order of creation is part of the
 * layout.
 */
#include "game/scenes/ResultScreens.h"

#include "game/economy/FailView.h"
#include "game/economy/RewardDialogView.h"
#include "game/economy/TipsView.h"
#include "game/economy/WinView.h"
#include "game/match/MainGameView.h"
#include "game/match/PauseView.h"
#include "game/resources/ResourcesLoad.h"
#include "game/shell/UiBuild.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace game::scenes {

using platform::Color;
using platform::GameObject;
using platform::Vec2;
namespace pal = ui::palette;
namespace at = ui::anchor;

namespace {

std::shared_ptr<platform::Sprite> sprite(const char* path) { return ResourcesLoad::Load<platform::Sprite>(path); }

const Color kDim{0, 0, 0, 0.62f};
const Color kGrass{0.30f, 0.80f, 0.42f, 1};

/// A full-screen dark layer that also keeps presses off what lies below.
void dimmer(GameObject& parent, const char* name, Color color = kDim) {
    // The zero size is only a placeholder, since stretch() fits the layer to its parent. It stays
    // a raycast target, unlike the decorative images, because that is what stops the presses.
    auto* img = ui::image(parent, name, color, at::kCenter, {}, {0, 0});
    img->getComponent<platform::UiRect>()->stretch();
}

/// A panel with the shared panel picture.
GameObject* panel(GameObject& parent, const char* name, Vec2 pos, Vec2 size) {
    auto* img = ui::image(parent, name, pal::kWhite, at::kCenter, pos, size, sprite("Texture/Ui/public/panel"));
    return &img->gameObject();
}

/// A coin icon and the amount beside it.
platform::Text* coinLine(GameObject& parent, Vec2 pos, float fontSize) {
    // Both offsets are taken from pos, so the pair moves as one: for pos {0, 80} the icon is
    // centred at x -90 and the amount at x 40, both at height 80.
    ui::image(parent, "CoinIcon", pal::kWhite, at::kCenter, {pos.x - 90, pos.y}, {64, 64},
              sprite("Texture/Ui/public/coin"));
    return ui::text(parent, "CoinTxt", "+0", fontSize, pal::kSun, at::kCenter, {pos.x + 40, pos.y}, {200, 70});
}

/// A button with the advert badge in its left corner.
template <class T>
platform::Button* adButton(GameObject& parent, const char* name, T& target, void (T::*handler)(), Vec2 pos, Vec2 size,
                           const char* label) {
    auto* b = ui::button(parent, name, target, handler, pal::kSun, at::kCenter, pos, size, label);
    // The badge takes up 6 to 50 units from the button's left edge (centre 28, width 44). The
    // labels passed in start with two spaces, which shift the centred words away from it.
    ui::image(b->gameObject(), "Video", pal::kWhite, at::kLeft, {28, 0}, {44, 44}, sprite("Texture/Ui/result/video"));
    return b;
}

WinView* buildWin(GameObject& parent, TipsView*& tipsOut) {
    // The glow sits under the screen and is shown and hidden with it.
    auto* glow = ui::image(parent, "WinEffect", pal::kWhite, at::kCenter, {0, 120}, {760, 760},
                           sprite("Texture/Ui/result/rays"));
    glow->setRaycastTarget(false);
    // The glow is a sibling of the screen's root, not a child, so switching the root off does not
    // reach it. It needs its own switch here, and m_effBg lets the view control it.
    glow->gameObject().setActive(false);

    GameObject* root = ui::fill(parent, "WinView");
    auto* win = root->addComponent<WinView>();
    win->m_effBg = &glow->gameObject();
    dimmer(*root, "Dim", {0, 0, 0, 0.45f});

    auto* title = ui::text(*root, "Title", "VICTORY!", 84, pal::kSun, at::kCenter, {0, 230}, {700, 110});
    win->m_ScaleView1 = &title->transform();

    GameObject* prize = panel(*root, "Prize", {0, 70}, {460, 150});
    win->m_coinTxt = coinLine(*prize, {0, 0}, 60);
    win->m_ScaleView2 = &prize->transform();

    auto* collect = ui::button(*root, "GetBtn", *win, &WinView::getBtn, kGrass, at::kCenter, {-150, -90}, {260, 80},
                               "COLLECT");
    win->m_ScaleView3 = &collect->transform();
    auto* triple = adButton(*root, "AdBtn", *win, &WinView::adBtn, {150, -90}, {260, 80}, "  x3 COINS");
    win->m_ScaleView4 = &triple->transform();

    // The button is made without a label of its own, because a centred one would run into the
    // ball. On the 300 wide tile the ball covers 18 to 102 from the left and the text box starts
    // at 125.
    auto* skin = ui::button(*root, "SkinBtn", *win, &WinView::clickSkin, pal::kSky, at::kCenter, {0, -230}, {300, 110});
    win->m_SkinImg = ui::image(skin->gameObject(), "Ball", pal::kWhite, at::kLeft, {60, 0}, {84, 84},
                               sprite("Texture/Ui/match/ball"));
    ui::text(skin->gameObject(), "Label", "FREE BALL", 30, pal::kWhite, at::kRight, {-90, 0}, {170, 50});
    ui::image(skin->gameObject(), "Video", pal::kWhite, at::kTopRight, {-8, -8}, {40, 40},
              sprite("Texture/Ui/result/video"));
    win->m_SkinBtn = &skin->gameObject();
    win->m_ScaleView5 = &skin->transform();

    // The prize popup is a child of the win root, so it can only be seen while the win screen is
    // active, and being created last it covers the buttons. The caller gets the same pointer
    // through tipsOut.
    tipsOut = buildTips(*root, "WinTips");
    win->m_TipsView = tipsOut;
    root->setActive(false);
    return win;
}

FailView* buildFail(GameObject& parent) {
    GameObject* root = ui::fill(parent, "FailView");
    auto* fail = root->addComponent<FailView>();
    // Two layers add up here: a red tint of 0.55 and a dark one of 0.35 over it. With plain alpha
    // blending about 29% of the court still shows through (0.45 x 0.65); the default dim of 0.62
    // would leave about 17%.
    auto* backdrop = ui::image(*root, "Backdrop", {0.20f, 0.02f, 0.06f, 0.55f}, at::kCenter, {}, {0, 0});
    backdrop->getComponent<platform::UiRect>()->stretch();
    fail->m_imgBg = &backdrop->gameObject();
    dimmer(*root, "Dim", {0, 0, 0, 0.35f});

    GameObject* box = panel(*root, "Box", {0, 10}, {640, 520});
    fail->m_view = &box->transform();

    // Second chance: a ring runs out over ten seconds.
    GameObject* chance = ui::fill(*box, "SecondChance");
    ui::text(*chance, "Title", "CONTINUE?", 54, pal::kWhite, at::kTop, {0, -60}, {560, 70});
    ui::image(*chance, "RingBack", {1, 1, 1, 0.15f}, at::kCenter, {0, 30}, {190, 190},
              sprite("Texture/Ui/result/ring"));
    // The ring has the same picture, place and size as the faint RingBack beneath, so the part the
    // radial fill no longer covers still shows as a pale track.
    auto* ring = ui::image(*chance, "Ring", pal::kWhite, at::kCenter, {0, 30}, {190, 190},
                           sprite("Texture/Ui/result/ring"));
    ring->setFillMethod(platform::FillMethod::Radial);
    ring->setRaycastTarget(false);
    fail->m_efBg = ring;
    ui::text(*chance, "Hint", "RETRY", 36, pal::kSun, at::kCenter, {0, 30}, {160, 60});
    adButton(*chance, "SaveBtn", *fail, &FailView::clickSave, {0, -130}, {320, 84}, "  CONTINUE");
    ui::button(*chance, "NoBtn", *fail, &FailView::clickNo, {1, 1, 1, 0.25f}, at::kCenter, {0, -220}, {220, 56},
               "NO THANKS");
    // The two halves of the box are separate full-size groups, so each can be switched as a whole.
    // As built, this one is active and the result group is not.
    fail->m_bg = chance;

    // Result panel.
    GameObject* result = ui::fill(*box, "Result");
    ui::text(*result, "Title", "DEFEAT", 64, pal::kCoral, at::kTop, {0, -60}, {560, 80});
    fail->m_coinTxt = coinLine(*result, {0, 80}, 58);
    ui::button(*result, "GetBtn", *fail, &FailView::getBtn, kGrass, at::kCenter, {-150, -50}, {250, 80}, "COLLECT");
    adButton(*result, "AdBtn", *fail, &FailView::adBtn, {150, -50}, {250, 80}, "  x3 COINS");
    // Only a hint that new balls are still to be won: the loss screen has nothing to give for it.
    auto* hint = ui::image(*result, "SkinHint", pal::kWhite, at::kCenter, {-110, -170}, {64, 64},
                           sprite("Texture/Ui/match/ball"));
    hint->setRaycastTarget(false);
    ui::text(hint->gameObject(), "Label", "NEW BALLS TO WIN", 24, pal::kWhite, at::kRight, {140, 0}, {240, 40});
    // Here m_SkinBtn is a plain image with no handler. The label is its child, so hiding the image
    // hides the words too.
    fail->m_SkinBtn = &hint->gameObject();
    result->setActive(false);
    fail->m_bg2 = result;

    root->setActive(false);
    return fail;
}

PauseView* buildPause(GameObject& parent) {
    GameObject* root = ui::fill(parent, "PauseView");
    auto* pause = root->addComponent<PauseView>();
    dimmer(*root, "Dim");
    GameObject* box = panel(*root, "Box", {0, 0}, {520, 560});
    pause->m_ScaleView1 = &box->transform();
    ui::text(*box, "Title", "PAUSED", 56, pal::kWhite, at::kTop, {0, -60}, {460, 70});
    auto* resume = ui::button(*box, "ResumeBtn", *pause, &PauseView::clickClose, kGrass, at::kCenter, {0, 80},
                              {300, 80}, "RESUME");
    pause->m_ScaleView2 = &resume->transform();
    auto* restart = ui::button(*box, "RestartBtn", *pause, &PauseView::clickRestart, pal::kSky, at::kCenter, {0, -20},
                               {300, 80}, "RESTART");
    // Restart and give up share the spot {0, -20}, so no more than one of them may be active at a
    // time. Their objects are kept for switching, the transforms separately; resume keeps only its
    // transform because it belongs to both sets of buttons.
    pause->m_resBtn = &restart->gameObject();
    pause->m_ScaleView3 = &restart->transform();
    auto* quit = ui::button(*box, "QuitBtn", *pause, &PauseView::clickQuite, pal::kCoral, at::kCenter, {0, -120},
                            {300, 80}, "QUIT");
    pause->m_quiteBtn = &quit->gameObject();
    pause->m_ScaleView4 = &quit->transform();
    // Give up takes the restart's place: a cup match shows only resume and give up.
    auto* giveUp = ui::button(*box, "GiveUpBtn", *pause, &PauseView::clickGiveUp, pal::kCoral, at::kCenter, {0, -20},
                              {300, 80}, "GIVE UP");
    pause->m_giveupBtn = &giveUp->gameObject();
    pause->m_ScaleView5 = &giveUp->transform();
    root->setActive(false);
    return pause;
}

RewardDialogView* buildRewardDialog(GameObject& parent) {
    GameObject* root = ui::fill(parent, "RewardDialogView");
    auto* dialog = root->addComponent<RewardDialogView>();
    dimmer(*root, "Dim");
    GameObject* box = panel(*root, "Box", {0, 0}, {560, 300});
    // The text starts empty and the dialog has no button, so both filling it and closing it are
    // left to code outside this function.
    dialog->m_Content = ui::text(*box, "Content", "", 36, pal::kWhite, at::kCenter, {0, 0}, {500, 240});
    root->setActive(false);
    return dialog;
}

}  // namespace

TipsView* buildTips(GameObject& parent, const char* name) {
    GameObject* root = ui::fill(parent, name);
    // The view name is fixed, whatever object name the caller passes.
    root->getComponent<platform::UiRect>()->setView("TipsView");
    auto* tips = root->addComponent<TipsView>();
    dimmer(*root, "Dim");

    // Ball prize.
    GameObject* ballPanel = panel(*root, "BallPanel", {0, 20}, {520, 420});
    ui::text(*ballPanel, "Title", "NEW BALL!", 44, pal::kWhite, at::kTop, {0, -50}, {480, 60});
    tips->m_playerImg = ui::image(*ballPanel, "Ball", pal::kWhite, at::kCenter, {0, 20}, {170, 170},
                                  sprite("Texture/Ui/match/ball"));
    ui::button(*ballPanel, "TakeBtn", *tips, &TipsView::clickGetPlayer, kGrass, at::kBottom, {0, 60}, {260, 72},
               "TAKE");
    // Both prize panels are centred at {0, 20} and only the root is switched off here, so choosing
    // which one shows is left to TipsView.
    tips->m_tipsBg1 = ballPanel;

    // Coin prize.
    GameObject* coinPanel = panel(*root, "CoinPanel", {0, 20}, {560, 420});
    ui::text(*coinPanel, "Title", "REWARD", 44, pal::kWhite, at::kTop, {0, -50}, {480, 60});
    tips->m_moneyTxt = coinLine(*coinPanel, {0, 40}, 56);
    ui::button(*coinPanel, "GetBtn", *tips, &TipsView::clickGetMoney, kGrass, at::kBottom, {-130, 70}, {230, 72},
               "COLLECT");
    // adButton anchors to the centre while COLLECT is anchored to the bottom. The panel is 420
    // high, so its bottom edge is at -210, and 70 above that is -140: the two buttons line up.
    // Changing the panel's height means changing this number too.
    adButton(*coinPanel, "AdGetBtn", *tips, &TipsView::clickAdGetMoney, {130, -140}, {230, 72}, "  x3");
    tips->m_tipsBg2 = coinPanel;

    // A child of the root rather than of a panel, so one button serves both prizes and stays when
    // either panel is hidden. It is created after them to lie over their top right corners.
    ui::button(*root, "BackBtn", *tips, &TipsView::clickBack, pal::kCoral, at::kCenter, {250, 215}, {56, 56}, "X");
    root->setActive(false);
    return tips;
}

ResultScreens buildResultScreens(GameObject& canvasParent, MainGameView& match) {
    platform::BuildScope scope;
    ResultScreens s;
    // buildWin fills winTips through its reference parameter. The tips and the reward dialog are
    // not stored in the match, so a caller that needs them takes them from the returned struct.
    s.win = buildWin(canvasParent, s.winTips);
    s.fail = buildFail(canvasParent);
    s.pause = buildPause(canvasParent);
    s.rewardDialog = buildRewardDialog(canvasParent);
    match.m_winView = s.win;
    match.m_failView = s.fail;
    match.m_PauseView = s.pause;
    return s;
}

ResultScreens buildResultCanvas(MainGameView& match) {
    // This scope also covers the creation of the canvas; buildResultScreens opens its own, so it
    // can be called directly with another parent.
    platform::BuildScope scope;
    GameObject* root = ui::canvas("ResultCanvas", kResultCanvasOrder);
    return buildResultScreens(*root, match);
}

}  // namespace game::scenes
