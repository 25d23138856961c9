// The main menu over the idle court: its canvas with the start button, the league panel (rank
// trophy, progress bar and its "step/max" text), the side buttons that slide in, the rank-up
// banner and the rating prompt; and the career canvas above it with the top bar, the level card
// and the trophy view.
#pragma once

class MainMenuView;
class MainGameView;

namespace game::scenes {

/// Draw order of the menu canvas: above the match overlay, below the career canvas.
inline constexpr int kMenuCanvasOrder = 20;
/// Draw order of the career canvas (top bar, level card, trophy view): below the result screens.
inline constexpr int kCareerCanvasOrder = 30;

/// Builds both canvases and returns the menu, wired to `match` and to the career screens. Side
/// buttons whose screens are not part of the game yet stay hidden.
MainMenuView* buildMenu(MainGameView& match);

}  // namespace game::scenes
