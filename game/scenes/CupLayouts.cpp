// The cup entry and the cup screen. The entry's six cards wear the colours and the landmark of
// their cup's hall (the garden, the ice rink, the desert, the night sky, the volcano, the palace);
// trophies breathe, light rays turn behind them, and the banners do the same.
#include <cmath>
#include <string>

#include "game/career/MatchCupView.h"
#include "game/career/MatchView.h"
#include "game/prefabs/ModelKit.h"
#include "game/resources/ResourcesLoad.h"
#include "game/scenes/CupLayouts.h"
#include "game/shell/UiBuild.h"
#include "game/widgets/MoveAnimation.h"
#include "game/widgets/Roata1Animation.h"
#include "game/widgets/ScaleAnimation.h"
#include "game/widgets/ScrollViewListener3.h"
#include "game/widgets/TextSpacing.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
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

std::shared_ptr<platform::Sprite> sprite(const std::string& path) {
    return ResourcesLoad::Load<platform::Sprite>(path);
}

const Color kGrass{0.30f, 0.80f, 0.42f, 1};
const Color kDim{0, 0, 0, 0.62f};

/// Each cup's card: its name and the hall colours its title wears.
struct CupLook {
    const char* name;
    const char* accent;
};
constexpr CupLook kCups[6] = {
    {"GARDEN CUP", "lime"},  {"ICE CUP", "ice"},       {"DESERT CUP", "orange"},
    {"NIGHT CUP", "violet"}, {"VOLCANO CUP", "flame"}, {"PALACE CUP", "gold"},
};

/// A title spread out a little, the way the game's headings read.
platform::Text* heading(GameObject& parent, const std::string& name, const std::string& content, float size,
                        Color colour, Vec2 anchorAt, Vec2 pos, Vec2 box, float spacing) {
    auto* t = ui::text(parent, name, content, size, colour, anchorAt, pos, box);
    t->gameObject().addComponent<TextSpacing>()->_textSpacing = spacing;
    return t;
}

/// Light rays turning slowly behind something that shines.
void rays(GameObject& parent, Vec2 pos, float size, float secondsPerTurn, Color tint) {
    auto* img = ui::image(parent, "Rays", tint, at::kCenter, pos, {size, size}, sprite("Texture/Ui/match/rays"));
    img->setRaycastTarget(false);
    auto* turn = img->gameObject().addComponent<Roata1Animation>();
    turn->m_duration = secondsPerTurn;
}

/// A trophy that breathes.
void trophy(GameObject& parent, Vec2 pos, float size) {
    auto* img = ui::image(parent, "Trophy", pal::kWhite, at::kCenter, pos, {size, size},
                          sprite("Texture/Ui/match/cup_trophy"));
    img->setRaycastTarget(false);
    img->gameObject().addComponent<ScaleAnimation>();
}

/// One cup card: the hall's picture, the cup's name, its trophy and the prize for winning it.
GameObject* cupCard(GameObject& row, int cup, float x) {
    auto* card = ui::image(row, "MatchBg" + std::to_string(cup + 1), pal::kWhite, at::kCenter, {x, 0}, {520, 400},
                           sprite("Texture/Ui/match/cup" + std::to_string(cup + 1)));
    GameObject& c = card->gameObject();
    const Color accent = game::prefabs::paletteColor(kCups[cup].accent);
    auto* ribbon = ui::image(c, "Ribbon", Color{0, 0, 0, 0.45f}, at::kTop, {0, -44}, {520, 64});
    ribbon->setRaycastTarget(false);
    heading(c, "Name", kCups[cup].name, 40, accent, at::kTop, {0, -44}, {500, 56}, 2);
    ui::text(c, "Number", "CUP " + std::to_string(cup + 1), 22, pal::kWhite, at::kTop, {0, -96}, {300, 30});
    rays(c, {0, 10}, 240, 10, Color{accent.r, accent.g, accent.b, 0.55f});
    trophy(c, {0, 14}, 140);
    auto* prize = ui::image(c, "Prize", Color{0, 0, 0, 0.5f}, at::kBottom, {0, 40}, {300, 54});
    prize->setRaycastTarget(false);
    GameObject& p = prize->gameObject();
    ui::text(p, "Win", "WIN", 26, pal::kWhite, at::kLeft, {52, 0}, {90, 40});
    ui::image(p, "Coin", pal::kWhite, at::kCenter, {-10, 0}, {40, 40}, sprite("Texture/Ui/public/coin"))
        ->setRaycastTarget(false);
    ui::text(p, "Amount", std::to_string(3 * MatchView::m_costs[static_cast<std::size_t>(cup)]), 30, pal::kSun,
             at::kRight, {-64, 0}, {120, 40}, platform::TextAlign::MiddleLeft);
    // The card passes drags to the list; it is not a button.
    card->setRaycastTarget(true);
    return &c;
}

