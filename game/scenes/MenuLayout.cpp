#include "game/scenes/MenuLayout.h"

#include "game/career/CupView.h"
#include "game/career/LvView.h"
#include "game/career/MainMenuView.h"
#include "game/career/MatchCupView.h"
#include "game/career/MatchView.h"
#include "game/career/PublicView.h"
#include "game/career/SkipView.h"
#include "game/economy/DailyReward.h"
#include "game/economy/MissionView.h"
#include "game/economy/ShopView.h"
#include "game/economy/TurnView.h"
#include "game/match/MainGameView.h"
#include "game/resources/ResourcesLoad.h"
#include "game/scenes/CareerLayouts.h"
#include "game/scenes/CupLayouts.h"
#include "game/scenes/EconomyLayouts.h"
#include "game/scenes/ShopLayout.h"
#include "game/shell/UiBuild.h"
#include "game/widgets/MoveAnimation.h"
#include "game/widgets/Roata1Animation.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace game::scenes {

using platform::Color;
using platform::GameObject;
using platform::Vec2;
namespace pal = ui::palette;
namespace at = ui::anchor;

namespace {

const Color kDim{0, 0, 0, 0.62f};
const Color kGrass{0.30f, 0.80f, 0.42f, 1};

std::shared_ptr<platform::Sprite> sprite(const char* path) { return ResourcesLoad::Load<platform::Sprite>(path); }

void dimmer(GameObject& parent, const char* name) {
    auto* img = ui::image(parent, name, kDim, at::kCenter, {}, {0, 0});
    img->getComponent<platform::UiRect>()->stretch();
}

/// A side button: a round-cornered tile with its label, and an optional badge in its corner.
platform::Transform* sideButton(GameObject& parent, const char* name, MainMenuView& menu,
                                void (MainMenuView::*handler)(), Vec2 anchorAt, Vec2 pos, const char* label,
                                GameObject** badge = nullptr) {
    auto* b = ui::button(parent, name, menu, handler, pal::kWhite, anchorAt, pos, {150, 96});
    b->getComponent<platform::Image>()->setSprite(sprite("Texture/Ui/public/button_blue"));
    // Sized to fit the longest label ("MISSIONS") on the tile.
    ui::text(b->gameObject(), "Label", label, 30, pal::kWhite, at::kCenter, {0, 2}, {150, 96});
    // A glint turning at its corner: the button itself slides in, so the glint is its own element.
    auto* glint = ui::image(b->gameObject(), "Glint", pal::kWhite, at::kTopLeft, {8, -8}, {34, 34},
                            sprite("Texture/Ui/match/glint"));
    glint->setRaycastTarget(false);
    glint->gameObject().addComponent<Roata1Animation>()->m_duration = 6;
    if (badge) {
        auto* dot = ui::image(b->gameObject(), "Badge", pal::kCoral, at::kTopRight, {-6, -6}, {26, 26});
        dot->setRaycastTarget(false);
        dot->gameObject().setActive(false);
        *badge = &dot->gameObject();
    }
    return &b->transform();
}

/// The league panel: the trophy of the rank, the progress bar (a button opening the level card)
/// with its "step/max" text.
GameObject* leaguePanel(GameObject& parent, MainMenuView& menu) {
    auto* panel = ui::image(parent, "LeaguePanel", pal::kPanel, at::kTop, {0, -188}, {420, 180},
                            sprite("Texture/Ui/public/panel"));
    menu.m_upgradeCupView = ui::image(panel->gameObject(), "RankTrophy", pal::kWhite, at::kLeft, {82, 8}, {120, 120});
    menu.m_rankTxt = rankPlate(*menu.m_upgradeCupView, 120);
    ui::text(panel->gameObject(), "LeagueTitle", "LEAGUE", 30, pal::kSun, at::kTop, {60, -34}, {240, 40});
    auto* bar = ui::button(panel->gameObject(), "LeagueBar", menu, &MainMenuView::clickLeague, pal::kNight, at::kCenter,
                           {60, -10}, {240, 34});
    menu.m_leagurSlider = ui::slider(bar->gameObject(), "LeagueSlider", pal::kNight, pal::kSun, at::kCenter, {},
                                     {232, 26});
    menu.m_leagurSlider->getComponent<platform::Image>()->setRaycastTarget(false);
    menu.m_leagurSlider->transform().child(0)->gameObject().getComponent<platform::Image>()->setRaycastTarget(false);
    menu.m_leagueSliderTxt = ui::text(panel->gameObject(), "LeagueSliderTxt", "0/2", 28, pal::kWhite, at::kCenter,
                                      {60, -54}, {240, 40});
    return &panel->gameObject();
}

/// The rank-up banner: shown after the win that completes a rank, until its button is pressed.
GameObject* upgradeBanner(GameObject& parent, MainMenuView& menu) {
    GameObject* root = ui::fill(parent, "UpgradeView");
    dimmer(*root, "Dim");
    auto* card = ui::image(*root, "Card", pal::kWhite, at::kCenter, {0, 30}, {560, 400},
                           sprite("Texture/Ui/public/panel"));
    ui::text(card->gameObject(), "Title", "RANK UP!", 64, pal::kSun, at::kTop, {0, -70}, {520, 90});
    ui::text(card->gameObject(), "Line", "A new league awaits", 30, pal::kWhite, at::kCenter, {0, 10}, {520, 50});
    // White over its own picture: the fade-in sets the button's colour to white.
    auto* btn = ui::button(card->gameObject(), "UpgradeBtn", menu, &MainMenuView::clickUpGrade, pal::kWhite,
                           at::kBottom, {0, 70}, {260, 76}, "CONTINUE");
    menu.m_upgradeBtn = btn->getComponent<platform::Image>();
    menu.m_upgradeBtn->setSprite(sprite("Texture/Ui/public/button_green"));
    root->setActive(false);
    return root;
}

/// The rating prompt: a card popping in with "rate" and "later".
SkipView* ratingPrompt(GameObject& parent) {
    GameObject* root = ui::fill(parent, "SkipView");
    root->getComponent<platform::UiRect>()->setView("SkipView");
    auto* view = root->addComponent<SkipView>();
    dimmer(*root, "Dim");
    auto* card = ui::image(*root, "Card", pal::kWhite, at::kCenter, {0, 0}, {560, 340},
                           sprite("Texture/Ui/public/panel"));
    ui::text(card->gameObject(), "Title", "ENJOYING THE GAME?", 40, pal::kSun, at::kTop, {0, -60}, {520, 60});
    ui::text(card->gameObject(), "Line", "Rate us with five stars!", 28, pal::kWhite, at::kCenter, {0, 10}, {520, 44});
    ui::button(card->gameObject(), "RateBtn", *view, &SkipView::clickSkip, kGrass, at::kBottom, {-120, 60}, {210, 70},
               "RATE");
    ui::button(card->gameObject(), "LaterBtn", *view, &SkipView::clickClose, pal::kCoral, at::kBottom, {120, 60},
               {210, 70}, "LATER");
    view->m_obj = &card->transform();
    root->setActive(false);
    return view;
}

/// The forced-update popup: over everything the menu shows, taking every press, with one button
/// to the store page and no way to close it.
GameObject* forceUpdatePopup(GameObject& parent, MainMenuView& menu) {
    GameObject* root = ui::fill(parent, "ForceUpdatePopup");
    root->getComponent<platform::UiRect>()->setView("ForceUpdatePopup");
    dimmer(*root, "Dim");
    auto* card = ui::image(*root, "Card", pal::kWhite, at::kCenter, {0, 0}, {600, 360},
                           sprite("Texture/Ui/public/panel"));
    ui::text(card->gameObject(), "Title", "NEW VERSION", 52, pal::kSun, at::kTop, {0, -64}, {560, 70});
    ui::text(card->gameObject(), "Line", "Update Spike Rally to keep playing.", 28, pal::kWhite, at::kCenter, {0, 10},
             {560, 44});
    auto* btn = ui::button(card->gameObject(), "UpdateBtn", menu, &MainMenuView::clickUpdate, pal::kWhite, at::kBottom,
                           {0, 64}, {260, 76}, "UPDATE");
    btn->getComponent<platform::Image>()->setSprite(sprite("Texture/Ui/public/button_green"));
    root->setActive(false);
    return root;
}

}  // namespace

