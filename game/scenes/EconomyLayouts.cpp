/*
 * Builds in code the element trees of the missions screen, the lucky wheel and the daily-reward
 * popup. Each builder makes a root that fills its parent, puts the screen's component on it, lays
 * a dimmer first and the visible parts over it, and returns the component with its root hidden. On
 * the way it stores pointers to the elements in the component's fields, and buttons are bound
 * straight to the component's click methods. Order matters throughout, because later siblings draw
 * over earlier ones. The menu must already have its top bar when the missions and the wheel are
 * built, since both copy that pointer from it.
 */
#include "game/scenes/EconomyLayouts.h"

#include <string>

#include "game/career/MainMenuView.h"
#include "game/career/PublicView.h"
#include "game/economy/DailyReward.h"
#include "game/economy/MissionView.h"
#include "game/economy/TipsView.h"
#include "game/economy/TurnView.h"
#include "game/resources/ResourcesLoad.h"
#include "game/scenes/ResultScreens.h"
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

// The default dim, used by the daily-reward popup; the missions and the wheel pass a darker blue
// of their own.
const Color kDim{0, 0, 0, 0.62f};

std::shared_ptr<platform::Sprite> sprite(const std::string& path) {
    return ResourcesLoad::Load<platform::Sprite>(path);
}

/// A full-screen layer that dims what lies below and keeps presses off it.
void dimmer(GameObject& parent, const char* name, Color color = kDim) {
    // The zero size is only a placeholder, as stretch then fits the layer to its parent. The layer
    // stays a raycast target, which is what stops the presses, so it must be made before the
    // controls that have to stay above it.
    auto* img = ui::image(parent, name, color, at::kCenter, {}, {0, 0});
    img->getComponent<platform::UiRect>()->stretch();
}

/// A text with a dark outline, readable over the bright art.
platform::Text* outlined(GameObject& parent, const std::string& name, const std::string& content, float size,
                         Color color, Vec2 anchorAt, Vec2 pos, Vec2 box,
                         platform::TextAlign align = platform::TextAlign::MiddleCenter) {
    auto* t = ui::text(parent, name, content, size, color, anchorAt, pos, box, align);
    t->setEffect(platform::TextEffect::Outline, Color{0.05f, 0.07f, 0.18f, 0.9f}, {2, -2});
    return t;
}

/// The round back button in the top-left corner, where the top bar's settings button stands on the
/// menu.
template <class V>
platform::Transform* backButton(GameObject& root, V& view) {
    // The caller gets the holder's transform, not the button's, so moving or scaling it carries
    // the button along. V needs a clickBack method.
    GameObject* holder = ui::node(root, "LeftBtn1", at::kTopLeft, {70, -60}, {96, 96});
    auto* back = ui::button(*holder, "BackBtn", view, &V::clickBack, pal::kWhite, at::kCenter, {}, {88, 88});
    // The type of back depends on V, so the template keyword is needed for the angle bracket to be
    // read as a template argument.
    back->template getComponent<platform::Image>()->setSprite(sprite("Texture/Ui/public/btn_back"));
    return &holder->transform();
}

// Picks the picture by row index: 1 is the video, 3 to 5 the cup, and the rest (0, 2 and 6 to 9)
// fall through to the battle picture. Reordering the missions means changing these numbers too.
const char* missionIcon(int ind) {
    if (ind == 1) return "Texture/Ui/mission/video";
    if (ind >= 3 && ind <= 5) return "Texture/Ui/mission/cup";
    return "Texture/Ui/mission/battle";
}

