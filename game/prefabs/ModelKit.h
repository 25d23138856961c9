// The pieces every model of the court is made of: primitive meshes placed under a parent, and
// the one palette all characters, balls and effects take their colours from. Descriptors name
// palette colours ("skin3", "crimson"), so every object of the game shares one look.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/gfx/Texture.h"
#include "platform/render/MeshRenderer.h"

namespace game::prefabs {

struct PaletteEntry {
    const char* name;
    platform::Color color;
};

/// The palette, in a fixed order.
const std::vector<PaletteEntry>& palette();
/// A palette colour by name; an unknown name is logged once and answers `fallback`.
platform::Color paletteColor(std::string_view name, platform::Color fallback = platform::Color::white());
/// Reads `params[key]` as a palette name, else `fallback`.
platform::Color paletteParam(const nlohmann::json& params, const char* key, std::string_view fallback);
/// The palette colour's "#rrggbb" text, for sprite recipes drawn in code.
std::string paletteHex(std::string_view name);

/// An empty child object at a local pose (a pivot other parts hang from).
platform::GameObject* pivot(platform::GameObject& parent, const std::string& name, platform::Vec3 localPos,
                            platform::Vec3 euler = {});
/// A child object showing one primitive mesh of `size` (see MeshRenderer for the unit sizes).
platform::MeshRenderer* mesh(platform::GameObject& parent, const std::string& name, platform::MeshKind kind,
                             platform::Vec3 size, platform::Color color, platform::Vec3 localPos = {},
                             platform::Vec3 euler = {});

/// A texture drawn once from a sprite recipe and kept for the process, by key (the same key
/// always answers the same texture, so re-creating a model each rally draws nothing).
std::shared_ptr<platform::Texture> recipeTexture(const std::string& key, const nlohmann::json& recipe);
std::shared_ptr<platform::Sprite> recipeSprite(const std::string& key, const nlohmann::json& recipe);

}  // namespace game::prefabs
