// The cup screens' layouts: the cup entry (six cup cards in a paged list, each in the look of its
// cup's hall) and the cup screen (the group tables, the knock-out tree, the banners).
#pragma once

class MatchView;
class MatchCupView;

namespace platform {
class GameObject;
}

namespace game::scenes {

/// Draw order of the cup canvas: over the menu, under the top bar (its counter stays in sight and
/// the prize flies into it).
inline constexpr int kCupCanvasOrder = 25;

/// The cup entry under `canvas`, wired to `cups`. Starts hidden.
MatchView* buildMatchView(platform::GameObject& canvas, MatchCupView& cups);

/// The cup screen under `canvas`. Starts hidden.
MatchCupView* buildMatchCupView(platform::GameObject& canvas);

}  // namespace game::scenes
