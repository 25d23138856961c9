#include "game/scenes/ShopLayout.h"

#include <string>

#include "game/career/MainMenuView.h"
#include "game/career/PublicView.h"
#include "game/economy/ShopView.h"
#include "game/match/MainGameView.h"
#include "game/match/rg_CameraOrbit.h"
#include "game/resources/ResourcesLoad.h"
#include "game/shell/BallPics.h"
#include "game/shell/GameManager.h"
#include "game/shell/UiBuild.h"
#include "game/widgets/ScrollViewListener.h"
#include "game/widgets/ScrollViewListener2.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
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

/// Where the lists sit: right of the tab buttons, along the bottom, clear of the banner's strip.
/// The browsed item stands on the court above the list, a little right of the middle; its
/// buttons are to its right.
constexpr Vec2 kListAt{70, 152};
constexpr Vec2 kListSize{1020, 184};
constexpr Vec2 kActionAt{-200, 330};  // from the bottom-right corner
constexpr Vec2 kActionSize{300, 84};

/// One list's look: its page step (the list's page table) and the size of a page's tile.
struct ListLook {
    int firstX;  ///< content's x at page 0: tile i sits at -firstX + step * i, so page k centres tile k
    int step;
    int count;
    float tile;
};
constexpr ListLook kRoles{2200, 200, UserInfo::kRoles, 168};
constexpr ListLook kBalls{2430, 180, UserInfo::kBalls, 152};

/// The picture of a character's page: the character seen from the front.
std::string rolePicture(int ind) { return "Texture/Ui/shop/item/role/" + std::to_string(ind); }

/// A character's lock strip, its price drawn in ("Texture/Ui/shop/new/lock_500"); none for a free one.
std::string lockStrip(int ind) {
    const int cost = GameManager::Instance().getRoleCost(ind);
    return cost > 0 ? "Texture/Ui/shop/new/lock_" + std::to_string(cost) : std::string();
}

/// The window of a list (it takes the pointer, its holder the drags, and clips the row) with its
/// row of tiles and the frame marking the page shown. Answers the row (`content`).
platform::UiRect* listWindow(GameObject& panel, const ListLook& look) {
    // Clear: it only takes the pointer between the tiles (a see-through element is not drawn).
    auto* back = ui::image(panel, "List", platform::Color{0, 0, 0, 0}, at::kBottom, kListAt, kListSize);
    GameObject* window = &back->gameObject();
    window->addComponent<platform::RectMask>();
    GameObject* row = ui::node(*window, "Content", at::kCenter, {}, {float(look.step * look.count), kListSize.y});
    auto* frame = ui::image(*window, "Frame", pal::kWhite, at::kCenter, {}, {look.tile + 16, look.tile + 16},
                            sprite("Texture/Ui/shop/new/select"));
    frame->setRaycastTarget(false);
    return row->getComponent<platform::UiRect>();
}

/// A tile of a list: the item's picture on a card, and the lock strip (`strip`, one picture with
/// the padlock and what unlocks it; none when empty) shown while the item is not owned. Each
/// element is a draw of its own, which the software renderer pays for, so a tile has few.
GameObject* tile(platform::UiRect& row, const ListLook& look, int i, const std::string& picture, float pictureSize,
                 const std::string& strip, GameObject*& lock) {
    auto* card = ui::image(row.gameObject(), "Item" + std::to_string(i), pal::kWhite, at::kCenter,
                           {float(look.step * i - look.firstX), 0}, {look.tile, look.tile},
                           sprite("Texture/Ui/shop/new/item_bg"));
    ui::image(card->gameObject(), "Picture", pal::kWhite, at::kCenter, {0, 12}, {pictureSize, pictureSize},
              sprite(picture))
        ->setRaycastTarget(false);
    lock = nullptr;
    if (strip.empty()) return &card->gameObject();
    auto* bar = ui::image(card->gameObject(), "Lock", pal::kWhite, at::kBottom, {0, 20}, {look.tile - 20, 34},
                          sprite(strip));
    bar->setRaycastTarget(false);
    lock = &bar->gameObject();
    return &card->gameObject();
}

