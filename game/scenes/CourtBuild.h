// The match's court and everything around it, as parts of the "MainGame" scene: the enclosed
// court with its tagged surfaces and limit volumes, the halls behind it, the audience, the camera
// rig, the score board, the match overlay and the menu's match-time effects.
#pragma once

#include <array>

#include "platform/core/Math.h"

namespace platform {
class Animator;
class GameObject;
class Image;
class SpriteRenderer;
class Text;
class Transform;
}  // namespace platform

class MainGameView;
class MainMenuView;
class rg_CameraOrbit;

namespace game::scenes {

/// The court's colliders and the plane its blast particles bounce off.
struct Court {
    platform::GameObject* root = nullptr;
    platform::GameObject* floor = nullptr;          ///< carries PlantView
    platform::Transform* planeWall = nullptr;       ///< on the floor's top, its up the normal
    std::array<platform::GameObject*, 4> limits{};  ///< player front, player back, opponent front, opponent back
};
Court buildCourt(platform::Transform& parent);

/// The league hall and the six cup halls (only the league hall shown at first).
struct Halls {
    platform::GameObject* league = nullptr;
    std::array<platform::GameObject*, 6> cups{};
};
Halls buildHalls(platform::Transform& parent);

/// The audience behind the court: root `m_obBg` at its parent's origin and its animator with the
/// states "ready", "playleft", "playright", "leftback", "rightback".
struct Audience {
    platform::Transform* root = nullptr;
    platform::Animator* animator = nullptr;
};
Audience buildAudience(platform::Transform& parent);
inline constexpr const char* kAudienceStates[] = {"ready", "playleft", "playright", "leftback", "rightback"};

/// The camera rig: the orbit with its home, offsets and the camera (with the menu's shaker).
rg_CameraOrbit* buildCameraRig(platform::Transform& parent, platform::Transform& home);

/// The score board over the court (the match's `m_uiObjView` and its pictures) wired into `match`.
void buildScoreBoard(platform::Transform& parent, MainGameView& match);

/// The match overlay on the canvas object that carries `match`: the full-screen touch area, the
/// pause button, the tap prompt, the VS intro and the flash between rallies.
void buildMatchOverlay(platform::GameObject& canvas, MainGameView& match);

/// The menu's match-time pieces: backdrop layers, expression bubble, defeat marker, win effect.
void buildMenuEffects(platform::Transform& parent, MainMenuView& menu);

}  // namespace game::scenes