/// One mission's card: icon, name, progress bar with "n/target", reward, and the go and claim
/// buttons in one place (a claimed mission shows the check beneath them).
platform::Transform* missionRow(GameObject& parent, MissionView& view, int ind, Vec2 pos) {
    // Rows 0 and 1 are the daily ones; this picks the card art here and the tag at the end.
    const bool daily = ind < 2;
    auto* card = ui::image(parent, "Mission" + std::to_string(ind), pal::kWhite, at::kCenter, pos, {590, 96},
                           sprite(daily ? "Texture/Ui/mission/item_day" : "Texture/Ui/mission/item"));
    GameObject& c = card->gameObject();
    // The row belongs to the view and is filled in place, so row(ind) must give a valid pointer
    // for each index below kRows.
    MissionView::Row& row = *view.row(ind);
    // Offsets are from the middle of the 590-wide card and leave no overlap: icon -280 to -216,
    // name and bar -205 to 21, coin 29 to 71, amount 76 to 172, buttons 192 to 288.
    ui::image(c, "Icon", pal::kWhite, at::kCenter, {-248, 0}, {64, 64}, sprite(missionIcon(ind)));
    row.NameTxt = ui::text(c, "NameTxt", "", 24, pal::kWhite, at::kCenter, {-92, 20}, {226, 36},
                           platform::TextAlign::MiddleLeft);
    row.Slider = ui::slider(c, "Slider", pal::kNight, pal::kSun, at::kCenter, {-92, -20}, {226, 26});
    row.ValTxt = outlined(row.Slider->gameObject(), "ValTxt", "0/0", 20, pal::kWhite, at::kCenter, {}, {226, 26});
    ui::image(c, "Coin", pal::kWhite, at::kCenter, {50, 0}, {42, 42}, sprite("Texture/Ui/public/coin"));
    row.MoneyTxt = outlined(c, "MoneyTxt", "0", 27, pal::kSun, at::kCenter, {124, 0}, {96, 40},
                            platform::TextAlign::MiddleLeft);
    // No pointer to the check is kept. It is always on, and at 54 x 54 it is covered by either 96
    // x 56 button, so it shows only once both are hidden.
    ui::image(c, "Done", pal::kWhite, at::kCenter, {240, 0}, {54, 54}, sprite("Texture/Ui/mission/done"));
    // The row index travels with the press, so one clickGo and one clickGet serve all the rows.
    const platform::Value arg{std::int64_t{ind}};
    auto* go = ui::button(c, "GoBtn", view, &MissionView::clickGo, arg, pal::kWhite, at::kCenter, {240, 0}, {96, 56},
                          "GO");
    go->getComponent<platform::Image>()->setSprite(sprite("Texture/Ui/public/button_blue"));
    row.GoBtn = &go->gameObject();
    auto* get = ui::button(c, "GetBtn", view, &MissionView::clickGet, arg, pal::kWhite, at::kCenter, {240, 0}, {96, 56},
                           "CLAIM");
    get->getComponent<platform::Image>()->setSprite(sprite("Texture/Ui/public/button_green"));
    // Both buttons are left active on the same spot, with this one on top, until the view switches
    // them through the row's pointers.
    row.GetBtn = &get->gameObject();
    if (daily) {
        // Centred 46 above the card's middle and 24 tall, the tag reaches 58, which is 10 beyond
        // the card's top edge at 48.
        auto* tag = ui::image(c, "DailyTag", pal::kSun, at::kCenter, {200, 46}, {92, 24});
        tag->setRaycastTarget(false);
        ui::text(tag->gameObject(), "Label", "DAILY", 17, pal::kNight, at::kCenter, {}, {92, 24});
    }
    return &card->transform();
}

/// One slot of the wheel, turned to its place: slot k at k x 60 degrees, its prize near the rim.
void wheelSlot(GameObject& wheel, TurnView::Slot& slot, int k) {
    // The pivot sits on the wheel's centre and its children are offset along its own up axis, so
    // turning the pivot swings them round the hub. Slot 3 is turned by 180 degrees, which puts its
    // picture at 158 below the centre, upside down until the wheel turns.
    GameObject* pivot = ui::node(wheel, "Item" + std::to_string(k + 1), at::kCenter, {}, {10, 10});
    pivot->transform().setLocalEulerAngles({0, 0, TurnView::kSlotDegrees * static_cast<float>(k)});
    slot.Img = ui::image(*pivot, "Img", pal::kWhite, at::kCenter, {0, 158}, {92, 92});
    // Lies over Img on the same spot and starts hidden, so a slot shows Img until the ball picture
    // is switched on.
    slot.BallImg = ui::image(*pivot, "BallImg", pal::kWhite, at::kCenter, {0, 158}, {88, 88});
    slot.BallImg->gameObject().setActive(false);
    slot.Txt = outlined(*pivot, "Txt", "", 34, pal::kWhite, at::kCenter, {0, 84}, {140, 44});
}

