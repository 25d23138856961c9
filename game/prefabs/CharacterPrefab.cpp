/*
 * Builds a player or opponent from a JSON descriptor: physics body, a jointed model made of simple
 * shapes, two trigger hands, and the animation states that pose the model. buildCharacter runs the
 * steps in order. The model comes first, because the states read the rest position of its hips,
 * and the view components come last, because they are given the animator, body, model pivot and
 * hands. The pivot names set in buildModel are the same names the poses use, so the two must
 * change together. Side decides the tag, where the smash hand hangs, which view classes are
 * attached and whether floor markers are added.
 */
#include "game/prefabs/CharacterPrefab.h"
#include "game/shell/Tags.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "game/match/AiHandView.h"
#include "game/match/AiTopHandView.h"
#include "game/match/AiView.h"
#include "game/match/PlayerHandView.h"
#include "game/match/PlayerTopHandView.h"
#include "game/match/PlayerView.h"
#include "game/prefabs/FloorMarker.h"
#include "game/prefabs/MatchTuning.h"
#include "game/prefabs/ModelKit.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace game::prefabs {

using nlohmann::json;
using platform::Color;
using platform::GameObject;
using platform::MeshKind;
using platform::Vec3;

namespace {

// The model's measures at height factor 1 (feet at y 0, facing +z).
constexpr float kHipY = 0.9f;
// Only the legs and the hip height scale with the height factor; the torso, arm and head measures
// below are used as they are.
constexpr float kLegLength = 0.86f;
constexpr float kTorsoLength = 0.74f;
constexpr float kShoulderY = 0.68f;  // above the torso pivot
constexpr float kNeckY = 0.8f;
constexpr float kHeadSize = 0.5f;

// A missing key and a value of another type both give the fallback, so a number under "hat" counts
// as no hat at all.
std::string str(const json& p, const char* key, const char* fallback) {
    auto it = p.find(key);
    return it != p.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}
float num(const json& p, const char* key, float fallback) {
    auto it = p.find(key);
    return it != p.end() && it->is_number() ? it->get<float>() : fallback;
}

// Hair is placed from the head pivot at the neck. The skull's centre is half a head size above it,
// so heights near s * 0.78 lie towards the crown. A style with no branch of its own gets just the
// cap, which is how the default "short" is made.
void buildHair(GameObject& head, const std::string& style, Color c) {
    const float s = kHeadSize;
    const Vec3 top{0, s * 0.78f, 0};
    if (style == "bald") return;
    if (style == "spiky") {
        // i - 2 runs from -2 to 2, so the spikes stand from x -0.18 to 0.18 and tilt from -32 to
        // 32 degrees, with the odd ones set 0.03 further back.
        for (int i = 0; i < 5; ++i)
            mesh(head, "Spike" + std::to_string(i), MeshKind::Box, {0.1f, 0.24f, 0.1f}, c,
                 top + Vec3{(i - 2) * 0.09f, 0.04f, -0.03f * (i % 2)}, {0, 45, (i - 2) * 16.0f});
        mesh(head, "HairCap", MeshKind::Sphere, {s * 1.04f, s * 0.6f, s * 1.04f}, c, {0, s * 0.62f, -0.02f});
        return;
    }
    if (style == "mohawk") {
        mesh(head, "Crest", MeshKind::Box, {0.1f, 0.22f, s * 1.0f}, c, top + Vec3{0, 0.06f, -0.04f});
        return;
    }
    if (style == "afro") {
        mesh(head, "Afro", MeshKind::Sphere, {s * 1.45f, s * 1.2f, s * 1.4f}, c, {0, s * 0.68f, -0.06f});
        return;
    }
    // Shared base of the remaining styles; long, bun and ponytail each add one shape behind the
    // head.
    mesh(head, "HairCap", MeshKind::Sphere, {s * 1.06f, s * 0.66f, s * 1.06f}, c, {0, s * 0.64f, -0.03f});
    if (style == "long")
        mesh(head, "HairBack", MeshKind::Box, {s * 1.0f, s * 1.1f, 0.14f}, c, {0, s * 0.12f, -s * 0.42f});
    if (style == "bun") mesh(head, "Bun", MeshKind::Sphere, {0.22f, 0.22f, 0.22f}, c, {0, s * 1.0f, -s * 0.3f});
    if (style == "ponytail")
        mesh(head, "Tail", MeshKind::Capsule, {0.12f, 0.22f, 0.12f}, c, {0, s * 0.3f, -s * 0.62f}, {-25, 0, 0});
}

// Several names share a base shape and differ by an extra piece, so a change to the cap, for
// example, also changes the police hat. A name with no branch, such as "none", adds nothing.
void buildHat(GameObject& head, const std::string& hat, Color c) {
    const float s = kHeadSize;
    const Vec3 crown{0, s * 0.9f, 0};
    if (hat == "cap" || hat == "police") {
        mesh(head, "HatTop", MeshKind::Sphere, {s * 1.08f, s * 0.62f, s * 1.08f}, c, {0, s * 0.7f, 0});
        mesh(head, "Peak", MeshKind::Box, {s * 0.8f, 0.04f, s * 0.5f}, c, {0, s * 0.58f, s * 0.55f});
        if (hat == "police")
            mesh(head, "Badge", MeshKind::Sphere, {0.1f, 0.1f, 0.04f}, paletteColor("gold"), {0, s * 0.82f, s * 0.52f});
    } else if (hat == "crown") {
        mesh(head, "CrownBand", MeshKind::Cylinder, {s * 0.9f, 0.08f, s * 0.9f}, c, crown);
        for (int i = 0; i < 5; ++i) {
            // Five tips 72 degrees apart, on a circle of radius 0.2 around the crown's centre.
            const float a = 2 * platform::kPi * i / 5;
            mesh(head, "CrownTip" + std::to_string(i), MeshKind::Box, {0.08f, 0.16f, 0.08f}, c,
                 crown + Vec3{std::cos(a) * s * 0.4f, 0.14f, std::sin(a) * s * 0.4f}, {0, 45, 0});
        }
    } else if (hat == "wizard" || hat == "santa") {
        // A pointed hat from stacked discs, each smaller than the one below.
        for (int i = 0; i < 5; ++i) {
            // The width factor falls from 1 to 0.81, 0.62, 0.43 and 0.24, while each disc sits
            // 0.12 higher and 0.02 further back, which bends the point slightly backwards.
            const float k = 1.0f - i * 0.19f;
            mesh(head, "HatTier" + std::to_string(i), MeshKind::Cylinder, {s * 1.1f * k, 0.07f, s * 1.1f * k}, c,
                 crown + Vec3{0, i * 0.12f, -i * 0.02f});
        }
        if (hat == "santa") {
            mesh(head, "HatRim", MeshKind::Cylinder, {s * 1.15f, 0.06f, s * 1.15f}, paletteColor("white"), crown);
            // The top disc is 0.48 above the crown, so the pompom at 0.62 sits over the tip.
            mesh(head, "Pompom", MeshKind::Sphere, {0.14f, 0.14f, 0.14f}, paletteColor("white"),
                 crown + Vec3{0, 0.62f, -0.1f});
        } else {
            mesh(head, "HatBrim", MeshKind::Cylinder, {s * 1.7f, 0.03f, s * 1.7f}, c, crown - Vec3{0, 0.04f, 0});
            mesh(head, "HatStar", MeshKind::Sphere, {0.08f, 0.08f, 0.08f}, paletteColor("sun"),
                 crown + Vec3{0.08f, 0.2f, s * 0.5f});
        }
    } else if (hat == "helmet" || hat == "horns") {
        mesh(head, "Helmet", MeshKind::Sphere, {s * 1.12f, s * 0.74f, s * 1.12f}, c, {0, s * 0.68f, 0});
        // The else below belongs to this test, so a plain helmet gets the visor and a horned one
        // does not. The horns mirror each other, at x -0.31 rolled by 40 degrees and at 0.31 by
        // -40.
        if (hat == "horns")
            for (int side = -1; side <= 1; side += 2)
                mesh(head, side < 0 ? "HornL" : "HornR", MeshKind::Capsule, {0.1f, 0.16f, 0.1f}, paletteColor("cream"),
                     {side * s * 0.62f, s * 0.9f, 0}, {0, 0, side * -40.0f});
        else
            mesh(head, "Visor", MeshKind::Box, {s * 0.9f, 0.05f, 0.08f}, paletteColor("charcoal"),
                 {0, s * 0.5f, s * 0.5f});
    } else if (hat == "headband") {
        mesh(head, "Band", MeshKind::Cylinder, {s * 1.06f, 0.05f, s * 1.06f}, c, {0, s * 0.66f, 0});
    } else if (hat == "beanie" || hat == "hood") {
        mesh(head, "Beanie", MeshKind::Sphere, {s * 1.12f, s * 0.8f, s * 1.12f}, c, {0, s * 0.72f, -0.02f});
        // A hood is the beanie plus a second sphere lower down, behind the head.
        if (hat == "hood")
            mesh(head, "HoodBack", MeshKind::Sphere, {s * 1.2f, s * 1.1f, s * 0.8f}, c, {0, s * 0.4f, -s * 0.25f});
    } else if (hat == "halo") {
        mesh(head, "Halo", MeshKind::Cylinder, {s * 0.9f, 0.02f, s * 0.9f}, c, {0, s * 1.25f, 0});
    } else if (hat == "bow") {
        for (int side = -1; side <= 1; side += 2)
            mesh(head, side < 0 ? "BowL" : "BowR", MeshKind::Box, {0.16f, 0.12f, 0.06f}, c,
                 {side * 0.1f, s * 1.05f, -0.02f}, {0, 0, side * 20.0f});
    }
}

// Adds eyes and a mouth to every face, then whatever the chosen name asks for. Names with no test,
// such as "none", leave the plain face.
void buildFace(GameObject& head, const std::string& face, Color c) {
    const float s = kHeadSize;
    // 0.23, just inside the skull's radius of 0.25, so flat features are partly sunk into the head
    // instead of floating before it.
    const float front = s * 0.46f;
    const Color ink = paletteColor("black");
    for (int side = -1; side <= 1; side += 2) {
        // The patch takes the place of the eye at x -0.1, so that eye is not built.
        if (face == "eyepatch" && side < 0) continue;
        mesh(head, side < 0 ? "EyeL" : "EyeR", MeshKind::Sphere, {0.07f, 0.09f, 0.05f}, ink,
             {side * 0.1f, s * 0.55f, front});
    }
    if (face == "eyepatch") {
        // A little further forward than the eyes, so the patch lies outermost.
        mesh(head, "Patch", MeshKind::Box, {0.14f, 0.12f, 0.04f}, c, {-0.1f, s * 0.55f, front + 0.01f});
        mesh(head, "Strap", MeshKind::Cylinder, {s * 1.04f, 0.02f, s * 1.04f}, c, {0, s * 0.58f, 0}, {0, 0, -18});
    } else if (face == "glasses" || face == "mask") {
        // A mask is the same bar as the glasses, only higher: 0.12 against 0.08.
        mesh(head, "Glasses", MeshKind::Box, {s * 0.82f, face == "mask" ? 0.12f : 0.08f, 0.04f}, c,
             {0, s * 0.55f, front + 0.02f});
    }
    // The big beard is 0.45 high instead of 0.25 and its centre is lower, so the added length
    // hangs mostly below the chin.
    if (face == "beard" || face == "bigbeard")
        mesh(head, "Beard", MeshKind::Sphere, {s * 0.8f, face == "bigbeard" ? s * 0.9f : s * 0.5f, s * 0.5f}, c,
             {0, face == "bigbeard" ? s * 0.05f : s * 0.2f, s * 0.3f});
    if (face == "mustache") mesh(head, "Mustache", MeshKind::Box, {0.2f, 0.05f, 0.05f}, c, {0, s * 0.38f, front});
    mesh(head, "Mouth", MeshKind::Box, {0.1f, 0.025f, 0.03f}, paletteColor("crimson"), {0, s * 0.33f, front - 0.01f});
}

// These pieces hang on the torso pivot, so they lean with it in every pose. The model faces +z, so
// negative z puts them behind the body. An unknown name adds nothing.
void buildBack(GameObject& torso, const std::string& back, Color c) {
    if (back == "cape") {
        mesh(torso, "Cape", MeshKind::Box, {0.7f, 0.95f, 0.04f}, c, {0, 0.3f, -0.24f}, {-8, 0, 0});
    } else if (back == "wings") {
        for (int side = -1; side <= 1; side += 2)
            mesh(torso, side < 0 ? "WingL" : "WingR", MeshKind::Box, {0.5f, 0.6f, 0.04f}, c,
                 {side * 0.32f, 0.55f, -0.25f}, {0, side * 30.0f, side * -25.0f});
    } else if (back == "guitar") {
        // Turned 90 degrees about x, so the disc stands upright with its flat side against the
        // back.
        mesh(torso, "GuitarBody", MeshKind::Cylinder, {0.42f, 0.05f, 0.42f}, c, {0.05f, 0.25f, -0.24f}, {90, 0, 0});
        mesh(torso, "GuitarNeck", MeshKind::Box, {0.07f, 0.6f, 0.04f}, paletteColor("brown"), {0.2f, 0.62f, -0.26f},
             {0, 0, -30});
    } else if (back == "shield") {
        mesh(torso, "Shield", MeshKind::Cylinder, {0.6f, 0.04f, 0.6f}, c, {0, 0.4f, -0.26f}, {90, 0, 0});
    }
}

/// The body shapes, under the turning root: everything a pose moves has its own pivot.
float buildModel(GameObject& bodyBg, const json& p) {
    // Out-of-range values are clamped rather than refused: a height of 2 builds as 1.15. Height
    // moves the hips and stretches the legs, while build widens the shorts and shirt and spreads
    // the limbs.
    const float h = std::clamp(num(p, "height", 1.0f), 0.8f, 1.15f);
    const float w = std::clamp(num(p, "build", 1.0f), 0.8f, 1.3f);
    const Color skin = paletteParam(p, "skin", "skin2");
    const Color shirt = paletteParam(p, "shirt", "blue");
    const Color shorts = paletteParam(p, "shorts", "navy");
    const Color shoes = paletteParam(p, "shoes", "white");

    // Root of the posed joints: legs and torso hang from it, and arms and head from the torso, so
    // moving the hips carries the whole figure. The poses find these pivots by name.
    auto* hips = pivot(bodyBg, "Hips", {0, kHipY * h, 0});
    mesh(*hips, "Shorts", MeshKind::Box, {0.56f * w, 0.3f, 0.34f * w}, shorts, {0, -0.05f, 0});
    for (int side = -1; side <= 1; side += 2) {
        // The pivot is the hip joint, and the leg's shapes sit below it at negative y, so rotating
        // the pivot swings the whole leg from the top.
        auto* leg = pivot(*hips, side < 0 ? "LegL" : "LegR", {side * 0.15f * w, -0.1f, 0});
        mesh(*leg, "Thigh", MeshKind::Capsule, {0.2f, kLegLength * h * 0.25f, 0.2f}, skin,
             {0, -kLegLength * h * 0.42f, 0});
        mesh(*leg, "Shoe", MeshKind::Box, {0.2f, 0.12f, 0.32f}, shoes, {0, -kLegLength * h + 0.06f, 0.05f});
    }
    auto* torso = pivot(*hips, "Torso", {0, 0.08f, 0});
    mesh(*torso, "Shirt", MeshKind::Capsule, {0.6f * w, kTorsoLength * 0.3f, 0.36f * w}, shirt,
         {0, kTorsoLength * 0.5f, 0});
    // Half the shirt's depth of 0.36 * w, which keeps the plate on the chest whatever the build.
    mesh(*torso, "Number", MeshKind::Box, {0.16f, 0.2f, 0.02f}, paletteColor("white"),
         {0, kTorsoLength * 0.5f, 0.18f * w});
    for (int side = -1; side <= 1; side += 2) {
        // Placed at the shoulder with sleeve, limb and fist on or below it, so a pose's angle
        // turns the arm about the shoulder. The offset grows with build to stay beside the shirt.
        auto* arm = pivot(*torso, side < 0 ? "ArmL" : "ArmR", {side * 0.36f * w, kShoulderY, 0});
        mesh(*arm, "Sleeve", MeshKind::Sphere, {0.22f, 0.22f, 0.22f}, shirt);
        mesh(*arm, "Limb", MeshKind::Capsule, {0.15f, 0.24f, 0.15f}, skin, {0, -0.32f, 0});
        mesh(*arm, "Fist", MeshKind::Sphere, {0.17f, 0.17f, 0.17f}, skin, {0, -0.6f, 0});
    }
    auto* head = pivot(*torso, "Head", {0, kNeckY, 0});
    mesh(*head, "Skull", MeshKind::Sphere, {kHeadSize, kHeadSize * 1.05f, kHeadSize}, skin, {0, kHeadSize * 0.5f, 0});
    mesh(*head, "Nose", MeshKind::Sphere, {0.07f, 0.08f, 0.08f}, skin, {0, kHeadSize * 0.45f, kHeadSize * 0.5f});
    // Keys left out of the descriptor give short brown hair, a plain face, no hat and nothing on
    // the back.
    buildHair(*head, str(p, "hairStyle", "short"), paletteParam(p, "hair", "hairBrown"));
    buildFace(*head, str(p, "face", "none"), paletteParam(p, "faceColor", "hairBrown"));
    buildHat(*head, str(p, "hat", "none"), paletteParam(p, "hatColor", "crimson"));
    buildBack(*torso, str(p, "back", "none"), paletteParam(p, "backColor", "crimson"));
    return kHipY * h;
}

/// The player's own ring, for the whole match: a white rim round a disc in the player's side
/// colour (the sky of the "YOU" plate and the player's fans' flag), opaque over the wood. No
/// opponent carries one, so it reads the same against any of them. It stays on the floor while
/// the player jumps.
GameObject* buildRing(GameObject& root) {
    auto* ring = pivot(root, "PlayerRing", {});
    ring->addComponent<FloorMarker>();
    mesh(*ring, "Rim", MeshKind::Cylinder, {1.7f, 0.01f, 1.7f}, paletteColor("white"), {0, 0, 0});
    // Raised by 0.005 so that the disc shows above the rim, which then appears only as the border
    // between their widths of 1.4 and 1.7.
    mesh(*ring, "Disc", MeshKind::Cylinder, {1.4f, 0.01f, 1.4f}, paletteColor("sky"), {0, 0.005f, 0});
    return ring;
}

/// The player's start marker: a ring under the feet and an arrow over the head, in the sun colour.
GameObject* buildMarker(GameObject& root) {
    // One pivot holds the ring and the arrow, so whoever gets the returned pointer can show or
    // hide them together.
    auto* fg = pivot(root, "Fg", {});
    const Color sun = paletteColor("sun");
    mesh(*fg, "Ring", MeshKind::Cylinder, {1.5f, 0.02f, 1.5f}, Color(sun.r, sun.g, sun.b, 0.55f), {0, 0.03f, 0});
    mesh(*fg, "ArrowShaft", MeshKind::Box, {0.14f, 0.4f, 0.14f}, sun, {0, 3.2f, 0});
    // The two short bars tilt opposite ways under the shaft and meet in a tip that points down at
    // the character.
    mesh(*fg, "ArrowHeadL", MeshKind::Box, {0.12f, 0.36f, 0.12f}, sun, {-0.1f, 2.9f, 0}, {0, 0, 40});
    mesh(*fg, "ArrowHeadR", MeshKind::Box, {0.12f, 0.36f, 0.12f}, sun, {0.1f, 2.9f, 0}, {0, 0, -40});
    return fg;
}

}  // namespace

