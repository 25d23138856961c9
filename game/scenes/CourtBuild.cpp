// The enclosed court (floor, net, end walls, ceiling, limit volumes), the halls around it and the
// audience.
#include "game/scenes/CourtBuild.h"
#include "game/shell/Tags.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/match/PlantView.h"
#include "game/match/WallFwView.h"
#include "game/prefabs/MatchTuning.h"
#include "game/prefabs/ModelKit.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace game::scenes {

using game::prefabs::mesh;
using game::prefabs::paletteColor;
using game::prefabs::pivot;
using platform::Color;
using platform::GameObject;
using platform::MeshKind;
using platform::Vec3;
namespace T = MatchTuning;

namespace {

/// A static box collider (with its look when `color` is not clear) at a world-aligned centre.
GameObject* slab(GameObject& parent, const std::string& name, Vec3 centre, Vec3 size, const char* tag, float bounciness,
                 Color color) {
    // One size serves both the collider and the mesh, so the surface a ball hits is the one that
    // is drawn. A null tag, as the floor passes, sets none, and a colour with alpha 0 gives a
    // collider with no mesh at all.
    auto* go = pivot(parent, name, centre);
    if (tag) go->setTag(tag);
    auto* box = go->addComponent<platform::BoxCollider>();
    box->setSize(size);
    box->material().bounciness = bounciness;
    if (color.a > 0) {
        auto* m = go->addComponent<platform::MeshRenderer>();
        m->mesh = MeshKind::Box;
        m->size = size;
        m->color = color;
    }
    return go;
}

GameObject* limitVolume(GameObject& parent, const std::string& name, float xFrom, float xTo, bool isBack) {
    // The midpoint and the absolute width make the order of the two ends irrelevant: 2 to 5 and 5
    // to 2 both give a centre of 3.5 and a width of 3. The box fills the full height and depth of
    // the court, so a character cannot jump over it.
    auto* go = pivot(parent, name, {(xFrom + xTo) / 2, T::kCeilingHeight / 2, 0});
    go->setLayer(T::kLimitLayer);
    auto* box = go->addComponent<platform::BoxCollider>();
    box->setSize({std::abs(xTo - xFrom), T::kCeilingHeight, 2 * T::kHalfDepth});
    // A trigger reports overlaps instead of colliding, so the volume itself pushes nothing back.
    box->setTrigger(true);
    box->setCollisionMask(T::layerBit(T::kCharacterLayer));  // it only reads where the characters are
    // The flag is the one thing that tells a net-side volume from an end-wall one once both are
    // built.
    go->addComponent<WallFwView>()->m_isBack = isBack;
    return go;
}

Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

}  // namespace

