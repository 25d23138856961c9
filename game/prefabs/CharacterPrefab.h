// The "character" builder: a player's or an opponent's model from its descriptor.
//
//   root (tag "Player" or "Ai"): rigid body, capsule collider, animator, PlayerView / AiView
//     BodyBg   the turning root, holding the model: Hips > Torso > Head, ArmL, ArmR; LegL, LegR
//     Hand     the smash hand (trigger sphere, hidden until a smash opens it)
//     TopHand  the over-head pass trigger
//     Fg       the player's start marker, the first 3 s of a rally (player only)
//     PlayerRing  the player's ring on the floor under it, the whole match (player only)
//
// Descriptor params: "side" ("player" or "ai"); palette names "skin", "shirt", "shorts", "shoes",
// "hair", "hatColor", "faceColor", "backColor"; "hairStyle" (short, spiky, long, mohawk, bald,
// bun, afro, ponytail); "hat" (none, cap, crown, wizard, helmet, horns, headband, santa, beanie,
// halo, police, bow, hood); "face" (none, beard, glasses, eyepatch, mustache, mask, bigbeard);
// "back" (none, cape, wings, guitar, shield); "build" (width factor), "height" (height factor);
// "handEventTime" (opponents: seconds into a jump at which the model swings, -1 for never).
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace platform {
class Animator;
class GameObject;
}  // namespace platform

namespace game::prefabs {

/// The pose states every character has.
inline constexpr const char* kCharacterStates[] = {"Idle", "SJump", "AJump", "Win", "Faile"};

void buildCharacter(platform::GameObject& root, const nlohmann::json& params);
/// Gives an animator over a model built by buildCharacter its five pose states.
void addCharacterStates(platform::Animator& animator);
void registerCharacter();

}  // namespace game::prefabs