MainMenuView* buildMenu(MainGameView& match) {
    // The menu is one element filling its canvas: hiding the menu hides all of it.
    GameObject* canvas = ui::fill(*ui::canvas("MenuCanvas", kMenuCanvasOrder), "MainMenu");
    canvas->getComponent<platform::UiRect>()->setView("MainMenuView");
    auto* menu = canvas->addComponent<MainMenuView>();
    menu->m_MainGameView = &match;

    // The title and the league panel pop in first, the start button just after.
    GameObject* centre = ui::fill(*canvas, "ScaleView1");
    ui::text(*centre, "Title", "SPIKE RALLY", 56, pal::kSun, at::kTop, {0, -48}, {700, 70});
    leaguePanel(*centre, *menu);
    menu->m_ScaleView1 = &centre->transform();
    // PLAY sits under the league panel, in the middle of the frame: above the characters at every
    // pose the menu's camera takes (they stand in the lower half), clear of the ball at its serve
    // point, and where Space and Enter tap.
    GameObject* start = ui::fill(*canvas, "ScaleView2");
    auto* play = ui::button(*start, "StartBtn", *menu, &MainMenuView::clickStartGame, pal::kWhite, at::kCenter, {0, 0},
                            {280, 100}, "PLAY");
    play->getComponent<platform::Image>()->setSprite(sprite("Texture/Ui/public/button_green"));
    menu->m_ScaleView2 = &start->transform();

    // Side buttons: cups and wheel on the left, shop and missions on the right.
    menu->m_LeftBtn1 = sideButton(*canvas, "CupBtn", *menu, &MainMenuView::clickMatch, at::kLeft, {110, 60}, "CUPS");
    menu->m_LeftBtn2 = sideButton(*canvas, "WheelBtn", *menu, &MainMenuView::clickTurn, at::kLeft, {110, -60}, "WHEEL");
    menu->m_RightBtn1 = sideButton(*canvas, "ShopBtn", *menu, &MainMenuView::clickShop, at::kRight, {-110, 60}, "SHOP",
                                   &menu->m_shopFlog);
    menu->m_RightBtn2 = sideButton(*canvas, "MissionBtn", *menu, &MainMenuView::clickMission, at::kRight, {-110, -60},
                                   "MISSIONS", &menu->m_missionFlog);

    // The cups' button carries a trophy bobbing over it.
    auto* cupIcon = ui::image(menu->m_LeftBtn1->gameObject(), "Trophy", pal::kWhite, at::kTop, {0, 6}, {48, 48},
                              sprite("Texture/Ui/match/cup_trophy"));
    cupIcon->setRaycastTarget(false);
    auto* bob = cupIcon->gameObject().addComponent<MoveAnimation_3>();
    bob->m_endPos = 14;
    bob->m_Ease = platform::Ease::InOutSine;

    menu->m_upgradeView = upgradeBanner(*canvas, *menu);
    menu->m_skipView = ratingPrompt(*canvas);

    // The career canvas: the top bar over everything the menu opens, and the two views of the ladder.
    GameObject* career = ui::canvas("CareerCanvas", kCareerCanvasOrder);
    menu->m_PublicView = buildTopBar(*career);
    menu->m_LvView = buildLvView(*career);
    menu->m_CupView = buildCupView(*career);
    // Last, so it covers the top bar and the ladder's views too.
    menu->m_forceUpdatePopup = forceUpdatePopup(*career, *menu);

    // The cups: the entry view and the cup screen, under the top bar.
    GameObject* cups = ui::canvas("CupCanvas", kCupCanvasOrder);
    MatchCupView* cupScreen = buildMatchCupView(*cups);
    menu->m_MatchView = buildMatchView(*cups, *cupScreen);

    menu->m_ShopView = buildShopCanvas(*menu);

    // The missions and the wheel the side buttons open, and the daily-reward popup inside the menu.
    GameObject* economy = ui::canvas("EconomyCanvas", kEconomyCanvasOrder);
    menu->m_MissionView = buildMissionView(*economy, *menu);
    menu->m_TurnView = buildTurnView(*economy, *menu);
    // The account's version check opens it (offline play too).
    menu->m_dailyRewardPopup = &buildDailyRewardPopup(*canvas)->gameObject();

    // A button whose screen is not part of the game yet stays hidden.
    const std::pair<platform::Transform*, platform::Component*> later[] = {
        {menu->m_LeftBtn1, menu->m_MatchView},
        {menu->m_LeftBtn2, menu->m_TurnView},
        {menu->m_RightBtn1, menu->m_ShopView},
        {menu->m_RightBtn2, menu->m_MissionView},
    };
    for (auto [btn, screen] : later)
        if (!screen) btn->gameObject().setActive(false);

    // The audience's animators are gathered at start from the match's audience root.
    menu->m_audiRoot = match.m_obBg;
    return menu;
}

}  // namespace game::scenes
