/*
 * Turns palette names into colours, hangs primitive meshes under parent objects and draws sprite
 * recipes once per key. Colour lookups all end in paletteColor, which scans the table and falls
 * back on unknown names instead of failing. Meshes are built on pivot, and textures are taken from
 * the sprites that recipeSprite caches for the life of the process.
 */
#include "game/prefabs/ModelKit.h"

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/assets/SpriteRecipe.h"
#include "platform/core/Log.h"

namespace game::prefabs {

using platform::Color;
using platform::GameObject;
using platform::Vec3;

const std::vector<PaletteEntry>& palette() {
    // The palette as a table, a few colours to a row.
    // clang-format off
    static const std::vector<PaletteEntry> entries = {
        // Skin tones.
        {"skin1", Color::hex(0xf6d3b3)}, {"skin2", Color::hex(0xe8b48a)}, {"skin3", Color::hex(0xc98b5e)},
        {"skin4", Color::hex(0x9a6440)}, {"skin5", Color::hex(0x6b4329)},
        // Hair.
        {"hairBlack", Color::hex(0x231c1a)}, {"hairBrown", Color::hex(0x5a3a22)}, {"hairBlond", Color::hex(0xe8c66a)},
        {"hairGinger", Color::hex(0xc4551f)}, {"hairGrey", Color::hex(0x9a9a9e)},
        // Cloth, paint and props.
        {"white", Color::hex(0xf7f7f2)}, {"cream", Color::hex(0xf3e6c4)}, {"sand", Color::hex(0xdcc493)},
        {"silver", Color::hex(0xc3c8d0)}, {"grey", Color::hex(0x7c8088)}, {"charcoal", Color::hex(0x3a3d44)},
        {"black", Color::hex(0x17181c)}, {"crimson", Color::hex(0xc8243a)}, {"coral", Color::hex(0xf45c4d)},
        {"orange", Color::hex(0xf58a1f)}, {"sun", Color::hex(0xffbd2e)}, {"gold", Color::hex(0xe0a526)},
        {"lime", Color::hex(0x9bd636)}, {"green", Color::hex(0x2f9e4f)}, {"forest", Color::hex(0x1f5f38)},
        {"teal", Color::hex(0x1fa3a0)}, {"sky", Color::hex(0x5cbdfa)}, {"blue", Color::hex(0x2f64d8)},
        {"navy", Color::hex(0x1c2a5e)}, {"purple", Color::hex(0x7b3fc4)}, {"violet", Color::hex(0xb07ce8)},
        {"pink", Color::hex(0xf59ac0)}, {"brown", Color::hex(0x7a4b2a)}, {"leather", Color::hex(0xa8612e)},
        // Court and light.
        {"night", Color(0.08f, 0.10f, 0.20f, 1)}, {"panel", Color(0.13f, 0.17f, 0.33f, 1)},
        {"courtWood", Color::hex(0xc98f4f)}, {"courtLine", Color::hex(0xf7f2e0)}, {"glass", Color(0.62f, 0.80f, 0.96f, 0.18f)},
        {"flame", Color::hex(0xff6a1a)}, {"ember", Color::hex(0xffd23a)}, {"ice", Color::hex(0xbfe9ff)},
    };
    // clang-format on
    return entries;
}

// Compares text, not pointers, and is case-sensitive; the scan is linear and the first match wins,
// so a duplicate name further down the table would never be reached.
Color paletteColor(std::string_view name, Color fallback) {
    for (const auto& e : palette())
        if (name == e.name) return e.color;
    platform::Log::once(platform::LogLevel::Warning, "palette." + std::string(name),
                        "Palette: no colour named '" + std::string(name) + "'");
    return fallback;
}

Color paletteParam(const nlohmann::json& params, const char* key, std::string_view fallback) {
    if (params.is_object()) {
        auto it = params.find(key);
        // An unknown name in the parameters answers the caller's fallback colour rather than
        // white. That fallback is looked up even when the name is found, so it must itself be a
        // palette name or a warning is logged.
        if (it != params.end() && it->is_string()) return paletteColor(it->get<std::string>(), paletteColor(fallback));
    }
    return paletteColor(fallback);
}

std::string paletteHex(std::string_view name) {
    const Color c = paletteColor(name);
    // Rounds to the nearest step: 0.5 becomes 128, written as 80. Clamping keeps each channel to
    // two digits, so the text and its terminator exactly fill the 8 bytes. Alpha is dropped, so
    // "glass" comes out opaque.
    auto byte = [](float v) { return static_cast<int>(platform::clamp01(v) * 255.0f + 0.5f); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

GameObject* pivot(GameObject& parent, const std::string& name, Vec3 localPos, Vec3 euler) {
    auto* go = GameObject::create(name, &parent.transform());
    // The object already has its parent here, so position and angles are relative to that parent.
    go->transform().setLocalPosition(localPos);
    go->transform().setLocalEulerAngles(euler);
    return go;
}

platform::MeshRenderer* mesh(GameObject& parent, const std::string& name, platform::MeshKind kind, Vec3 size,
                             Color color, Vec3 localPos, Vec3 euler) {
    auto* go = pivot(parent, name, localPos, euler);
    auto* m = go->addComponent<platform::MeshRenderer>();
    m->mesh = kind;
    m->size = size;
    m->color = color;
    return m;
}

// On a hit the recipe is ignored, so a key must spell out everything that varies in its recipe.
// Callers share one sprite object, and a change made to it shows wherever it is used.
std::shared_ptr<platform::Sprite> recipeSprite(const std::string& key, const nlohmann::json& recipe) {
    static std::map<std::string, std::shared_ptr<platform::Sprite>> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::string error;
    auto sprite = platform::drawSpriteRecipe(recipe, key, error);
    if (!sprite)
        platform::Log::once(platform::LogLevel::Warning, "recipe." + key, "Model picture " + key + ": " + error);
    // A failed drawing is stored too, as null: a bad recipe is tried once, and later calls with
    // its key get null straight away.
    cache.emplace(key, sprite);
    return sprite;
}

std::shared_ptr<platform::Texture> recipeTexture(const std::string& key, const nlohmann::json& recipe) {
    auto sprite = recipeSprite(key, recipe);
    return sprite ? sprite->texture : nullptr;
}

}  // namespace game::prefabs