/// A day of the sign-in row: its button with the day, the coins and a check once claimed.
platform::Button* dayTile(GameObject& card, DailyReward& reward, int i, float x, GameObject*& claimedMark) {
    const bool last = i == DailyReward::kDays - 1;
    const Vec2 size{last ? 160.0f : 120.0f, 160};
    // The handler gets the day counted from zero, while the name and label count from one: i = 0
    // is "Day1" and "DAY 1".
    auto* b = ui::button(card, "Day" + std::to_string(i + 1), reward, &DailyReward::OnBtnClaim,
                         platform::Value{std::int64_t{i}}, pal::kWhite, at::kCenter, {x, -34}, size);
    b->getComponent<platform::Image>()->setSprite(sprite(last ? "Texture/Ui/daily/tile7" : "Texture/Ui/daily/tile"));
    // The panel greys the days that are not due itself; the button's own dimming would fade them.
    b->disabledColor = pal::kWhite;
    GameObject& t = b->gameObject();
    outlined(t, "DayTxt", "DAY " + std::to_string(i + 1), 24, pal::kWhite, at::kTop, {0, -22}, {size.x, 30});
    const int icon = i < 5 ? i + 1 : i;  // day 6 shares the fifth pile, day 7 has the bag
    // The digit follows a fixed zero, which holds because icon stays within 1 to 6: i = 4 and i =
    // 5 both give 05, i = 6 gives 06.
    ui::image(t, "Coins", pal::kWhite, at::kCenter, {0, 2}, {80, 80},
              sprite("Texture/Ui/manu/qqtmicon_0" + std::to_string(icon)));
    // The reward table needs an entry for each index below kDays.
    outlined(t, "RewardTxt", std::to_string(DailyReward::kRewards[static_cast<std::size_t>(i)]), 28, pal::kSun,
             at::kBottom, {0, 24}, {size.x, 34});
    auto* mark = ui::image(t, "Claimed", pal::kWhite, at::kTopRight, {-8, -8}, {40, 40},
                           sprite("Texture/Ui/mission/done"));
    mark->setRaycastTarget(false);
    mark->gameObject().setActive(false);
    // Hands the check back through the reference, straight into the caller's list.
    claimedMark = &mark->gameObject();
    return b;
}

}  // namespace

MissionView* buildMissionView(GameObject& canvas, MainMenuView& menu) {
    platform::BuildScope scope;
    GameObject* root = ui::fill(canvas, "MissionView");
    root->getComponent<platform::UiRect>()->setView("MissionView");
    auto* view = root->addComponent<MissionView>();
    dimmer(*root, "Dim", {0.03f, 0.05f, 0.14f, 0.78f});
    outlined(*root, "Title", "MISSIONS", 56, pal::kSun, at::kTop, {0, -60}, {600, 70});

    // Two columns, read row by row: the two daily missions on top, then the achievements.
    platform::Transform** pops[MissionView::kRows] = {
        &view->m_ScaleView1, &view->m_ScaleView2, &view->m_ScaleView3, &view->m_ScaleView4, &view->m_ScaleView5,
        &view->m_ScaleView6, &view->m_ScaleView7, &view->m_ScaleView8, &view->m_ScaleView9, &view->m_ScaleView10};
    // One index ties a card to its view row, its click argument and its m_ScaleView field,
    // numbered one higher. The list above must name kRows fields, since an entry left out would be
    // null and written through here.
    for (int ind = 0; ind < MissionView::kRows; ++ind) {
        const float x = ind % 2 == 0 ? -302.0f : 302.0f;
        // The integer division gives both cards of a pair the same height: ind 5 goes to the right
        // column at 190 - 2 x 108 = -26. Cards are 96 tall, so 12 stays free between rows.
        const float y = 190.0f - 108.0f * static_cast<float>(ind / 2);
        *pops[ind] = missionRow(*root, *view, ind, {x, y});
    }
    view->m_LeftBtn1 = backButton(*root, *view);
    // Made after the cards and the back button, so that the prize panel draws over them.
    view->m_TipsView = buildTips(*root, "MissionTips");
    view->m_MainMenuView = &menu;
    // Copied once, here; a top bar given to the menu later would not reach this view.
    view->m_PublicView = menu.m_PublicView;
    root->setActive(false);
    return view;
}

