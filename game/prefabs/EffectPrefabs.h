// The match's short-lived effects.
//   "hitEffect": a flat star-burst sprite (not facing the camera) on the root, laid on the struck
//                surface by the ball and faded by it. Params: "color" (palette name).
//   "burst":     one particle burst on the root, played on creation. Params: "count", "lifetime",
//                "speed", "spread" (degrees from the object's up), "startSize", "endSize",
//                "gravity" (units/s², down), "color" and "color2" (palette names: a second,
//                smaller burst of the other colour rides along when given), "collide" (bounce off
//                the floor plane until the match sets its own), "ring" (a flat disc that shows
//                the blast's reach: its diameter).
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace platform {
class GameObject;
}

namespace game::prefabs {

void buildHitEffect(platform::GameObject& root, const nlohmann::json& params);
void buildBurst(platform::GameObject& root, const nlohmann::json& params);
void registerEffects();

}  // namespace game::prefabs