// Call this after the model is built, since it looks up the "Hips" part. Each state is a function
// that sets joint angles in degrees from the time t. The functions outlive this call, so they
// capture the rest position by value.
void addCharacterStates(platform::Animator& animator) {
    // The hips' rest height, so bobbing poses move them about where the model put them.
    platform::Transform* hipsT = animator.part("Hips");
    // Without a hips part the rest height of an unscaled model is used.
    const Vec3 hips = hipsT ? hipsT->localPosition() : Vec3{0, kHipY, 0};
    const float tau = 2 * platform::kPi;
    animator.addState("Idle", [hips, tau](platform::Pose& p, float t) {
        // 1.2 breaths per unit of t. The same wave lifts the hips by at most 0.025 and swings the
        // arms opposite ways, so the parts stay in step.
        const float breathe = std::sin(tau * 1.2f * t);
        p.setPosition("Hips", hips + Vec3{0, 0.025f * breathe, 0});
        p.setEulerAngles("ArmL", {8 * breathe, 0, -10});
        p.setEulerAngles("ArmR", {-8 * breathe, 0, 10});
        p.setEulerAngles("LegL", {4, 0, -3});
        p.setEulerAngles("LegR", {-4, 0, 3});
        p.setEulerAngles("Torso", {4, 0, 0});
        p.setEulerAngles("Head", {-3 * breathe, 0, 0});
    });
    animator.addState("SJump", [](platform::Pose& p, float t) {
        // Both arms go up for the pass, the legs tuck.
        const float k = std::min(1.0f, t / 0.15f);
        // k grows from 0 to 1 over the first 0.15 and then holds, so at t 0.075 the arms are
        // halfway, at -85 degrees.
        p.setEulerAngles("ArmL", {-170 * k, 0, -12});
        p.setEulerAngles("ArmR", {-170 * k, 0, 12});
        p.setEulerAngles("LegL", {-35 * k, 0, -4});
        p.setEulerAngles("LegR", {-20 * k, 0, 4});
        p.setEulerAngles("Torso", {-8 * k, 0, 0});
        p.setEulerAngles("Head", {-15 * k, 0, 0});
    });
    animator.addState("AJump", [](platform::Pose& p, float t) {
        // The hitting arm cocks back over the head and swings through at the strike.
        const float swing = std::clamp((t - 0.25f) / 0.12f, 0.0f, 1.0f);
        // swing is 0 until t 0.25 and 1 from 0.37 on. The arm therefore waits at -210 degrees,
        // passes -135 at 0.31 and ends at -60, while the torso tips forward and twists from 20 to
        // -20 with it.
        p.setEulerAngles("ArmR", {-210 + 150 * swing, 0, 25});
        p.setEulerAngles("ArmL", {-100, 0, -20});
        p.setEulerAngles("Torso", {-14 + 30 * swing, 20 - 40 * swing, 0});
        p.setEulerAngles("LegL", {-50, 0, -6});
        p.setEulerAngles("LegR", {25, 0, 6});
        p.setEulerAngles("Head", {-20, 0, 0});
    });
    animator.addState("Win", [hips, tau](platform::Pose& p, float t) {
        // Arms up in a V, waving, bouncing on the spot.
        const float wave = std::sin(tau * 2.0f * t);
        // The absolute value turns each half wave into a hop, three per unit of t, and keeps the
        // hips from dropping below their rest height.
        p.setPosition("Hips", hips + Vec3{0, 0.12f * std::abs(std::sin(tau * 1.5f * t)), 0});
        // Both arms use the same wave with opposite signs, so they open and close together,
        // between 20 and 50 degrees from upright.
        p.setEulerAngles("ArmL", {-165, 0, -35 - 15 * wave});
        p.setEulerAngles("ArmR", {-165, 0, 35 + 15 * wave});
        p.setEulerAngles("Head", {-20, 10 * wave, 0});
        p.setEulerAngles("Torso", {-6, 0, 5 * wave});
        p.setEulerAngles("LegL", {-10, 0, -8});
        p.setEulerAngles("LegR", {10, 0, 8});
    });
    animator.addState("Faile", [hips, tau](platform::Pose& p, float t) {
        // Slumped: bent over, head hanging, arms limp, knees giving.
        const float sway = std::sin(tau * 0.6f * t);
        // A fixed drop with no bob; only the slow sway of the torso and head moves in this state.
        p.setPosition("Hips", hips + Vec3{0, -0.14f, 0});
        p.setEulerAngles("Torso", {38, 0, 3 * sway});
        p.setEulerAngles("Head", {32, 8 * sway, 0});
        p.setEulerAngles("ArmL", {-25, 0, 4});
        p.setEulerAngles("ArmR", {-25, 0, -4});
        p.setEulerAngles("LegL", {-28, 0, -2});
        p.setEulerAngles("LegR", {-28, 0, 2});
    });
}

