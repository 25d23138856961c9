/*
 * Builds a match ball from a JSON descriptor: a root object with the physics body and collider,
 * and under it two looks, the normal one shown and the fire one hidden at first. buildBall passes
 * the pattern part of the descriptor through patternRecipe, wraps the resulting texture round a
 * sphere and adds the feature shapes. The body and both looks must exist before the view component
 * is wired, since it receives pointers to all three. A descriptor that is not an object is read as
 * empty, which gives a plain white ball.
 */
#include "game/prefabs/BallPrefab.h"
#include "game/shell/Tags.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "game/match/BallView.h"
#include "game/prefabs/MatchTuning.h"
#include "game/prefabs/ModelKit.h"
#include "platform/assets/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

namespace game::prefabs {

using nlohmann::json;
using platform::Color;
using platform::GameObject;
using platform::MeshKind;
using platform::Vec3;

namespace {

// Twice as wide as high, because longitude spans 360 degrees and latitude 180.
constexpr int kTexW = 128, kTexH = 64;  // wrapped around the sphere: x is longitude, y latitude

// Colours repeat when the index runs past the list: with two colours, index 5 takes entry 1. A
// missing or empty list, or an entry that is not a string, gives the fallback.
std::string colorAt(const json& colors, std::size_t i, const char* fallback) {
    if (colors.is_array() && !colors.empty()) {
        const json& c = colors[i % colors.size()];
        if (c.is_string()) return paletteHex(c.get<std::string>());
    }
    return paletteHex(fallback);
}

json rect(float x, float y, float w, float h, const std::string& fill) {
    return {{"type", "rect"}, {"rect", {x, y, w, h}}, {"fill", fill}};
}
json circle(float x, float y, float r, const std::string& fill) {
    return {{"type", "circle"}, {"center", {x, y}}, {"radius", r}, {"fill", fill}};
}
json line(float x0, float y0, float x1, float y1, float w, const std::string& color) {
    return {{"type", "line"}, {"from", {x0, y0}}, {"to", {x1, y1}}, {"width", w}, {"color", color}};
}

/// The sphere's picture: the base colour with the pattern painted over it, as a recipe.
json patternRecipe(const std::string& base, const json& pattern) {
    // Stays empty for "solid" and for a type no branch knows, so the ball then shows only its base
    // colour.
    json shapes = json::array();
    const std::string type = pattern.is_object() ? pattern.value("type", "solid") : "solid";
    const json colors = pattern.is_object() && pattern.contains("colors") ? pattern["colors"] : json::array();
    // At least 1, because the branches below divide by it.
    const int count = std::max(1, pattern.is_object() ? pattern.value("count", 4) : 4);
    const float w = kTexW, h = kTexH;
    if (type == "bands") {
        // With count 4 the bands start at 0, 16, 32 and 48 and are 17 high. The extra pixel
        // overlaps the next band, so no base colour shows through at the joins.
        for (int i = 0; i < count; ++i)
            shapes.push_back(rect(0, h * i / count, w, h / count + 1, colorAt(colors, i, "white")));
    } else if (type == "gores") {
        for (int i = 0; i < count; ++i)
            shapes.push_back(rect(w * i / count, 0, w / count + 1, h, colorAt(colors, i, "white")));
    } else if (type == "checks") {
        // Half as many rows as columns keeps the cells square on the 2:1 picture: count 8 gives 4
        // rows of 16 by 16 cells. Colouring by r + c makes neighbours differ when there are two
        // colours.
        const int rows = std::max(2, count / 2);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < count; ++c)
                shapes.push_back(rect(w * c / count, h * r / rows, w / count + 1, h / rows + 1,
                                      colorAt(colors, static_cast<std::size_t>(r + c), "white")));
    } else if (type == "dots" || type == "stars" || type == "panels") {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < count; ++c) {
                // Odd rows shift by half a cell. With count 4, row 0 has its centres at x 8, 40,
                // 72 and 104, and row 1 at 24, 56, 88 and 120.
                const float x = w * (c + 0.5f * (r % 2) + 0.25f) / count, y = h * (r + 0.5f) / 3;
                const std::string fill = colorAt(colors, static_cast<std::size_t>(r * count + c), "black");
                if (type == "dots") {
                    shapes.push_back(circle(x, y, h / 10, fill));
                } else if (type == "stars") {
                    shapes.push_back({{"type", "star"},
                                      {"center", {x, y}},
                                      {"points", 5},
                                      {"outer", h / 8},
                                      {"inner", h / 18},
                                      {"fill", fill}});
                } else {
                    json pts = json::array();
                    for (int k = 0; k < 5; ++k) {
                        // The first corner lies straight along -y from the centre, and the others
                        // follow every 72 degrees.
                        const float a = -platform::kPi / 2 + 2 * platform::kPi * k / 5;
                        pts.push_back({x + std::cos(a) * h / 9, y + std::sin(a) * h / 9});
                    }
                    shapes.push_back({{"type", "polygon"}, {"points", pts}, {"fill", fill}});
                }
            }
    } else if (type == "seams" || type == "zigzag") {
        const std::string c = colorAt(colors, 0, "crimson");
        // An even number, so that the zigzag has the same height at both ends and the line closes
        // where the picture's edges meet.
        const int segs = 16;
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < segs; ++i) {
                // Height of joint j on line k. The zigzag runs about 19.2 and 44.8, 5 up or down
                // by turns. The seams are two full sine waves between about 14 and 50, the second
                // shifted by half a wave so that the two cross.
                auto yAt = [&](int j) {
                    const float t = static_cast<float>(j) / segs;
                    if (type == "zigzag") return h * (0.3f + 0.4f * k) + ((j % 2) ? 5.0f : -5.0f);
                    return h * (0.5f + 0.28f * std::sin(2 * platform::kPi * t * 2 + k * platform::kPi));
                };
                const float x0 = w * i / segs, x1 = w * (i + 1) / segs;
                shapes.push_back(line(x0, yAt(i), x1, yAt(i + 1), type == "zigzag" ? 4.0f : 1.5f, c));
                // Stitches: a stroke 6 high across the seam near the start of each segment.
                if (type == "seams") shapes.push_back(line(x0 + 2, yAt(i) - 3, x0 + 2, yAt(i) + 3, 1.2f, c));
            }
    } else if (type == "halves") {
        shapes.push_back(rect(0, 0, w, h / 2, colorAt(colors, 0, "crimson")));
        shapes.push_back(rect(0, h / 2, w, h / 2, colorAt(colors, 1, "white")));
        // Painted last, so this 6-pixel belt covers the join of the two halves, from y 29 to 35.
        shapes.push_back(rect(0, h / 2 - 3, w, 6, colorAt(colors, 2, "black")));
    } else if (type == "ribs") {
        // Each rib takes the middle fifth of its cell: with count 4, the first runs from x 12.8 to
        // 19.2.
        for (int i = 0; i < count; ++i)
            shapes.push_back(rect(w * (i + 0.4f) / count, 0, w * 0.2f / count, h, colorAt(colors, i, "brown")));
    } else if (type == "continents") {
        // Fixed blobs, so the same ball always shows the same map.
        const float spots[][3] = {{14, 20, 9},  {22, 30, 7},  {46, 24, 10}, {54, 40, 6}, {80, 18, 8},
                                  {92, 28, 11}, {104, 44, 7}, {70, 50, 5},  {34, 46, 6}, {116, 22, 5}};
        for (std::size_t i = 0; i < std::size(spots); ++i)
            shapes.push_back(circle(spots[i][0], spots[i][1], spots[i][2], colorAt(colors, i, "green")));
        // The white caps at both poles come after the blobs so that they lie on top of them.
        shapes.push_back(rect(0, 0, w, 5, paletteHex("white")));
        shapes.push_back(rect(0, h - 5, w, 5, paletteHex("white")));
    } else if (type == "lines") {
        // A basketball's ribs: the equator and four meridians.
        const std::string c = colorAt(colors, 0, "black");
        shapes.push_back(rect(0, h / 2 - 1.5f, w, 3, c));
        // The first meridian starts at x 0, the edge where the picture wraps; with count 4 the
        // others start at 32, 64 and 96.
        for (int i = 0; i < count; ++i) shapes.push_back(rect(w * i / count, 0, 3, h, c));
    }
    return {{"size", {kTexW, kTexH}}, {"background", base}, {"shapes", shapes}};
}

