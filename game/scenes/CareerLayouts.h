// The career screens' layouts the menu scene places: the top bar, the level card and the trophy
// view. Each builds its screen under the given canvas (or an element filling one), wires the
// view's scene references and returns the view, hidden where it starts hidden.
#pragma once

class PublicView;
class LvView;
class CupView;

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace game::scenes {

/// The top bar: coin counter with its flying coins and not-enough-coins tip, the settings button
/// with its panel (sound and vibration switches) and the exit group. Shown, menu layout.
PublicView* buildTopBar(platform::GameObject& canvas);

/// The level card: rank and step lines, the next opponent's name, the rank picture and the three
/// opponent cards' parent. Starts hidden.
LvView* buildLvView(platform::GameObject& canvas);

/// The trophy view the rank-up opens: the trophy of the player's rank and a close button. Starts
/// hidden.
CupView* buildCupView(platform::GameObject& canvas);

/// The rank's name on a trophy picture's plate (the trophies leave it blank), sized to the
/// trophy's square of `side` reference pixels. The views write the name.
platform::Text* rankPlate(platform::Image& trophy, float side);

}  // namespace game::scenes
