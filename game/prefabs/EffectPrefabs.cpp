/*
 * Builds the two short-lived effects from JSON parameters and registers them by name, so that
 * match code can create them as prefabs. Each builder first swaps non-object parameters for an
 * empty object, then reads values with defaults. The hit effect is one sprite drawn from a recipe
 * and shared through the ModelKit cache, while the burst assembles particle systems and an
 * optional disc.
 */
#include "game/prefabs/EffectPrefabs.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "game/prefabs/MatchTuning.h"
#include "game/prefabs/ModelKit.h"
#include "platform/assets/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace game::prefabs {

using nlohmann::json;

namespace {

// Returns a reference to the argument or to a static empty object, so callers may keep it. Calling
// value() on JSON that is not an object throws, which this prevents.
const json& objectOrEmpty(const json& j) {
    static const json kNone = json::object();
    return j.is_object() ? j : kNone;
}

float num(const json& p, const char* key, float fallback) {
    auto it = p.find(key);
    return it != p.end() && it->is_number() ? it->get<float>() : fallback;
}

platform::ParticleSystem* addBurst(platform::GameObject& host, const json& p, const char* colorKey, float share) {
    auto* ps = host.addComponent<platform::ParticleSystem>();
    // The product is truncated but never below one: count 5 at share 0.5 gives 2, and count 1
    // still gives 1.
    ps->burstCount = std::max(1, static_cast<int>(num(p, "count", 20) * share));
    ps->lifetime = num(p, "lifetime", MatchTuning::kEffectLifetime);
    ps->speed = num(p, "speed", 4);
    ps->spreadAngle = num(p, "spread", 180);
    ps->startSize = num(p, "startSize", 0.25f) * (share < 1 ? 0.7f : 1.0f);
    ps->endSize = num(p, "endSize", 0.05f);
    ps->gravity = {0, -num(p, "gravity", 9.81f), 0};
    ps->color = paletteParam(p, colorKey, "white");
    ps->collideWithPlane = p.value("collide", false);
    ps->playOnAwake = true;
    return ps;
}

}  // namespace

void buildHitEffect(platform::GameObject& root, const json& given) {
    const json& p = objectOrEmpty(given);
    const std::string color = paletteHex(p.value("color", std::string("white")));
    const json recipe = {
        {"size", {128, 128}},
        {"pixelsPerUnit", 80},
        {"shapes",
         {{{"type", "star"},
           {"center", {64, 64}},
           {"points", 8},
           {"outer", 62},
           {"inner", 26},
           {"fill", color},
           {"opacity", 0.85}},
          {{"type", "circle"}, {"center", {64, 64}}, {"radius", 20}, {"fill", "#ffffff"}}}},
    };
    auto* sprite = root.addComponent<platform::SpriteRenderer>();
    // The colour is part of the key because the cache looks at the key alone, not at the recipe.
    sprite->sprite = recipeSprite("effect:hit:" + color, recipe);
    sprite->billboard = false;  // lies flat on the struck wall, ceiling or net
}

void buildBurst(platform::GameObject& root, const json& given) {
    const json& p = objectOrEmpty(given);
    addBurst(root, p, "color", 1.0f);
    // Needs its own child object, as the root already carries the first system; half the
    // particles, starting at 0.7 of the size.
    if (p.contains("color2")) addBurst(*pivot(root, "Inner", {}), p, "color2", 0.5f);
    const float ring = num(p, "ring", 0);
    if (ring > 0) {
        const platform::Color c = paletteParam(p, "color", "white");
        mesh(root, "Ring", platform::MeshKind::Cylinder, {ring, 0.02f, ring}, platform::Color(c.r, c.g, c.b, 0.35f),
             {0, 0.04f, 0});
    }
}

void registerEffects() {
    platform::Prefabs::registerBuilder("hitEffect", buildHitEffect);
    platform::Prefabs::registerBuilder("burst", buildBurst);
}

}  // namespace game::prefabs
