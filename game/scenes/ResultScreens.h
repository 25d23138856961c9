// The screens that close a match and the pause dialog, built into "MainGame": the win screen with
// its prize panel, the loss screen with its second-chance and result panels, the pause dialog and
// the one-text reward dialog. All start hidden; the match controller opens them.
#pragma once

namespace platform {
class GameObject;
}

class MainGameView;
class WinView;
class FailView;
class PauseView;
class TipsView;
class RewardDialogView;

namespace game::scenes {

/// Draw order of the result canvas: above the match overlay and the menus, below the advert overlay.
inline constexpr int kResultCanvasOrder = 40;

struct ResultScreens {
    WinView* win = nullptr;
    TipsView* winTips = nullptr;  ///< the win screen's prize panel (the free ball)
    FailView* fail = nullptr;
    PauseView* pause = nullptr;
    RewardDialogView* rewardDialog = nullptr;
};

/// Builds the screens under `canvasParent` (a canvas or an element filling one) and wires the match
/// controller's `m_winView`, `m_failView` and `m_PauseView` to them.
ResultScreens buildResultScreens(platform::GameObject& canvasParent, MainGameView& match);

/// The same on a canvas of their own ("ResultCanvas", drawn at kResultCanvasOrder).
ResultScreens buildResultCanvas(MainGameView& match);

/// A prize panel (ball or coins, over a dim layer) filling `parent`, hidden: each screen that pays
/// a prize holds its own.
TipsView* buildTips(platform::GameObject& parent, const char* name);

}  // namespace game::scenes