void buildCharacter(GameObject& root, const json& given) {
    static const json kNone = json::object();
    const json& p = given.is_object() ? given : kNone;
    // Only the exact value "ai" makes an opponent; a missing or different side builds a player.
    const bool isPlayer = str(p, "side", "player") != "ai";
    root.setTag(isPlayer ? Tags::kPlayer : Tags::kAi);
    root.setLayer(MatchTuning::kCharacterLayer);

    auto* body = root.addComponent<platform::Rigidbody>();
    body->setMass(MatchTuning::kCharacterMass);
    body->setDrag(MatchTuning::kCharacterDrag);
    body->setUseGravity(true);  // the world's gravity is the characters' gravity
    // Upright, and on the court's plane: the rules move characters along x and y only.
    body->setConstraints(platform::kFreezeRotation | platform::kFreezePositionZ);

    auto* capsule = root.addComponent<platform::CapsuleCollider>();
    capsule->setRadius(MatchTuning::kBodyRadius);
    capsule->setHeight(MatchTuning::kBodyHeight);
    // The centre is half the height up, so the capsule's lower end is at the root's origin, where
    // the model has its feet.
    capsule->setCenter({0, MatchTuning::kBodyHeight / 2, 0});
    // Never bounces: a character resting on the floor stays in touch with it, so its floor
    // contact comes once per landing and not again from hopping in place.
    capsule->material().bounciness = 0;
    // Minimum takes the lower value of the two touching materials, so the zero above wins even
    // against a bouncy floor.
    capsule->material().bounceCombine = platform::PhysicsCombine::Minimum;
    capsule->material().friction = MatchTuning::kBodyFriction;
    capsule->material().frictionCombine = platform::PhysicsCombine::Minimum;

    // The physics body may not rotate, so the visible model has a pivot of its own, which the view
    // can turn without touching the body or the hands.
    auto* bodyBg = pivot(root, "BodyBg", {});
    buildModel(*bodyBg, p);

    // The smash hand hangs over the head on the net's side: -x for the player, +x for the opponent.
    const float towardsNet = isPlayer ? -1.0f : 1.0f;
    auto* hand = pivot(root, "Hand", {towardsNet * MatchTuning::kHandForward, MatchTuning::kHandHeight, 0});
    // The hands react to the ball only.
    hand->setLayer(MatchTuning::kHandLayer);
    auto* handTrigger = hand->addComponent<platform::SphereCollider>();
    handTrigger->setRadius(MatchTuning::kHandRadius);
    // As a trigger it reports the ball's overlap without pushing it away.
    handTrigger->setTrigger(true);
    // The mask has the ball layer's bit alone, so floor, net and the characters' own capsules do
    // not set the hand off.
    handTrigger->setCollisionMask(MatchTuning::layerBit(MatchTuning::kBallLayer));
    const Color skin = paletteParam(p, "skin", "skin2");
    mesh(*hand, "Fist", MeshKind::Sphere, {0.42f, 0.42f, 0.42f}, skin);
    const Color glow = paletteColor(isPlayer ? "sun" : "coral");
    mesh(*hand, "Glow", MeshKind::Sphere, {0.8f, 0.8f, 0.8f}, Color(glow.r, glow.g, glow.b, 0.35f));

    // Centred over the character, with a box trigger and no shape to see. Unlike the smash hand it
    // is left active.
    auto* top = pivot(root, "TopHand", {0, MatchTuning::kTopHandHeight, 0});
    top->setLayer(MatchTuning::kHandLayer);
    auto* topTrigger = top->addComponent<platform::BoxCollider>();
    topTrigger->setSize(MatchTuning::kTopHandSize);
    topTrigger->setTrigger(true);
    topTrigger->setCollisionMask(MatchTuning::layerBit(MatchTuning::kBallLayer));

    auto* animator = root.addComponent<platform::Animator>();
    // Needs the model built above: on a bare root the hips lookup would miss, and a tall or short
    // character would bob around the wrong height.
    addCharacterStates(*animator);

    // Both branches make the same links: the view gets animator, body, model pivot and smash hand,
    // and each hand gets a pointer back to the view. Only the player also gets the start marker
    // and the ring.
    if (isPlayer) {
        auto* view = root.addComponent<PlayerView>();
        view->m_Ani = animator;
        view->m_body = body;
        view->m_bodyBg = &bodyBg->transform();
        view->m_fg = buildMarker(root);
        buildRing(root);
        auto* handView = hand->addComponent<PlayerHandView>();
        // View and hand point at each other, so either can reach the other without a search; the
        // top hand's link goes one way only.
        handView->m_PlayerView = view;
        view->m_handObj = handView;
        top->addComponent<PlayerTopHandView>()->m_PlayerView = view;
    } else {
        auto* view = root.addComponent<AiView>();
        view->m_ani = animator;
        view->m_body = body;
        view->m_bodyBg = &bodyBg->transform();
        // The opponent's hand timing can be set per character in the descriptor; a missing or
        // non-numeric value takes the shared tuning default.
        view->m_handEventTime = num(p, "handEventTime", MatchTuning::kAiHandEventTime);
        auto* handView = hand->addComponent<AiHandView>();
        handView->m_AiView = view;
        view->m_handObj = handView;
        top->addComponent<AiTopHandView>()->m_AiView = view;
    }
    hand->setActive(false);  // shown only while a smash has it open
}

// The name given here is the key by which prefabs ask for this builder, so it must match the one
// used in the descriptors.
void registerCharacter() { platform::Prefabs::registerBuilder("character", buildCharacter); }

}  // namespace game::prefabs