/// A banner over a dimmed screen: the dim takes every tap, so nothing under it can be pressed
/// while the cup's end is on its way.
GameObject* banner(GameObject& parent, const char* name, const char* title, const char* line, Color colour,
                   bool withTrophy) {
    GameObject* root = ui::fill(parent, name);
    ui::image(*root, "Dim", kDim, at::kCenter, {}, {0, 0})->getComponent<platform::UiRect>()->stretch();
    rays(*root, {0, 40}, 560, 12, Color{colour.r, colour.g, colour.b, 0.35f});
    if (withTrophy) trophy(*root, {0, 60}, 180);
    GameObject* words = ui::node(*root, "Words", at::kCenter, {0, -110}, {900, 200});
    heading(*words, "Title", title, 84, colour, at::kCenter, {0, 30}, {900, 110}, 4);
    ui::text(*words, "Line", line, 32, pal::kWhite, at::kCenter, {0, -50}, {900, 50});
    words->addComponent<ScaleAnimation>();
    root->setActive(false);
    return root;
}

}  // namespace

// ---- the cup entry ------------------------------------------------------------------------------

MatchView* buildMatchView(GameObject& canvas, MatchCupView& cups) {
    GameObject* root = ui::fill(canvas, "MatchView");
    root->getComponent<platform::UiRect>()->setView("MatchView");
    auto* view = root->addComponent<MatchView>();
    view->m_MatchCupView = &cups;
    cups.m_MatchView = view;

    // No backdrop of its own: the court rests under the screen (CourtCover) and the frame's clear
    // is the backdrop. A transparent element still takes the taps the court would have had.
    ui::image(*root, "Cover", Color{0, 0, 0, 0}, at::kCenter, {}, {0, 0})->getComponent<platform::UiRect>()->stretch();
    heading(*root, "Title", "CUPS", 56, pal::kSun, at::kTop, {0, -58}, {600, 70}, 6);
    auto* back = ui::button(*root, "BackBtn", *view, &MatchView::clickBack, pal::kWhite, at::kTopLeft, {70, -60},
                            {88, 88});
    back->getComponent<platform::Image>()->setSprite(sprite("Texture/Ui/public/back"));

    // The paged list: a window across the screen takes the drags; the row holds the six cards
    // 594 pixels apart, so the neighbours show at the edges.
    auto* window = ui::image(*root, "Scroll", Color{1, 1, 1, 0}, at::kCenter, {0, 30}, {1280, 430});
    GameObject* row = ui::node(window->gameObject(), "Content", at::kCenter, {}, {0, 0});
    for (int cup = 0; cup < 6; ++cup)
        view->m_matchBg[static_cast<std::size_t>(cup)] = cupCard(*row, cup, static_cast<float>(594 * cup - 1485));
    auto* list = window->gameObject().addComponent<ScrollViewListener3>();
    list->content = row->getComponent<platform::UiRect>();
    list->SingleItemWidth = 594;
    view->m_scrol = list;

    auto* prev = ui::button(*root, "PrevBtn", *view, &MatchView::clickPrev, pal::kWhite, at::kCenter, {-330, 30},
                            {72, 72});
    prev->getComponent<platform::Image>()->setSprite(sprite("Texture/Ui/match/arrow_left"));
    auto* next = ui::button(*root, "NextBtn", *view, &MatchView::clickNext, pal::kWhite, at::kCenter, {330, 30},
                            {72, 72});
    next->getComponent<platform::Image>()->setSprite(sprite("Texture/Ui/match/arrow_right"));

    // The page's button: buy (its picture says whether the ticket can be paid), play, or advert.
    auto* buy = ui::button(*root, "BuyBtn", *view, &MatchView::clickMatch, pal::kWhite, at::kBottom, {0, 120},
                           {320, 100});
    view->m_buyBtn = buy->getComponent<platform::Image>();
    view->m_buyBtn->setSprite(sprite(MatchView::kPayable));
    view->m_costTxt = ui::text(buy->gameObject(), "CostTxt", "300", 44, pal::kWhite, at::kCenter, {34, 2}, {200, 60});
    auto* play = ui::button(*root, "PlayBtn", *view, &MatchView::clickPlayMatch, pal::kWhite, at::kBottom, {0, 120},
                            {320, 100}, "CONTINUE");
    play->getComponent<platform::Image>()->setSprite(sprite("Texture/Ui/public/button_green"));
    view->m_playBtn = &play->gameObject();
    auto* ad = ui::button(*root, "AdBtn", *view, &MatchView::clickAdMatch, pal::kWhite, at::kBottom, {0, 120},
                          {320, 100});
    ad->getComponent<platform::Image>()->setSprite(sprite("Texture/Ui/match/ad_free"));
    ui::text(ad->gameObject(), "Label", "FREE ENTRY", 30, pal::kWhite, at::kCenter, {40, 2}, {220, 60});
    view->m_adBtn = &ad->gameObject();
    for (GameObject* b : {&buy->gameObject(), view->m_playBtn, view->m_adBtn}) b->setActive(false);
    // Reward coins start from the button.
    view->m_moneyImg = &ui::node(*root, "MoneyImg", at::kBottom, {0, 150}, {10, 10})->transform();

    root->setActive(false);
    return view;
}

