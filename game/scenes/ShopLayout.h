// The shop's layout over the idle court: the back button and the two tab buttons on the left, and
// for each tab its paged list along the bottom (one page per item, a frame marking the page
// shown) with its buttons above it. The court in the middle of the screen is the preview.
#pragma once

class MainMenuView;
class ShopView;

namespace game::scenes {

/// Draw order of the shop's canvas: above the menu, below the top bar (its coins show over the shop).
inline constexpr int kShopCanvasOrder = 25;

/// Builds the shop on a canvas of its own, hidden, wired to the menu and its top bar both ways.
ShopView* buildShopCanvas(MainMenuView& menu);

}  // namespace game::scenes