/// The "in use" mark: not a button, it only says the item shown is the one played with.
GameObject* usingMark(GameObject& panel) {
    auto* mark = ui::image(panel, "UsingBtn", pal::kWhite, at::kBottomRight, kActionAt, kActionSize,
                           sprite("Texture/Ui/shop/new/using"));
    mark->setRaycastTarget(false);
    ui::image(mark->gameObject(), "Check", pal::kWhite, at::kLeft, {44, 0}, {52, 52},
              sprite("Texture/Ui/shop/new/check"));
    ui::text(mark->gameObject(), "Label", "IN USE", 36, pal::kWhite, at::kCenter, {26, 0}, {220, 60});
    return &mark->gameObject();
}

/// A tab button: its header picture is the button's own image, its caption beneath.
platform::Image* tabButton(GameObject& root, const char* name, ShopView& shop, void (ShopView::*handler)(), Vec2 pos,
                           const char* picture, const char* caption, platform::Transform*& slide) {
    GameObject* group = ui::node(root, name, at::kLeft, pos, {150, 160});
    auto* b = ui::button(*group, "Btn", shop, handler, pal::kWhite, at::kTop, {0, -65}, {150, 130});
    b->getComponent<platform::Image>()->setSprite(sprite(picture));
    ui::text(*group, "Caption", caption, 26, pal::kWhite, at::kBottom, {0, 12}, {170, 36});
    slide = &group->transform();
    return b->getComponent<platform::Image>();
}

/// The node that carries a tab's list: it stays active while the shop is, so both lists are
/// awake from the shop's first opening (and can be put on the selection then) even while their
/// tab panel, which it holds, is hidden. Drags on the panel's window reach it from below.
GameObject* listHolder(GameObject& root, const char* name) { return ui::fill(root, name); }

void buildRoleTab(GameObject& root, ShopView& shop) {
    GameObject* holder = listHolder(root, "RoleList");
    GameObject* panel = ui::fill(*holder, "RoleBg");
    ui::text(*panel, "Title", "PLAYERS", 52, pal::kSun, at::kTop, {0, -50}, {600, 70});
    platform::UiRect* row = listWindow(*panel, kRoles);
    for (int i = 0; i < kRoles.count; ++i) {
        GameObject* lock = nullptr;
        shop.m_roleItems.push_back(tile(*row, kRoles, i, rolePicture(i), 140, lockStrip(i), lock));
        shop.m_roleLocks.push_back(lock);
    }
    auto* list = holder->addComponent<ScrollViewListener2>();
    list->content = row;
    list->SingleItemWidth = float(kRoles.step);
    shop.m_playerScroll = list;

    // Buy: the price beside a coin.
    auto* buy = ui::button(*panel, "BuyBtn", shop, &ShopView::clickBuyRole, pal::kWhite, at::kBottomRight, kActionAt,
                           kActionSize);
    buy->getComponent<platform::Image>()->setSprite(sprite("Texture/Ui/public/button_green"));
    ui::image(buy->gameObject(), "Coin", pal::kWhite, at::kLeft, {52, 2}, {54, 54}, sprite("Texture/Ui/public/coin"));
    shop.m_roleBuyTxt = ui::text(buy->gameObject(), "Price", "0", 40, pal::kWhite, at::kCenter, {28, 2}, {200, 60});
    shop.m_roleBuyBtn = &buy->gameObject();
    shop.m_roleUsingBtn = usingMark(*panel);
    auto* eqp = ui::button(*panel, "EqpBtn", shop, &ShopView::clickEqpRole, pal::kSky, at::kBottomRight, kActionAt,
                           kActionSize, "USE");
    shop.m_roleEqpBtn = &eqp->gameObject();
    shop.m_roleBg = panel;
}