MeshKind shapeKind(const std::string& s) {
    if (s == "box") return MeshKind::Box;
    if (s == "cylinder") return MeshKind::Cylinder;
    if (s == "capsule") return MeshKind::Capsule;
    return MeshKind::Sphere;
}

// All or nothing: unless the key holds an array of exactly three numbers, the whole fallback is
// used.
Vec3 vec3Param(const json& j, const char* key, Vec3 fallback) {
    if (!j.is_object() || !j.contains(key)) return fallback;
    const json& a = j[key];
    if (!a.is_array() || a.size() != 3 || !a[0].is_number() || !a[1].is_number() || !a[2].is_number()) return fallback;
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
}

// Sizes are diameters, so the flame sphere is 8 percent wider than the ball. The trail's upward
// gravity makes its short-lived particles rise.
void buildFireLook(GameObject& fire) {
    const float d = 2 * MatchTuning::kBallRadius;
    mesh(fire, "Flame", MeshKind::Sphere, {d * 1.08f, d * 1.08f, d * 1.08f}, paletteColor("flame"));
    mesh(fire, "Core", MeshKind::Sphere, {d * 0.8f, d * 0.8f, d * 0.8f}, paletteColor("ember"), {0, 0.05f, -0.12f});
    auto* trail = fire.addComponent<platform::ParticleSystem>();
    trail->loop = true;
    trail->burstCount = 8;
    trail->lifetime = 0.25f;
    trail->speed = 2.5f;
    trail->spreadAngle = 180;
    trail->startSize = 0.45f;
    trail->endSize = 0.1f;
    trail->gravity = {0, 3, 0};
    trail->color = paletteColor("flame");
}

}  // namespace

