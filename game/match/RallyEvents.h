// What the court, the ball and the characters report to their match. Contacts are reported while
// the physics step hands them out, the timers' reports (the slow-ball watch, the smash win) in
// between; the match applies them all in its rule step after the next physics step, in the order
// they came (MainGameView::applyRules).
#pragma once

#include <variant>

#include "platform/core/Object.h"

namespace platform {
class Collider;
class GameObject;
}  // namespace platform

class AiHandView;
class AiTopHandView;
class AiView;
class PlayerHandView;
class PlayerTopHandView;
class PlayerView;
class WallFwView;

namespace rally {

/// The ball touched the floor, or the slow-ball watch found it at rest: the rally is decided by
/// the side of the net it lies on.
struct BallDown {
    platform::Ref<platform::GameObject> ball;
};

/// The player's second smash of the rally has struck: the rally is the player's.
struct SmashWin {};

/// A character's body touched the floor: its jump is over.
struct Landed {
    platform::Ref<PlayerView> player;
    platform::Ref<AiView> ai;
};

/// A character entered or left a limit volume of the court.
struct LimitCrossed {
    platform::Ref<WallFwView> volume;
    platform::Ref<platform::Collider> character;
    bool entered = true;
};

/// The ball entered or left the player's smash hand.
struct SmashHandMet {
    platform::Ref<PlayerHandView> hand;
    platform::Ref<platform::Collider> ball;
    bool entered = true;
};

/// The ball dropped into a character's over-head trigger (a pass if the character is in the air).
struct TopHandMet {
    platform::Ref<PlayerTopHandView> player;
    platform::Ref<AiTopHandView> ai;
    platform::Ref<platform::Collider> ball;
};

/// The ball entered the opponent's smash hand.
struct AiHandMet {
    platform::Ref<AiHandView> hand;
    platform::Ref<platform::Collider> ball;
};

using Event = std::variant<BallDown, SmashWin, Landed, LimitCrossed, SmashHandMet, TopHandMet, AiHandMet>;

}  // namespace rally