void buildBallTab(GameObject& root, ShopView& shop) {
    GameObject* holder = listHolder(root, "BallList");
    GameObject* panel = ui::fill(*holder, "BallBg");
    ui::text(*panel, "Title", "BALLS", 52, pal::kSun, at::kTop, {0, -50}, {600, 70});
    platform::UiRect* row = listWindow(*panel, kBalls);
    for (int i = 0; i < kBalls.count; ++i) {
        GameObject* lock = nullptr;
        shop.m_ballItems.push_back(tile(*row, kBalls, i, BallPics::path(i), 104, "Texture/Ui/shop/new/lock_ad", lock));
        shop.m_ballLocks.push_back(lock);
    }
    auto* list = holder->addComponent<ScrollViewListener>();
    list->content = row;
    list->SingleItemWidth = float(kBalls.step);
    shop.m_ballScroll = list;

    // Unlock: one rewarded advert per ball.
    auto* ad = ui::button(*panel, "AdBtn", shop, &ShopView::clickBuyBall, pal::kWhite, at::kBottomRight, kActionAt,
                          kActionSize, "   UNLOCK");
    ad->getComponent<platform::Image>()->setSprite(sprite("Texture/Ui/shop/new/button_ad"));
    ui::image(ad->gameObject(), "Video", pal::kWhite, at::kLeft, {50, 0}, {52, 52}, sprite("Texture/Ui/result/video"));
    shop.m_ballAdBtn = &ad->gameObject();
    shop.m_ballUsingBtn = usingMark(*panel);
    auto* eqp = ui::button(*panel, "EqpBtn", shop, &ShopView::clickEqpBall, pal::kSky, at::kBottomRight, kActionAt,
                           kActionSize, "USE");
    shop.m_ballEqpBtn = &eqp->gameObject();
    shop.m_ballBg = panel;
}

}  // namespace

ShopView* buildShopCanvas(MainMenuView& menu) {
    // The camera's shop framings for this court. From its home pose (the orbit spot over the net,
    // about (0, 6, -13.8)) the offsets bring it about 4 from the idle character (standing at x 4)
    // and from the ball hanging over it at its serve height, turned 15 degrees towards them: the
    // one browsed stands just right of the middle, between the title and the list.
    if (rg_CameraOrbit* cam = menu.m_MainGameView ? menu.m_MainGameView->m_rg_CameraOrbit : nullptr) {
        cam->m_playerPos = {2.55f, -5.3f, 10.05f};
        cam->m_ballPos = {2.35f, 0.55f, 10.1f};
    }

    GameObject* root = ui::fill(*ui::canvas("ShopCanvas", kShopCanvasOrder), "ShopView");
    auto* shop = root->addComponent<ShopView>();
    shop->m_mainMenu = &menu;
    shop->m_PublicView = menu.m_PublicView;
    shop->m_listHalfWidth = kListSize.x / 2;

    // Both tabs start hidden: the first opening shows the character tab.
    buildRoleTab(*root, *shop);
    buildBallTab(*root, *shop);
    shop->m_roleBg->setActive(false);
    shop->m_ballBg->setActive(false);

    // The side buttons that slide in: back, then the two tabs.
    GameObject* back = ui::node(*root, "BackBg", at::kTopLeft, {70, -60}, {96, 96});
    auto* close = ui::button(*back, "CloseBtn", *shop, &ShopView::clickClose, pal::kWhite, at::kCenter, {}, {88, 88});
    close->getComponent<platform::Image>()->setSprite(sprite("Texture/Ui/shop/new/back"));
    shop->m_LeftBtn1 = &back->transform();
    shop->m_topImg1 = tabButton(*root, "RoleTab", *shop, &ShopView::clickRoleTab, {100, 120}, ShopView::kRoleTabOn,
                                "PLAYERS", shop->m_LeftBtn2);
    shop->m_topImg2 = tabButton(*root, "BallTab", *shop, &ShopView::clickBallTab, {100, -60}, ShopView::kBallTabOff,
                                "BALLS", shop->m_LeftBtn3);

    root->setActive(false);
    return shop;
}

}  // namespace game::scenes
