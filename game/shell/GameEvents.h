// The keys of the event bus (Engine::EventsMgr), declared once: who raises each and with what.
#pragma once

namespace GameEvents {

/// The coin balance changed (GameManager.addCoins); the top bar redraws it. No data.
inline constexpr const char* kDiamondReflush = "Diamond_Reflush";
/// A spend was refused for want of coins (GameManager.addCoins); the top bar shows its tip. No data.
inline constexpr const char* kTipsReflush = "Tips_Reflush";
/// A cup match is over, from its result screen's close or the pause dialog's give-up; the cup
/// screen takes it (its matchResult). Data: bool, whether the player won.
inline constexpr const char* kCupMatchResult = "Match_CupResult";

}  // namespace GameEvents