Court buildCourt(platform::Transform& parent) {
    // The net stands at x 0 with the player's half at positive x and the opponent's at negative x.
    // Each solid part is shifted outward by half its thickness, so the inner faces lie exactly at
    // y 0, y H and x ±L, whatever S is.
    Court court;
    auto* root = pivot(parent.gameObject(), "Court", {});
    court.root = root;
    const float L = T::kHalfLength, H = T::kCeilingHeight, D = T::kHalfDepth, S = T::kSlab;
    const Color glass = paletteColor("glass");
    const Color frame = paletteColor("silver");

    // The floor: its top at y 0. The wood, the lines and the centre line under the net.
    court.floor = slab(*root, "Floor", {0, -S / 2, 0}, {2 * L + 2 * S, S, 2 * D + 2}, nullptr, T::kFloorBounciness,
                       paletteColor("courtWood"));
    court.floor->addComponent<PlantView>();
    const Color line = paletteColor("courtLine");
    // A box 0.02 thick centred at 0.01 spans 0 to 0.02, so the paint shows just above the floor's
    // top instead of sharing its plane. The line is 0.12 wide and inset by 0.1, so it ends 0.04
    // short of the wall.
    for (float x : {-L + 0.1f, L - 0.1f})
        mesh(*root, "EndLine", MeshKind::Box, {0.12f, 0.02f, 2 * D}, line, {x, 0.01f, 0});
    for (float z : {-D + 0.1f, D - 0.1f})
        mesh(*root, "SideLine", MeshKind::Box, {2 * L, 0.02f, 0.12f}, line, {0, 0.01f, z});
    for (float x : {-L / 2.5f, L / 2.5f})
        mesh(*root, "AttackLine", MeshKind::Box, {0.08f, 0.02f, 2 * D}, withAlpha(line, 0.7f), {x, 0.01f, 0});
    court.planeWall = &pivot(*root, "PlaneWall", {0, 0, 0})->transform();

    // The net: two halves, each tagged for the side a ball strikes it from.
    const float t = T::kNetHalfThickness, nh = T::kNetHeight;
    // The tags read from inside each half: the left half is closed by WallLeft on its left and by
    // this slab on its right, hence the right-hand tag on the left slab. The two slabs are t thick
    // each and meet at x 0, so swapping their tags would credit a net hit to the wrong half.
    slab(*root, "NetLeft", {-t / 2, nh / 2, 0}, {t, nh, 2 * D}, Tags::kPlatRight, T::kWallBounciness,
         withAlpha(paletteColor("white"), 0.55f));
    slab(*root, "NetRight", {t / 2, nh / 2, 0}, {t, nh, 2 * D}, Tags::kPlatLeft, T::kWallBounciness,
         withAlpha(paletteColor("white"), 0.55f));
    // Centred 0.07 below the net's top and 0.14 high, the tape ends flush with it, and it
    // overhangs each face by 0.02 so that it does not share a plane with the slabs.
    mesh(*root, "NetTape", MeshKind::Box, {2 * t + 0.04f, 0.14f, 2 * D}, paletteColor("white"), {0, nh - 0.07f, 0});
    for (float z : {-D - 0.1f, D + 0.1f})
        mesh(*root, "NetPost", MeshKind::Cylinder, {0.16f, nh / 2 + 0.1f, 0.16f}, frame, {0, nh / 2, z});

    // End walls and ceiling: glass in a frame, so the halls show through.
    slab(*root, "WallLeft", {-L - S / 2, H / 2, 0}, {S, H + 2 * S, 2 * D + 2}, Tags::kPlatLeft, T::kWallBounciness,
         glass);
    // The wall runs from -S to H + S, past the outer faces of the floor and ceiling slabs, which
    // in turn reach S beyond ±L. This overlap leaves no gap at the corners.
    slab(*root, "WallRight", {L + S / 2, H / 2, 0}, {S, H + 2 * S, 2 * D + 2}, Tags::kPlatRight, T::kWallBounciness,
         glass);
    slab(*root, "Ceiling", {0, H + S / 2, 0}, {2 * L + 2 * S, S, 2 * D + 2}, Tags::kPlatTop, T::kWallBounciness,
         withAlpha(glass, 0.08f));
    // The walls are 2 * D + 2 deep, so z = ±(D + 1) puts the pillars on their side edges.
    for (float x : {-L, L})
        for (float z : {-D - 1, D + 1}) mesh(*root, "Pillar", MeshKind::Box, {0.25f, H, 0.25f}, frame, {x, H / 2, z});
    for (float z : {-D - 1, D + 1}) mesh(*root, "Beam", MeshKind::Box, {2 * L, 0.2f, 0.25f}, frame, {0, H, z});

    // Limit volumes: each character stays off the net and inside its own end wall.
    const float g = t + T::kLimitNetGap, dep = T::kLimitDepth;
    // The index is the meaning here: player net, player back, opponent net, opponent back, as the
    // Court struct lists them. The opponent's pair mirrors the player's, g to g + dep becoming -g
    // - dep to -g.
    court.limits[0] = limitVolume(*root, "LimitPlayerNet", g, g + dep, false);
    court.limits[1] = limitVolume(*root, "LimitPlayerBack", L - dep, L, true);
    court.limits[2] = limitVolume(*root, "LimitAiNet", -g - dep, -g, false);
    court.limits[3] = limitVolume(*root, "LimitAiBack", -L, -L + dep, true);
    return court;
}

