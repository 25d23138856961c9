// The match and menu camera: an orbit-and-follow camera that keeps a target at a smoothed
// distance, turned by yaw and pitch, held within a box around a home point, and posed through two
// offset objects (shop, menu, win and smash-win shots).
//
// Frame flow: SetTarget starts the switch routine, which re-sets `Target` about every other frame;
// the end-of-frame hook clears `Target` again, so the follow step in lateUpdate runs only in frames
// in which the routine has just handed the target over.
#pragma once

#include <cstdint>
#include <string>

#include "game/match/rg_CameraBase.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

class rg_CameraOrbit : public rg_CameraBase {
public:
    // Values of RotateInputKey.
    static constexpr int kRotatePrimary = 0, kRotateSecondary = 1, kRotatePrimaryOrSecondary = 2, kRotateMiddle = 3,
                         kRotateTouch = 4;
    // Values of MovementType.
    static constexpr int kMoveInstant = 0, kMoveSmooth = 1, kMoveCapped = 2;
    // Values of AutoRotationType.
    static constexpr int kAutoFollowInput = 0, kAutoPositive = 1, kAutoNegative = 2;

    // Rig references (scene).
    platform::Ref<platform::GameObject> Target;  ///< followed object; cleared every frame
    platform::Transform* m_moveOffset = nullptr;
    platform::Transform* m_rotaOffset = nullptr;

    // Parameters.
    float Distance = 5;
    float SwichtSpeed = 2;
    platform::Vec2 DistanceClamp{1.5f, 5};
    platform::Vec2 XLimitMove{-3, 3};
    platform::Vec2 YLimitMove{-2, 2};
    platform::Vec3 m_InitPos{0, 0, 0};
    platform::Vec2 YLimitClamp{-20, 80};
    platform::Vec2 XLimitClamp{360, 360};
    platform::Vec2 SpeedAxis{100, 100};
    bool LockCursorOnRotate = true;
    bool RequiredInput = true;
    int RotateInputKey = kRotatePrimaryOrSecondary;
    float InputMultiplier = 0.02f;
    float InputLerp = 7;
    bool useKeys = false;
    bool isForMobile = false;
    int MovementType = kMoveInstant;
    float TouchZoomAmount = -5;
    float LerpSpeed = 7;
    float OutInputSpeed = 20;
    float StartFov = 179;
    float FovLerp = 7;
    float DelayStartFoV = 1.2f;
    float ScrollSensitivity = 5;
    float ZoomSpeed = 7;
    bool AutoRotate = true;
    int AutoRotationType = kAutoFollowInput;
    float AutoRotSpeed = 5;
    bool DetectCollision = true;
    bool TeleporOnHit = true;
    float CollisionRadius = 2;
    int DetectCollisionLayers = 0;  ///< layer mask; 0 hits nothing
    bool AutoTakeInfo = true;
    bool m_Interact = true;
    bool m_CanRotate = true;
    platform::Vec3 m_initPos{0, 2.3f, 0};
    platform::Vec3 m_initRota{9.08f, 0.07f, 0};
    platform::Vec3 m_missionPos{0, -15, 0};
    platform::Vec3 m_playerPos{1, -4.4f, 11};
    platform::Vec3 m_playerRota{0, 15, 0};
    platform::Vec3 m_ballPos{1, 1.5f, 11};
    platform::Vec3 m_ballRota{0, 15, 0};
    float m_moveDefaultSpeed = 0.3f;
    float m_moveSpeed = 5;

    // Run-time state.
    float distance = 0;
    float x = 0, y = 0;
    float horizontal = 0, vertical = 0;
    float lastHorizontal = 0;
    float defaultAutoSpeed = 0;
    float currentFog = 0, defaultFog = 0;
    bool canFogControl = false;
    bool haveHit = false;
    float LastDistance = 0;
    bool isDetectingHit = false;
    platform::Vec3 ZoomVector{};
    platform::Quat CurrentRotation{};
    platform::Vec3 CurrentPosition{};
    float FadeAlpha = 1;
    bool isSwitchingTarget = false;
    float initXRotation = 0;
    bool LastHaveInput = false;
    /// The pointer is held for rotating (the desktop window has no pointer grab; this is the state).
    bool m_cursorLocked = false;

    // Used by the game.
    /// Home point = t's world position, then follow t.
    void setInitPos(platform::Transform* t);
    /// Stops the running switch routine and starts one handing over to t.
    void SetTarget(platform::Transform* t);
    void DoSet();
    void DoShake();
    void DoRotateWin();
    void DoRotateCenter();
    void moveDefault();
    void ShowInit();
    void ShowShopPlayer();
    void ShowShopBall();
    void ShowMission();

    // Further operations.
    /// 0 top, 1 front, 2 left, 3 right, 4 back; other sides only turn auto-rotation off.
    void SetViewPoint(int side);
    void SetZoom(float v);
    void SetStaticZoom(float v);
    float Horizontal() const { return horizontal; }
    void setHorizontal(float add);  ///< adds to the wanted yaw
    float Vertical() const { return vertical; }
    void setVertical(float add);  ///< adds to the wanted pitch
    bool Interact() const { return m_Interact; }
    void setInteract(bool v) { m_Interact = v; }
    bool CanRotate() const { return m_CanRotate; }
    void setCanRotate(bool v) { m_CanRotate = v; }
    float AutoRotationSpeed() const { return defaultAutoSpeed; }
    void setAutoRotationSpeed(float v) { defaultAutoSpeed = v; }

    // Internal steps (exposed for timers and the console).
    void SetUp();
    /// One pass of the switch routine; true when it wants another frame.
    bool SwitchStep();
    /// The follow step of a frame (lateUpdate).
    void Step();
    void ZoomControl(bool apply);
    void OrbitControl();
    void AutoRotation();
    void FovControl();
    void InputControl();
    void ClearTarget() { Target.reset(); }
    /// The object the switch routine hands over (the last one given to SetTarget), or nullptr.
    platform::GameObject* following() const { return switchTo_.get(); }
    /// Whether the rotate input (per RotateInputKey) is held this frame / was released this frame.
    bool RotateInputHeld() const;
    bool RotateInputReleased() const;

    // By-name forms for the console and timers: an object found by name.
    void setInitPosNamed(std::string name);
    void SetTargetNamed(std::string name);

    void awake() override;
    void start() override;
    void lateUpdate() override;
    void onDestroy() override;

    const platform::MethodTable& methods() const override;

private:
    void applyPose(platform::Vec3 position, platform::Quat rotation);
    void offsetTweens(platform::Vec3 rota, platform::Vec3 pos, float seconds, bool easeOut);

    std::uint64_t endOfFrameHook_ = 0;
    std::uint64_t switchRoutine_ = 0;
    platform::Ref<platform::GameObject> switchTo_;
};
