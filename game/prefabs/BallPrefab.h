// The "ball" builder: one match ball from its descriptor. The root carries the body (tag "ball",
// sphere collider, no world gravity); under it the normal look ("NorBall": a patterned sphere and
// the shapes that make each ball recognisable) and the fire look ("FireBall", hidden).
//
// Descriptor params:
//   "name"     the ball's shop picture name ("volley_s", "pumpkin", ...)
//   "base"     palette colour of the sphere
//   "pattern"  {"type": bands | gores | dots | checks | stars | seams | panels | halves | ribs |
//               continents | zigzag | solid, "colors": [palette names], "count": n}
//   "features" [{"shape": sphere | box | cylinder | capsule, "size": [x, y, z], "at": [x, y, z],
//                "rot": [x, y, z], "color": palette name}] in ball radii (1 = the ball's surface)
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace platform {
class GameObject;
}

namespace game::prefabs {

void buildBall(platform::GameObject& root, const nlohmann::json& params);
void registerBall();

}  // namespace game::prefabs