// ---- the cup screen -----------------------------------------------------------------------------

namespace {

/// One group table: its heading and four rows (name, points, the player's highlight).
void groupTable(GameObject& page, MatchCupView& view, int g, Vec2 pos) {
    auto* table = ui::image(page, "Group" + std::to_string(g + 1), pal::kPanel, at::kCenter, pos, {540, 190},
                            sprite("Texture/Ui/public/panel"));
    GameObject& t = table->gameObject();
    const std::string letter(1, static_cast<char>('A' + g));
    heading(t, "Title", "GROUP " + letter, 26, pal::kSun, at::kTop, {0, -24}, {400, 34}, 2);
    const auto gi = static_cast<std::size_t>(g);
    for (int n = 0; n < 4; ++n) {
        const float y = 36 - 32.0f * static_cast<float>(n);
        const auto ni = static_cast<std::size_t>(n);
        auto* mark = ui::image(t, "Bg" + std::to_string(n + 1), Color{1.0f, 0.74f, 0.18f, 0.38f}, at::kCenter, {0, y},
                               {500, 30});
        mark->setRaycastTarget(false);
        mark->gameObject().setActive(false);
        view.m_teamBg[gi][ni] = &mark->gameObject();
        ui::text(t, "Place" + std::to_string(n + 1), std::to_string(n + 1), 20, Color{1, 1, 1, 0.6f}, at::kCenter,
                 {-228, y}, {30, 30});
        view.m_teamName[gi][ni] = ui::text(t, "Name" + std::to_string(n + 1), "", 22, pal::kWhite, at::kCenter,
                                           {-40, y}, {330, 30}, platform::TextAlign::MiddleLeft);
        view.m_teamSrc[gi][ni] = ui::text(t, "Src" + std::to_string(n + 1), "0", 22, pal::kSun, at::kCenter, {210, y},
                                          {60, 30}, platform::TextAlign::MiddleRight);
    }
}

/// One slot of the tree: a plate, the team's name, the player's highlight.
void treeSlot(GameObject& page, const std::string& name, Vec2 pos, float width, platform::Text*& text,
              GameObject*& mark) {
    auto* plate = ui::image(page, name, Color{0.20f, 0.26f, 0.48f, 0.96f}, at::kCenter, pos, {width, 44});
    plate->setRaycastTarget(false);
    auto* lit = ui::image(plate->gameObject(), "Bg", Color{1.0f, 0.74f, 0.18f, 0.55f}, at::kCenter, {}, {width, 44});
    lit->setRaycastTarget(false);
    lit->gameObject().setActive(false);
    mark = &lit->gameObject();
    text = ui::text(plate->gameObject(), "Name", "", 18, pal::kWhite, at::kCenter, {}, {width - 8, 40});
}

/// A thin line of the tree between two points on a horizontal or vertical run.
void treeLine(GameObject& page, Vec2 from, Vec2 to) {
    const Vec2 mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
    const Vec2 size{std::abs(to.x - from.x) + 4, std::abs(to.y - from.y) + 4};
    ui::image(page, "Line", Color{1, 1, 1, 0.35f}, at::kCenter, mid, size)->setRaycastTarget(false);
}

/// The "VS" between a pair, the layout's own score label.
platform::Text* vsLabel(GameObject& page, Vec2 pos) {
    return ui::text(page, "Vs", "VS", 18, Color{1, 1, 1, 0.7f}, at::kCenter, pos, {60, 24});
}

}  // namespace