void buildBall(GameObject& root, const json& given) {
    // Static, so the reference to it below does not depend on a temporary.
    static const json kNone = json::object();
    const json& params = given.is_object() ? given : kNone;
    const float radius = MatchTuning::kBallRadius;
    root.setTag(Tags::kBall);
    root.setLayer(MatchTuning::kBallLayer);

    auto* body = root.addComponent<platform::Rigidbody>();
    body->setMass(MatchTuning::kBallMass);
    body->setDrag(MatchTuning::kBallDrag);
    body->setAngularDrag(MatchTuning::kBallAngularDrag);
    body->setMaxAngularVelocity(MatchTuning::kBallMaxSpin);
    body->setUseGravity(false);                        // the ball adds its own gravity in play, and hangs still before
    body->setConstraints(platform::kFreezePositionZ);  // the rally is played in the x-y plane

    auto* collider = root.addComponent<platform::SphereCollider>();
    collider->setRadius(radius);
    // A material of its own: a fire ball changes its bounciness for this ball only.
    collider->material().bounciness = MatchTuning::kBallBounciness;
    collider->material().friction = MatchTuning::kBallFriction;

    // The normal look: the patterned sphere, then the shapes that make this ball itself.
    const std::string name = params.value("name", root.name());
    auto* nor = pivot(root, "NorBall", {});
    const std::string base = params.value("base", std::string("white"));
    auto* sphere = mesh(*nor, "Sphere", MeshKind::Sphere, {2 * radius, 2 * radius, 2 * radius}, Color::white());
    // The texture's key carries the ball's name, such as "ball:pumpkin"; without a name in the
    // descriptor the object's own name is used.
    sphere->texture = recipeTexture("ball:" + name,
                                    patternRecipe(paletteHex(base), params.value("pattern", json::object())));
    if (params.contains("features") && params["features"].is_array()) {
        // Counts only the features actually built, so the names run on without gaps when an entry
        // that is not an object is skipped.
        int i = 0;
        for (const json& f : params["features"]) {
            if (!f.is_object()) continue;
            // Size and position are given in ball radii, hence the factor; the rotation is passed
            // on unscaled.
            mesh(*nor, "Feature" + std::to_string(i++), shapeKind(f.value("shape", std::string("sphere"))),
                 vec3Param(f, "size", {0.3f, 0.3f, 0.3f}) * radius, paletteParam(f, "color", "white"),
                 vec3Param(f, "at", {}) * radius, vec3Param(f, "rot", {}));
        }
    }

    auto* fire = pivot(root, "FireBall", {});
    buildFireLook(*fire);
    // Hidden after it is fully built; the view gets both looks below.
    fire->setActive(false);

    auto* view = root.addComponent<BallView>();
    view->m_body = body;
    view->m_norBall = nor;
    view->m_fireBall = fire;
}

void registerBall() { platform::Prefabs::registerBuilder("ball", buildBall); }

}  // namespace game::prefabs
