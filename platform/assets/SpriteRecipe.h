// Sprites drawn from a small JSON recipe at load time, so the game carries no binary art.
//
//   {"size": [w, h], "pivot": [0.5, 0.5], "pixelsPerUnit": 100, "background": "clear",
//    "shapes": [ {"type": "rect", "rect": [x, y, w, h], "radius": 6, "fill": "#ffcc00",
//                 "outline": {"color": "black", "width": 2}}, ... ]}
//
// Pixels, origin at the top-left, y down. Shape types: rect (rounded with "radius"), circle
// (center, radius), ring (center, radius, width), polygon (points), star (center, points, outer,
// inner, rotation in degrees), line (from, to, width), text (text, at, size, align, color,
// outline; DejaVu Sans, "at" is the middle of the line). A fill or outline colour is "#rgb",
// "#rrggbb", "#rrggbbaa", a colour name or [r, g, b, a] in 0..1; a fill may also be a gradient:
// {"linear": [[x0, y0], [x1, y1]], "stops": [[0, "white"], [1, "blue"]]} or
// {"radial": [[cx, cy], r], "stops": [...]}. Every shape takes "opacity". Edges are antialiased.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/core/Math.h"
#include "platform/gfx/Texture.h"

namespace platform {

/// Recipes larger than this on either side are refused.
inline constexpr int kMaxSpriteSide = 4096;

/// Draws the recipe into a new texture. Bad input: nullptr and `error` says why.
std::shared_ptr<Sprite> drawSpriteRecipe(const nlohmann::json& recipe, const std::string& name, std::string& error);

/// "#rgb", "#rrggbb", "#rrggbbaa", a colour name ("white", "red", "clear", ...) or [r, g, b(, a)].
bool parseColor(const nlohmann::json& value, Color& out);

}  // namespace platform