MatchCupView* buildMatchCupView(GameObject& canvas) {
    GameObject* root = ui::fill(canvas, "MatchCupView");
    root->getComponent<platform::UiRect>()->setView("MatchCupView");
    auto* view = root->addComponent<MatchCupView>();
    ui::image(*root, "Cover", Color{0, 0, 0, 0}, at::kCenter, {}, {0, 0})->getComponent<platform::UiRect>()->stretch();

    auto* back = ui::button(*root, "BackBtn", *view, &MatchCupView::clickBack, pal::kWhite, at::kTopLeft, {70, -60},
                            {88, 88});
    back->getComponent<platform::Image>()->setSprite(sprite("Texture/Ui/public/back"));
    view->m_LeftBtn1 = &back->transform();

    GameObject* centre = ui::fill(*root, "ScaleView1");
    view->m_ScaleView1 = &centre->transform();

    // The group page: four tables, two by two.
    GameObject* groups = ui::fill(*centre, "Bg1");
    heading(*groups, "Title", "GROUP STAGE", 44, pal::kSun, at::kTop, {0, -58}, {700, 60}, 4);
    const Vec2 tablePos[4] = {{-286, 146}, {286, 146}, {-286, -60}, {286, -60}};
    for (int g = 0; g < 4; ++g) groupTable(*groups, *view, g, tablePos[g]);
    view->m_bg1 = groups;

    // The knock-out tree: the eight at the sides, the four further in, the final's two in the
    // middle under the trophy; lines join each pair to the slot its winner goes to.
    GameObject* tree = ui::fill(*centre, "Bg2");
    heading(*tree, "Title", "KNOCK-OUT", 44, pal::kSun, at::kTop, {0, -58}, {700, 60}, 4);
    constexpr float kEightX = 525, kFourX = 315, kFinalX = 115;  // slot centres, each side
    constexpr float kSlotW = 190, kFinalW = 170;
    const float eightY[4] = {160, 96, -44, -108};  // two pairs a side
    const float fourY[2] = {128, -76};             // the middle of each pair
    constexpr float kFinalY = 26;
    rays(*tree, {0, kFinalY + 104}, 300, 14, Color{1.0f, 0.74f, 0.18f, 0.45f});
    trophy(*tree, {0, kFinalY + 106}, 140);
    for (int k = 0; k < 8; ++k) {
        const float side = k >= 4 ? 1.0f : -1.0f;
        const auto ki = static_cast<std::size_t>(k);
        treeSlot(*tree, "Round1_" + std::to_string(k + 1), {side * kEightX, eightY[k % 4]}, kSlotW,
                 view->m_round1Name[ki], view->m_round1Bg[ki]);
    }
    for (int k = 0; k < 4; ++k) {
        const float side = k >= 2 ? 1.0f : -1.0f;
        const auto ki = static_cast<std::size_t>(k);
        const float y = fourY[k % 2];
        treeSlot(*tree, "Round2_" + std::to_string(k + 1), {side * kFourX, y}, kSlotW, view->m_round2Name[ki],
                 view->m_round2Bg[ki]);
        const float y1 = eightY[(k % 2) * 2], y2 = eightY[(k % 2) * 2 + 1];
        const float joinX = side * (kEightX - kSlotW / 2 - 10);
        treeLine(*tree, {side * (kEightX - kSlotW / 2), y1}, {joinX, y1});
        treeLine(*tree, {side * (kEightX - kSlotW / 2), y2}, {joinX, y2});
        treeLine(*tree, {joinX, y1}, {joinX, y2});
        treeLine(*tree, {joinX, y}, {side * (kFourX + kSlotW / 2), y});
        view->m_round1Src[ki] = vsLabel(*tree, {side * kEightX, (y1 + y2) / 2});
    }
    for (int k = 0; k < 2; ++k) {
        const float side = k == 1 ? 1.0f : -1.0f;
        const auto ki = static_cast<std::size_t>(k);
        treeSlot(*tree, "Round3_" + std::to_string(k + 1), {side * kFinalX, kFinalY}, kFinalW, view->m_round3Name[ki],
                 view->m_round3Bg[ki]);
        const float joinX = side * (kFourX - kSlotW / 2 - 10);
        treeLine(*tree, {side * (kFourX - kSlotW / 2), fourY[0]}, {joinX, fourY[0]});
        treeLine(*tree, {side * (kFourX - kSlotW / 2), fourY[1]}, {joinX, fourY[1]});
        treeLine(*tree, {joinX, fourY[0]}, {joinX, fourY[1]});
        treeLine(*tree, {joinX, kFinalY}, {side * (kFinalX + kFinalW / 2), kFinalY});
        view->m_round2Src[ki] = vsLabel(*tree, {side * kFourX, (fourY[0] + fourY[1]) / 2});
    }
    view->m_round3Src1 = vsLabel(*tree, {0, kFinalY});
    heading(*tree, "Final", "FINAL", 26, pal::kSun, at::kCenter, {0, kFinalY - 44}, {300, 36}, 3);
    view->m_bg2 = tree;

    // Play: the player's next cup match.
    auto* play = ui::button(*root, "PlayBtn", *view, &MatchCupView::clickPlay, pal::kWhite, at::kBottom, {0, 110},
                            {300, 96}, "PLAY");
    play->getComponent<platform::Image>()->setSprite(sprite("Texture/Ui/public/button_green"));

    view->m_nextBg = banner(*root, "NextBg", "QUALIFIED!", "On to the knock-out", kGrass, false);
    view->m_faileBg = banner(*root, "FaileBg", "ELIMINATED", "Your consolation is on its way", pal::kCoral, false);
    view->m_resultBg = banner(*root, "ResultBg", "CHAMPION!", "The cup is yours", pal::kSun, true);

    root->setActive(false);
    return view;
}

}  // namespace game::scenes