// ---- halls --------------------------------------------------------------------------------

namespace {

// All six fields are plain strings filled by position, so two colours in the wrong order still
// compile. Apart from the name, each is a key for paletteColor.
struct HallLook {
    const char* name;
    const char* wall;
    const char* stand;
    const char* ground;
    const char* banner;
    const char* accent;
};

// Back wall, stands and ground shared by every hall; colours make each its own.
GameObject* hallShell(GameObject& parent, const HallLook& look) {
    // Everything hangs from one pivot at the origin, so switching that object on or off takes the
    // whole hall with it.
    auto* hall = pivot(parent, look.name, {});
    mesh(*hall, "BackWall", MeshKind::Box, {90, 40, 1}, paletteColor(look.wall), {0, 14, 16});
    // The top lies at -0.05, a little under the court floor's top, so the two surfaces do not
    // flicker where they overlap.
    mesh(*hall, "Ground", MeshKind::Box, {90, 0.2f, 40}, paletteColor(look.ground), {0, -0.15f, 4});
    // Heights 0.8, 1.7 and 2.6 with centres 0.4, 0.85 and 1.3 put the base of each tier at y 0.
    // Each tier is 1.6 deep and 1.6 further back, so they form closed steps.
    for (int tier = 0; tier < 3; ++tier)
        mesh(*hall, "Stand" + std::to_string(tier), MeshKind::Box, {44, 0.8f + tier * 0.9f, 1.6f},
             paletteColor(look.stand), {0, 0.4f + tier * 0.45f, 6.2f + tier * 1.6f});
    // Six banners at x -20, -12, -4, 4, 12 and 20, starting with the accent colour. The back
    // wall's front face is at z 15.5, so they hang just before it.
    for (int i = 0; i < 6; ++i) {
        const float x = -20 + i * 8.0f;
        mesh(*hall, "Banner" + std::to_string(i), MeshKind::Box, {3, 4.5f, 0.1f},
             paletteColor(i % 2 ? look.banner : look.accent), {x, 12.5f, 15.4f});
    }
    mesh(*hall, "LightStrip", MeshKind::Box, {60, 0.3f, 0.2f}, paletteColor(look.accent), {0, 17, 15.4f});
    return hall;
}

void tree(GameObject& hall, float x, float z) {
    mesh(hall, "Trunk", MeshKind::Cylinder, {0.5f, 1.6f, 0.5f}, paletteColor("brown"), {x, 1.6f, z});
    mesh(hall, "Crown", MeshKind::Sphere, {3, 3, 3}, paletteColor("green"), {x, 4.2f, z});
}

}  // namespace

