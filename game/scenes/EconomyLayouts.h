// The economy screens the menu opens: the missions and the lucky wheel on a canvas of their own
// between the menu and the top bar, each with its own prize panel, and the daily-reward popup
// inside the menu. Each builder wires the screen's scene references (the menu and the top bar it
// reaches by operation name included) and returns it hidden.
#pragma once

class MainMenuView;
class MissionView;
class TurnView;
class DailyReward;

namespace platform {
class GameObject;
}

namespace game::scenes {

/// Draw order of the economy canvas: above the menu, below the top bar over it.
inline constexpr int kEconomyCanvasOrder = 25;

/// The ten mission rows in two columns, the back button and the prize panel.
MissionView* buildMissionView(platform::GameObject& canvas, MainMenuView& menu);

/// The wheel with its six slots, pointer and stop light, the free and advert spin buttons, the
/// back button and the prize panel. The free spin is offered at each start of the game.
TurnView* buildTurnView(platform::GameObject& canvas, MainMenuView& menu);

/// The menu's daily-reward popup: seven day buttons over a dim layer, and its close button, built
/// into `menuRoot` (the menu's own element, so it hides with the menu); the panel sits on the
/// popup's root object.
DailyReward* buildDailyRewardPopup(platform::GameObject& menuRoot);

}  // namespace game::scenes