TurnView* buildTurnView(GameObject& canvas, MainMenuView& menu) {
    platform::BuildScope scope;
    GameObject* root = ui::fill(canvas, "TurnView");
    root->getComponent<platform::UiRect>()->setView("TurnView");
    auto* view = root->addComponent<TurnView>();
    // Each start of the game offers one free spin.
    view->m_spinFree = true;
    dimmer(*root, "Dim", {0.03f, 0.05f, 0.14f, 0.78f});
    outlined(*root, "Title", "LUCKY WHEEL", 56, pal::kSun, at::kTop, {0, -60}, {600, 70});

    // The wheel: its six slots turn with it; the stop light, the pointer and the hub stand still.
    GameObject* group = ui::node(*root, "ScaleView1", at::kCenter, {-200, -36}, {540, 540});
    // This transform carries the whole wheel with its still parts, whereas m_turn below carries
    // just the disc and its slots.
    view->m_ScaleView1 = &group->transform();
    auto* wheel = ui::image(*group, "Turn", pal::kWhite, at::kCenter, {}, {500, 500}, sprite("Texture/Ui/turn/wheel"));
    wheel->setRaycastTarget(false);
    view->m_turn = &wheel->transform();
    TurnView::Slot* slots[TurnView::kSlots] = {&view->m_item1, &view->m_item2, &view->m_item3,
                                               &view->m_item4, &view->m_item5, &view->m_item6};
    // Slot k fills the field numbered k + 1, so the order of the list above fixes which field
    // stands at which angle.
    for (int k = 0; k < TurnView::kSlots; ++k) wheelSlot(wheel->gameObject(), *slots[k], k);
    // As a later sibling of the wheel the light covers the slots too, and it stays off until
    // m_endEf is activated.
    auto* light = ui::image(*group, "EndEf", pal::kWhite, at::kCenter, {}, {500, 500}, sprite("Texture/Ui/turn/light"));
    light->setRaycastTarget(false);
    light->gameObject().setActive(false);
    view->m_endEf = &light->gameObject();
    ui::image(*group, "Hub", pal::kWhite, at::kCenter, {}, {104, 104}, sprite("Texture/Ui/turn/hub"))
        ->setRaycastTarget(false);
    // At 246 up and 90 tall the pointer spans 201 to 291, straddling the wheel's rim at 250.
    ui::image(*group, "Pointer", pal::kWhite, at::kCenter, {0, 246}, {76, 90}, sprite("Texture/Ui/turn/pointer"))
        ->setRaycastTarget(false);

    // What can be won, and the spin buttons beneath it.
    auto* info = ui::image(*root, "RightBtn2", pal::kWhite, at::kCenter, {330, 110}, {440, 230},
                           sprite("Texture/Ui/public/panel"));
    // Here i is the info panel's object, not an index.
    GameObject& i = info->gameObject();
    outlined(i, "Title", "SPIN & WIN", 40, pal::kSun, at::kTop, {0, -42}, {400, 50});
    ui::text(i, "Line1", "Coins, or a ball", 28, pal::kWhite, at::kCenter, {0, -6}, {400, 40});
    ui::text(i, "Line2", "you do not have yet!", 28, pal::kWhite, at::kCenter, {0, -44}, {400, 40});
    view->m_RightBtn2 = &info->transform();
    GameObject* spins = ui::node(*root, "RightBtn1", at::kCenter, {330, -130}, {440, 120});
    auto* free = ui::button(*spins, "SpinBtn", *view, &TurnView::clickSpin, pal::kWhite, at::kCenter, {}, {330, 100},
                            "FREE SPIN");
    free->getComponent<platform::Image>()->setSprite(sprite("Texture/Ui/public/button_green"));
    view->m_spinBtn = &free->gameObject();
    // Shares its spot with the free button and lies over it while both are active; the view holds
    // both objects to choose between them. The blanks before the word leave room for the video
    // picture on the left.
    auto* ad = ui::button(*spins, "SpinAdBtn", *view, &TurnView::clickAdSpin, pal::kWhite, at::kCenter, {}, {330, 100},
                          "   SPIN");
    ad->getComponent<platform::Image>()->setSprite(sprite("Texture/Ui/public/button_yellow"));
    ui::image(ad->gameObject(), "Video", pal::kWhite, at::kLeft, {56, 0}, {64, 64}, sprite("Texture/Ui/result/video"));
    view->m_spinAdBtn = &ad->gameObject();
    view->m_RightBtn1 = &spins->transform();

    view->m_LeftBtn1 = backButton(*root, *view);
    view->m_TipsView = buildTips(*root, "TurnTips");
    view->m_MainMenuView = &menu;
    view->m_PublicView = menu.m_PublicView;
    root->setActive(false);
    return view;
}