Halls buildHalls(platform::Transform& parent) {
    auto* root = pivot(parent.gameObject(), "Halls", {});
    Halls halls;
    halls.league = hallShell(*root, {"Room1", "navy", "panel", "charcoal", "sky", "sun"});

    // A row's position is the cup's index, used by the switch below and by halls.cups. Moving a
    // row means moving its case too, or a hall gets another's props.
    const HallLook cups[6] = {
        {"RoomCup1", "forest", "brown", "green", "lime", "sun"},          // the garden
        {"RoomCup2", "sky", "white", "ice", "ice", "blue"},               // the ice rink
        {"RoomCup3", "sand", "leather", "sand", "orange", "crimson"},     // the desert
        {"RoomCup4", "night", "navy", "black", "violet", "ember"},        // the night sky
        {"RoomCup5", "charcoal", "black", "charcoal", "flame", "ember"},  // the volcano
        {"RoomCup6", "crimson", "gold", "cream", "gold", "white"},        // the palace
    };
    for (int i = 0; i < 6; ++i) {
        GameObject* hall = hallShell(*root, cups[i]);
        switch (i) {
            case 0:
                for (float x : {-18.0f, -13.0f, 13.0f, 18.0f}) tree(*hall, x, 11);
                break;
            case 1:
                for (float x : {-17.0f, -12.0f, 12.0f, 17.0f})
                    mesh(*hall, "IcePillar", MeshKind::Box, {1.6f, 9, 1.6f}, paletteColor("glass"), {x, 4.5f, 11},
                         {0, 45, 0});
                // Centred at height 0, the flattened sphere has its lower half under the ground
                // and reads as a drift.
                mesh(*hall, "Snow", MeshKind::Sphere, {30, 3, 6}, paletteColor("white"), {0, 0, 13});
                break;
            case 2:
                // Widths go 8, 6.4, 4.8, 3.2, 1.6 and centres 0.6, 1.8, 3, 4.2, 5.4; with 1.2 high
                // steps each rests on the one below, up to y 6.
                for (float x : {-16.0f, 16.0f})
                    for (int step = 0; step < 5; ++step)
                        mesh(*hall, "Pyramid", MeshKind::Box, {8.0f - step * 1.6f, 1.2f, 8.0f - step * 1.6f},
                             paletteColor("sand"), {x, 0.6f + step * 1.2f, 12});
                mesh(*hall, "Sun", MeshKind::Sphere, {5, 5, 0.5f}, paletteColor("sun"), {10, 24, 15});
                break;
            case 3:
                // The sine scatters the heights between 14 and 24 without random numbers, so the
                // sky is the same on every run.
                for (int s = 0; s < 24; ++s)
                    mesh(*hall, "Star", MeshKind::Sphere, {0.35f, 0.35f, 0.1f}, paletteColor("white"),
                         {-36 + s * 3.1f, 19 + 5 * std::sin(s * 1.7f), 15.3f});
                mesh(*hall, "Moon", MeshKind::Sphere, {4, 4, 0.5f}, paletteColor("cream"), {-12, 25, 15});
                break;
            case 4:
                for (float x : {-16.0f, -11.0f, 11.0f, 16.0f}) {
                    mesh(*hall, "Torch", MeshKind::Cylinder, {0.5f, 2.5f, 0.5f}, paletteColor("charcoal"),
                         {x, 2.5f, 11});
                    mesh(*hall, "TorchFire", MeshKind::Sphere, {1.2f, 1.8f, 1.2f}, paletteColor("flame"),
                         {x, 5.6f, 11});
                }
                break;
            case 5:
                for (float x : {-17.0f, -12.0f, 12.0f, 17.0f})
                    mesh(*hall, "Column", MeshKind::Cylinder, {1.4f, 6, 1.4f}, paletteColor("gold"), {x, 6, 12});
                mesh(*hall, "TrophyCup", MeshKind::Cylinder, {3, 1.4f, 3}, paletteColor("gold"), {0, 22, 15});
                mesh(*hall, "TrophyBase", MeshKind::Box, {2, 1.5f, 1}, paletteColor("gold"), {0, 19.5f, 15});
                break;
        }
        // Only the league hall is left active when this function returns.
        hall->setActive(false);
        halls.cups[static_cast<std::size_t>(i)] = hall;
    }
    return halls;
}

// ---- audience -----------------------------------------------------------------------------