DailyReward* buildDailyRewardPopup(GameObject& menuRoot) {
    platform::BuildScope scope;
    GameObject* root = ui::fill(menuRoot, "DailyRewardPopup");
    root->getComponent<platform::UiRect>()->setView("DailyReward");
    auto* reward = root->addComponent<DailyReward>();
    dimmer(*root, "Dim");
    auto* card = ui::image(*root, "Card", pal::kWhite, at::kCenter, {0, -6}, {1100, 440},
                           sprite("Texture/Ui/public/panel"));
    GameObject& c = card->gameObject();
    outlined(c, "Title", "DAILY REWARD", 52, pal::kSun, at::kTop, {0, -52}, {700, 64});
    ui::text(c, "Line", "Come back every day for more coins", 26, pal::kWhite, at::kTop, {0, -104}, {800, 36});
    ui::text(c, "Hint", "Tap today's reward to collect it", 24, Color{1, 1, 1, 0.8f}, at::kBottom, {0, 40}, {800, 34});
    // x is the left edge of the next tile. Six tiles of 120, one of 160 and six gaps of 14 make
    // 964, so starting at -482 centres the row.
    float x = -482;
    // Sized before the loop because each tile writes its check into an existing element. Buttons
    // are appended in the same order, so one index means the same day in both lists.
    reward->m_claimedMarks.resize(DailyReward::kDays);
    for (int i = 0; i < DailyReward::kDays; ++i) {
        // Must match the width dayTile picks for the same day, or the tiles would overlap or drift
        // apart.
        const float width = i == DailyReward::kDays - 1 ? 160.0f : 120.0f;
        reward->rewardClaimButtons.push_back(
            dayTile(c, *reward, i, x + width / 2, reward->m_claimedMarks[static_cast<std::size_t>(i)]));
        x += width + 14;
    }
    auto* close = ui::button(c, "CloseBtn", *reward, &DailyReward::clickBack, pal::kWhite, at::kTopRight, {-18, -18},
                             {64, 64});
    close->getComponent<platform::Image>()->setSprite(sprite("Texture/Ui/public/close"));
    // The popup object is also the one that carries this component, so hiding it deactivates the
    // component as well.
    reward->m_dailyRewardPopup = root;
    root->setActive(false);
    return reward;
}

}  // namespace game::scenes