Audience buildAudience(platform::Transform& parent) {
    auto* root = pivot(parent.gameObject(), "Audience", {});
    // The counts 9 and 5 are repeated as the divisors in the fan loop and must change with these
    // lists.
    const char* shirts[] = {"crimson", "sun", "sky", "lime", "pink", "orange", "violet", "teal", "white"};
    const char* skins[] = {"skin1", "skin2", "skin3", "skin4", "skin5"};
    // The fans of the opponent sit on the left (x below 0), the player's on the right.
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? -1.0f : 1.0f;
        // The animator states below find the crowds by these exact names. The pivots stay at the
        // origin because the poses set positions outright: zero means seated.
        auto* crowd = pivot(*root, side == 0 ? "CrowdLeft" : "CrowdRight", {});
        // The fans of a half move together and are a few pixels tall: one draw for all of them.
        auto* fans = crowd->addComponent<platform::MeshBatch>();
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 9; ++i) {
                // The side term keeps the halves from matching: the first fan on the left has k 0
                // (crimson, skin1), the first on the right k 4 (pink, skin5).
                const int k = row * 9 + i + side * 4;
                // The second row is shifted by half a seat to show between the heads in front, and
                // its rise of 0.9 and step back of 1.6 follow the stand tiers.
                const Vec3 at{sign * (2.5f + i * 2.2f + row * 1.1f), 1.2f + row * 0.9f, 6.2f + row * 1.6f};
                fans->add({MeshKind::Capsule,
                           {0.7f, 0.45f, 0.5f},
                           paletteColor(shirts[k % 9]),
                           platform::Mat4::trs(at + Vec3{0, 0.45f, 0}, platform::Quat::identity(), {1, 1, 1})});
                fans->add({MeshKind::Sphere,
                           {0.45f, 0.45f, 0.45f},
                           paletteColor(skins[k % 5]),
                           platform::Mat4::trs(at + Vec3{0, 1.15f, 0}, platform::Quat::identity(), {1, 1, 1})});
            }
        mesh(*crowd, "Flag", MeshKind::Box, {1.6f, 1.0f, 0.05f}, paletteColor(side == 0 ? "coral" : "sky"),
             {sign * 6, 4.2f, 7.0f});
    }
    auto* animator = root->addComponent<platform::Animator>();
    const float tau = 2 * platform::kPi;
    // Cheering: the winning half's fans jump and wave, the losing half's sag and lean away.
    auto cheer = [tau](platform::Pose& p, float t, const char* up, const char* down, float k) {
        // The absolute value turns each sine cycle into two upward hops, about 3.6 a second, while
        // the signed sine below tilts alternate hops to opposite sides. Every term is scaled by k,
        // so k 0 is the resting pose for both crowds.
        p.setPosition(up, {0, k * 0.45f * std::abs(std::sin(tau * 1.8f * t)), 0});
        p.setEulerAngles(up, {0, 0, k * 3 * std::sin(tau * 1.8f * t)});
        p.setPosition(down, {0, -k * 0.2f, 0});
        p.setEulerAngles(down, {k * 8, 0, 0});
    };
    // The states run long after this function has returned, so the lambdas capture tau and cheer
    // by value; references would dangle.
    animator->addState("ready", [tau](platform::Pose& p, float t) {
        const float bob = 0.05f * std::sin(tau * 0.8f * t);
        p.setPosition("CrowdLeft", {0, bob, 0});
        p.setPosition("CrowdRight", {0, -bob, 0});
    });
    // The ball fell on the left: the player's fans on the right cheer.
    animator->addState("playleft", [cheer](platform::Pose& p, float t) { cheer(p, t, "CrowdRight", "CrowdLeft", 1); });
    animator->addState("playright", [cheer](platform::Pose& p, float t) { cheer(p, t, "CrowdLeft", "CrowdRight", 1); });
    // Settling back into their seats over half a second.
    animator->addState("leftback", [cheer](platform::Pose& p, float t) {
        // The strength falls from 1 at t 0 through 0.5 at 0.25 s to 0 at 0.5 s. Without the clamp
        // it would then go negative, sinking the winners and lifting the losers. The crowd order
        // must match "playleft", which this state winds down.
        cheer(p, t, "CrowdRight", "CrowdLeft", std::max(0.0f, 1 - t / 0.5f));
    });
    animator->addState("rightback", [cheer](platform::Pose& p, float t) {
        cheer(p, t, "CrowdLeft", "CrowdRight", std::max(0.0f, 1 - t / 0.5f));
    });
    // Both pointers refer to parts of the scene object built here, so they are valid only as long
    // as it exists.
    return {&root->transform(), animator};
}

}  // namespace game::scenes
