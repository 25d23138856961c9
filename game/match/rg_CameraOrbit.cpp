/*
 * Steers the match camera around a followed target and plays the game's posed shots. SetTarget
 * starts a routine that hands the target over, and lateUpdate runs Step, which does nothing
 * without a target or while a switch holds it off. Zoom sets the offset vector, the orbit turns it
 * into a pose, and applyPose moves the rig towards it. The shots work beside that path: they pose
 * two offset objects, whose local pose OrbitControl adds on top, and some change LerpSpeed, the
 * rate at which the rig catches up.
 */
#include "game/match/rg_CameraOrbit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Automation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/json/Json.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"

using namespace platform;

namespace {
// The slow-motion window of the smash-win centre shot, in tween (game) seconds.
constexpr float kShotSeconds = 0.05f;
constexpr float kSlowAt = 0.2f, kSlowScale = 0.4f, kFullSpeedAt = 0.8f, kCentreBackAt = 1.3f;
// How long a clear line of sight must hold before the zoom returns to the distance it had.
constexpr double kHitRecheckSeconds = 0.4;
Json vec(Vec3 v) { return Json::array({jsonFloat(v.x), jsonFloat(v.y), jsonFloat(v.z)}); }

/// `dump camera`: where the match camera stands, what it follows and how it is posed.
std::string cameraDumpJson() {
    // No engine and no rig are both ordinary cases here, and both give the null answer.
    Engine* e = Engine::tryCurrent();
    rg_CameraOrbit* o = e ? e->findObjectOfType<rg_CameraOrbit>() : nullptr;
    if (!o) return R"({"camera":null})";
    Transform& t = o->transform();
    Camera* cam = o->GetCamera();
    GameObject* following = o->following();
    Json c = {
        {"position", vec(t.position())},
        {"euler", vec(t.eulerAngles())},
        {"fieldOfView", cam ? Json(jsonFloat(cam->fieldOfView)) : Json(nullptr)},
        {"following", following ? Json(following->name()) : Json(nullptr)},
        {"m_InitPos", vec(o->m_InitPos)},
        {"Distance", jsonFloat(o->Distance)},
        {"horizontal", jsonFloat(o->horizontal)},
        {"vertical", jsonFloat(o->vertical)},
        {"LerpSpeed", jsonFloat(o->LerpSpeed)},
        {"MovementType", o->MovementType},
        {"FadeAlpha", jsonFloat(o->FadeAlpha)},
        {"moveOffset", o->m_moveOffset ? vec(o->m_moveOffset->localPosition()) : Json(nullptr)},
        {"rotaOffset", o->m_rotaOffset ? vec(o->m_rotaOffset->localEulerAngles()) : Json(nullptr)},
    };
    return dumpJson(Json{{"camera", c}});
}

void registerCameraDumpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    Automation::addDumpSection("camera", [] { return cameraDumpJson(); });
}
// `dump camera` answers (null) before the rig is built too.
const bool g_cameraDumpRegistered = (registerCameraDumpOnce(), true);
}  // namespace

void rg_CameraOrbit::awake() {
    Transform_();
    // The target is handed over by the switch routine and taken back at the end of every frame.
    endOfFrameHook_ = gameObject().engine().addHook(Phase::EndOfFrame, [this] { ClearTarget(); });
}

void rg_CameraOrbit::onDestroy() {
    // The hook's lambda holds this, so it has to go before the object does; the zeroed id makes a
    // repeated call skip the removal.
    if (endOfFrameHook_) gameObject().engine().removeHook(endOfFrameHook_);
    endOfFrameHook_ = 0;
}

void rg_CameraOrbit::start() {
    // Must be read before a pose changes LerpSpeed, since moveDefault goes back to this value.
    m_moveDefaultSpeed = LerpSpeed;
    SetUp();
}

void rg_CameraOrbit::SetUp() {
    GameObject* target = Target.get();
    if (!target) {
        Log::warning("Target is not assigned to orbit camera!");
        return;
    }
    Transform& me = Transform_();
    // With AutoTakeInfo the rig's placement gives the starting orbit. Goals and eased values start
    // out equal, so the angles do not swing in: a rig at pitch 20 and yaw 180 has vertical and y
    // at 20, horizontal, x and initXRotation at 180.
    if (AutoTakeInfo) {
        distance = Distance = platform::distance(me.position(), target->transform().position());
        const Vec3 e = me.eulerAngles();
        y = vertical = e.x;
        x = horizontal = initXRotation = e.y;
    } else {
        distance = Distance;
    }
    if (Camera* cam = GetCamera()) {
        // The camera's own field of view is saved before StartFov overwrites it, because
        // FovControl eases back to the saved one.
        currentFog = defaultFog = cam->fieldOfView;
        cam->fieldOfView = StartFov;
    }
    defaultAutoSpeed = AutoRotSpeed;
    // A routine rather than a named timer: cancelling the camera's timed calls at a match start
    // must not leave the field of view stuck at its start value.
    bool waited = false;
    const float delay = DelayStartFoV;
    // The body runs twice: the first call asks for the delay, the second lets FovControl begin.
    // The lambda is mutable so that waited survives between them.
    startRoutine([this, waited, delay]() mutable {
        if (!waited) {
            waited = true;
            return RoutineStep::wait(delay);
        }
        canFogControl = true;
        return RoutineStep::done();
    });
    if (RotateInputKey == kRotateTouch && !gameObject().engine().find("OrbitTouchArea"))
        Log::warning("For use  mobile touched be sure to put the 'OrbitTouchArea in the canvas of scene");
}

// ---- target switch -------------------------------------------------------------------------

void rg_CameraOrbit::setInitPos(Transform* t) {
    if (!t) {
        Log::warning("rg_CameraOrbit.setInitPos: no home object given");
        return;
    }
    // The position is copied, so the point OrbitControl measures its limits from stays put if the
    // object moves later.
    m_InitPos = t->position();
    SetTarget(t);
}

void rg_CameraOrbit::SetTarget(Transform* t) {
    // A switch under way is stopped first, so that two routines do not both change FadeAlpha and
    // Target. FadeAlpha keeps its value, and the new switch goes on from there.
    if (switchRoutine_) stopRoutine(switchRoutine_);
    switchRoutine_ = 0;
    switchTo_.reset(t ? &t->gameObject() : nullptr);
    switchRoutine_ = startRoutine([this] { return SwitchStep() ? RoutineStep::nextFrame() : RoutineStep::done(); });
}

// Runs once a frame for as long as it returns true. Below 1 FadeAlpha climbs and isSwitchingTarget
// holds Step off; a call that finds it at 1 or more hands the target over and takes one step off
// it. At 0.9 with a step of 0.2, one call gives 1.1 without a hand-over, and the next sets Target
// and leaves 0.9.
bool rg_CameraOrbit::SwitchStep() {
    isSwitchingTarget = true;
    const float dt = Time::smoothDeltaTime();
    if (FadeAlpha < 1) {
        FadeAlpha += dt * SwichtSpeed;
        return true;
    }
    isSwitchingTarget = false;
    Target = switchTo_;
    if (FadeAlpha > 0) {
        FadeAlpha -= dt * SwichtSpeed;
        return true;
    }
    return false;
}

void rg_CameraOrbit::setInitPosNamed(std::string name) {
    // The method table lists this variant as setInitPos, so a caller there gives an object's name.
    // An unknown name leaves home point and target as they were.
    GameObject* go = gameObject().engine().find(name);
    if (!go) {
        Log::warning(strCat("rg_CameraOrbit.setInitPos: no object named '", name, "'"));
        return;
    }
    setInitPos(&go->transform());
}

void rg_CameraOrbit::SetTargetNamed(std::string name) {
    GameObject* go = gameObject().engine().find(name);
    if (!go) {
        Log::warning(strCat("rg_CameraOrbit.SetTarget: no object named '", name, "'"));
        return;
    }
    SetTarget(&go->transform());
}

// ---- the follow step ----------------------------------------------------------------------

void rg_CameraOrbit::lateUpdate() { Step(); }

void rg_CameraOrbit::Step() {
    if (!Target || isSwitchingTarget) return;
    if (m_CanRotate) {
        // Zoom goes first because OrbitControl places the camera with the ZoomVector set there.
        // False leaves the pose to OrbitControl; posing in both would ease the rig twice in one
        // frame.
        ZoomControl(false);
        OrbitControl();
        if (AutoRotate && !RotateInputHeld()) AutoRotation();
    } else {
        // No orbit step follows here, so the zoom applies the pose itself with the last
        // CurrentRotation, without the offset objects or the movement limits.
        ZoomControl(true);
    }
    if (m_Interact) {
        FovControl();
        InputControl();
    }
}

void rg_CameraOrbit::ZoomControl(bool apply) {
    GameObject* target = Target.get();
    if (!target) return;
    const float dt = Time::deltaTime();
    const Vec3 tp = target->transform().position();
    // distance is the goal, Distance the eased value the pose uses. DistanceClamp.x must not
    // exceed DistanceClamp.y, as std::clamp requires ordered bounds.
    distance = std::clamp(distance - MouseScrollWheel() * ScrollSensitivity, DistanceClamp.x, DistanceClamp.y);
    if (DetectCollision) {
        bool hitNow = false;
        RaycastHit hit;
        // An empty mask can hit nothing, so the physics world is not even asked.
        if (DetectCollisionLayers != 0) {
            // The cast runs from the target out towards the camera, so a hit lies between them. A
            // camera exactly on the target gives no direction, and the cast is skipped.
            const Vec3 dir = (Transform_().position() - tp).normalized();
            if (dir.sqrMagnitude() > 0)
                hitNow = Physics::sphereCast(tp, CollisionRadius, dir, hit, distance, DetectCollisionLayers);
        }
        if (hitNow) {
            // Remembered at the first hit alone, as a later one would store the shortened
            // distance. With a goal of 10 and an obstacle at 4, LastDistance holds 10 while
            // distance becomes 4, if DistanceClamp allows it.
            if (!haveHit) {
                LastDistance = distance;
                haveHit = true;
            }
            distance = std::clamp(hit.distance, DistanceClamp.x, DistanceClamp.y);
            if (TeleporOnHit) Distance = distance;
        } else if (!isDetectingHit) {
            // The flag keeps a single delayed restore pending, however many clear frames pass
            // meanwhile.
            isDetectingHit = true;
            bool waited = false;
            startRoutine([this, waited]() mutable {
                if (!waited) {
                    waited = true;
                    return RoutineStep::wait(kHitRecheckSeconds);
                }
                if (haveHit) {
                    haveHit = false;
                    distance = LastDistance;
                }
                isDetectingHit = false;
                return RoutineStep::done();
            });
        }
        distance = std::max(distance, 1.0f);
        // A teleport has already set Distance, so easing is left out while that hit stands.
        // Otherwise the step factor is about 3.14 times larger when something is in the way, to
        // pull the camera in sooner than it drifts back out.
        if (!(haveHit && TeleporOnHit))
            Distance = smoothStep(Distance, distance, dt * ZoomSpeed * (hitNow ? kPi : 1.0f));
    } else {
        distance = std::max(distance, 1.0f);
        Distance = smoothStep(Distance, distance, dt * ZoomSpeed);
    }
    ZoomVector = Vec3{0, 0, -Distance};
    if (apply) {
        CurrentPosition = tp + CurrentRotation * ZoomVector;
        applyPose(CurrentPosition, CurrentRotation);
    }
}

void rg_CameraOrbit::OrbitControl() {
    GameObject* target = Target.get();
    if (!target) return;
    const float dt = Time::deltaTime();
    if (m_Interact && !isForMobile) {
        const bool allowed = RotateInputHeld() || !RequiredInput;
        if (allowed && !useKeys) {
            horizontal += MouseX() * SpeedAxis.x * InputMultiplier;
            vertical -= MouseY() * SpeedAxis.y * InputMultiplier;
            lastHorizontal = MouseX();
        } else if (allowed && useKeys) {
            horizontal -= InputMultiplier * KeyHorizontal() * SpeedAxis.x;
            vertical += InputMultiplier * KeyVertical() * SpeedAxis.y;
            lastHorizontal = KeyHorizontal();
        }
    }
    vertical = clampAngle(vertical, YLimitClamp.x, YLimitClamp.y);
    // A limit of 360 or more on either side switches both off. They are measured from
    // initXRotation, y to the low side and x to the high: from 180, x 40 and y 20 allow 160 to
    // 220.
    if (XLimitClamp.x < 360 && XLimitClamp.y < 360)
        horizontal = clampAngle(horizontal, initXRotation - XLimitClamp.y, initXRotation + XLimitClamp.x);

    // horizontal and vertical are goals, x and y the angles in use, which close a share of the gap
    // each frame. InputLerp 5 and a 0.02 s frame make that a tenth, so a goal 30 degrees off
    // brings a turn of 3.
    x = lerp(x, horizontal, dt * InputLerp);
    y = lerp(y, vertical, dt * InputLerp);
    y = clampAngle(y, YLimitClamp.x, YLimitClamp.y);

    CurrentRotation = Quat::euler(y, x, 0);
    CurrentPosition = target->transform().position() + CurrentRotation * ZoomVector;
    // The camera may wander only so far from the home point; depth stays free.
    CurrentPosition.x = std::clamp(CurrentPosition.x, m_InitPos.x + XLimitMove.x, m_InitPos.x + XLimitMove.y);
    CurrentPosition.y = std::clamp(CurrentPosition.y, m_InitPos.y + YLimitMove.x, m_InitPos.y + YLimitMove.y);

    Vec3 position = CurrentPosition;
    Vec3 e{};
    // Added after the limits, so a posed shot may reach beyond the range the follow movement is
    // held to.
    if (m_moveOffset) position += m_moveOffset->localPosition();
    if (m_rotaOffset) {
        position += m_rotaOffset->localPosition();
        e = m_rotaOffset->localEulerAngles();
    }
    // The view direction is the offset's; the orbit quaternion only nudges it (its parts read as
    // degrees), so the shot stays framed as posed while the camera glides after the ball.
    const Quat q = CurrentRotation;
    // A unit quaternion's parts lie between -1 and 1, so the nudge is at most a degree per axis: a
    // yaw of 30 alone has a y part of about 0.26.
    applyPose(position, Quat::euler(e.x + q.x, e.y + q.y, e.z + q.z));
}

void rg_CameraOrbit::applyPose(Vec3 position, Quat rotation) {
    Transform& me = Transform_();
    const float dt = Time::deltaTime();
    switch (MovementType) {
        case kMoveSmooth:
            // The factor is capped at 1 so that a long frame lands on the goal: 0.5 s at LerpSpeed
            // 5 would give 2.5.
            me.setPositionAndRotation(lerp(me.position(), position, clamp01(dt * LerpSpeed)),
                                      slerp(me.rotation(), rotation, dt * 2 * LerpSpeed));
            break;
        case kMoveCapped:
            // LerpSpeed goes in without the frame time here, so it limits the move per call.
            me.setPositionAndRotation(moveTowards(me.position(), position, LerpSpeed),
                                      rotateTowards(me.rotation(), rotation, LerpSpeed));
            break;
        default: me.setPositionAndRotation(position, rotation); break;
    }
}

void rg_CameraOrbit::AutoRotation() {
    const float dt = Time::deltaTime();
    float goal = -defaultAutoSpeed;
    if (AutoRotationType == kAutoPositive || (AutoRotationType == kAutoFollowInput && lastHorizontal > 0))
        goal = defaultAutoSpeed;
    // The speed drifts slowly to its goal, so the one InputControl sets on release fades
    // gradually: a 0.02 s frame closes 1 percent of the gap. The turn shows in the next step, as
    // the pose is already set.
    AutoRotSpeed = lerp(AutoRotSpeed, goal, dt * 0.5f);
    horizontal += dt * AutoRotSpeed;
}

void rg_CameraOrbit::FovControl() {
    if (!canFogControl) return;
    const float dt = Time::deltaTime();
    // Two stages: currentFog eases to defaultFog, and the camera eases to currentFog. InputControl
    // can therefore shift currentFog on a release and the view follows and recovers without a
    // jump.
    currentFog = smoothStep(currentFog, defaultFog, dt * FovLerp);
    if (Camera* cam = GetCamera()) cam->fieldOfView = lerp(cam->fieldOfView, currentFog, dt * FovLerp);
}

void rg_CameraOrbit::InputControl() {
    if (LockCursorOnRotate && !useKeys && !isForMobile) {
        const bool held = RotateInputHeld();
        // LastHaveInput turns the held state into edges, so the lock and the release speed are set
        // once per press. A lastHorizontal of 0 takes the positive speed.
        if (!held && LastHaveInput) {
            if (m_Interact) m_cursorLocked = false;
            LastHaveInput = false;
            AutoRotSpeed = lastHorizontal < 0 ? -OutInputSpeed : OutInputSpeed;
        } else if (held && !LastHaveInput) {
            m_cursorLocked = true;
            LastHaveInput = true;
        }
    }
    if (RotateInputReleased()) currentFog -= TouchZoomAmount;
}

bool rg_CameraOrbit::RotateInputHeld() const {
    const Input& in = Input::get();
    switch (RotateInputKey) {
        case kRotatePrimary: return in.getMouseButton(0);
        case kRotateSecondary: return in.getMouseButton(1);
        case kRotateMiddle: return in.getMouseButton(2);
        case kRotateTouch:
            for (const Touch& t : in.touches())
                if (t.phase != TouchPhase::Ended) return true;
            return in.getMouseButton(0) || in.getMouseButton(1);
        default: return in.getMouseButton(0) || in.getMouseButton(1);
    }
}

bool rg_CameraOrbit::RotateInputReleased() const {
    const Input& in = Input::get();
    switch (RotateInputKey) {
        case kRotatePrimary: return in.getMouseButtonUp(0);
        case kRotateSecondary: return in.getMouseButtonUp(1);
        case kRotateMiddle: return in.getMouseButtonUp(2);
        case kRotateTouch:
            // One lifted finger counts as a release even with others still down, so held and
            // released can both be true in one frame.
            for (const Touch& t : in.touches())
                if (t.phase == TouchPhase::Ended) return true;
            return in.getMouseButtonUp(0) || in.getMouseButtonUp(1);
        default: return in.getMouseButtonUp(0) || in.getMouseButtonUp(1);
    }
}

// ---- further operations ---------------------------------------------------------------------

void rg_CameraOrbit::SetViewPoint(int side) {
    AutoRotate = false;
    static constexpr float kViews[5][2] = {{90, 0}, {0, 0}, {0, -90}, {0, 90}, {0, 180}};
    if (side < 0 || side > 4) {
        Log::warning(strCat("rg_CameraOrbit.SetViewPoint: no view point ", side, " (0 to 4)"));
        return;
    }
    // Each row is vertical, then horizontal: side 4 gives 0 and 180. These are goals, so the
    // camera swings over as OrbitControl eases, within its limits.
    vertical = kViews[side][0];
    horizontal = kViews[side][1];
}

// A positive v lowers the goal, while in SetStaticZoom it raises it. With ScrollSensitivity 4,
// SetZoom(2) takes off 4; the next ZoomControl applies the range.
void rg_CameraOrbit::SetZoom(float v) { distance += -0.5f * v * ScrollSensitivity; }
void rg_CameraOrbit::SetStaticZoom(float v) { distance += v; }

void rg_CameraOrbit::setHorizontal(float add) {
    horizontal += add;
    // Counts as input, so auto rotation that follows the input goes on in this direction.
    lastHorizontal = add;
}

void rg_CameraOrbit::setVertical(float add) { vertical += add; }

// ---- the game's poses -----------------------------------------------------------------------

static bool haveOffsets(const rg_CameraOrbit& c, const char* op) {
    if (c.m_moveOffset && c.m_rotaOffset) return true;
    // The key holds the operation's name, so each operation warns once instead of at every shot.
    Log::once(LogLevel::Warning, strCat("rg_CameraOrbit.offsets.", op),
              strCat("rg_CameraOrbit.", op, ": the camera rig has no offset objects"));
    return false;
}

// Dereferences both offsets unchecked, so callers ask haveOffsets first.
void rg_CameraOrbit::offsetTweens(Vec3 rota, Vec3 pos, float seconds, bool easeOut) {
    const Ease ease = easeOut ? Ease::OutSine : Ease::InSine;
    tween::localRotate(*m_rotaOffset, rota, seconds).setEase(ease);
    tween::localMove(*m_moveOffset, pos, seconds).setEase(ease);
}

void rg_CameraOrbit::DoSet() {
    if (!haveOffsets(*this, "DoSet")) return;
    offsetTweens(m_initRota, m_initPos, kShotSeconds, false);
}

void rg_CameraOrbit::DoShake() {
    if (!m_moveOffset) {
        // Called for its warning alone; the shake does not need the rotation offset.
        haveOffsets(*this, "DoShake");
        return;
    }
    // A push in towards the court and back, ending at rest depth whatever it was before.
    tween::sequence()
        .append(tween::localMoveZ(*m_moveOffset, 1, 0.8f))
        .append(tween::localMoveZ(*m_moveOffset, 0, 0.8f))
        .setTarget(m_moveOffset->gameObject());
}

void rg_CameraOrbit::DoRotateWin() {
    if (!haveOffsets(*this, "DoRotateWin")) return;
    // Measured from the init pose, not the current one, so repeating the shot does not add up.
    offsetTweens(m_initRota + Vec3{0, -15, 0}, m_initPos + Vec3{4, 0, 1}, kShotSeconds, false);
}

void rg_CameraOrbit::DoRotateCenter() {
    if (!haveOffsets(*this, "DoRotateCenter")) return;
    Transform& rota = *m_rotaOffset;
    Transform& move = *m_moveOffset;
    // The first argument of each insert is a time on the sequence's own timeline. The 0.6 s from
    // 0.2 to 0.8 run at scale 0.4 and so last 1.5 s of real time. The second callback brings full
    // speed back, so the two belong together. The offsets stay swung out until 1.3.
    tween::sequence()
        .insert(0, tween::localRotate(rota, m_initRota + Vec3{0, -25, 0}, kShotSeconds).setEase(Ease::InSine))
        .insert(0, tween::localMove(move, m_initPos + Vec3{8.5f, 2, 3}, kShotSeconds).setEase(Ease::InSine))
        .insertCallback(kSlowAt, [] { Time::setTimeScale(kSlowScale); })
        .insertCallback(kFullSpeedAt, [] { Time::setTimeScale(1); })
        .insert(kCentreBackAt, tween::localRotate(rota, m_initRota, kShotSeconds).setEase(Ease::OutSine))
        .insert(kCentreBackAt, tween::localMove(move, m_initPos, kShotSeconds).setEase(Ease::OutSine))
        .setTarget(gameObject());
}

void rg_CameraOrbit::moveDefault() { LerpSpeed = m_moveDefaultSpeed; }

void rg_CameraOrbit::ShowInit() {
    if (haveOffsets(*this, "ShowInit")) {
        m_moveOffset->setLocalPosition(m_initPos);
        m_rotaOffset->setLocalRotation(Quat::euler(m_initRota));
    }
    // The offsets have jumped to the init pose; the glide comes from applyPose, at m_moveSpeed
    // until the timed moveDefault restores the usual speed.
    LerpSpeed = m_moveSpeed;
    invoke(&rg_CameraOrbit::moveDefault, 1);
}

void rg_CameraOrbit::ShowShopPlayer() {
    // Set ahead of the check, so it applies to a rig without offsets too. No timed return is
    // started here, so 5 stays until moveDefault runs.
    LerpSpeed = 5;
    if (!haveOffsets(*this, "ShowShopPlayer")) return;
    m_moveOffset->setLocalPosition(m_playerPos);
    m_rotaOffset->setLocalRotation(Quat::euler(m_playerRota));
}

void rg_CameraOrbit::ShowShopBall() {
    LerpSpeed = 5;
    if (!haveOffsets(*this, "ShowShopBall")) return;
    m_moveOffset->setLocalPosition(m_ballPos);
    m_rotaOffset->setLocalRotation(Quat::euler(m_ballRota));
}

void rg_CameraOrbit::ShowMission() {
    // Just the position offset changes; the rotation offset keeps the previous pose.
    if (m_moveOffset) m_moveOffset->setLocalPosition(m_missionPos);
    else haveOffsets(*this, "ShowMission");
    LerpSpeed = 5;
    invoke(&rg_CameraOrbit::moveDefault, 1);
}

const MethodTable& rg_CameraOrbit::methods() const {
    // Built on the first call and shared by all instances, on top of the base class's table, so
    // the input axes are listed too.
    static const MethodTable table(rg_CameraBase::methods(),
                                   {
                                       method("setInitPos", &rg_CameraOrbit::setInitPosNamed),
                                       method("SetTarget", &rg_CameraOrbit::SetTargetNamed),
                                       method("DoSet", &rg_CameraOrbit::DoSet),
                                       method("DoShake", &rg_CameraOrbit::DoShake),
                                       method("DoRotateWin", &rg_CameraOrbit::DoRotateWin),
                                       method("DoRotateCenter", &rg_CameraOrbit::DoRotateCenter),
                                       method("moveDefault", &rg_CameraOrbit::moveDefault),
                                       method("ShowInit", &rg_CameraOrbit::ShowInit),
                                       method("ShowShopPlayer", &rg_CameraOrbit::ShowShopPlayer),
                                       method("ShowShopBall", &rg_CameraOrbit::ShowShopBall),
                                       method("ShowMission", &rg_CameraOrbit::ShowMission),
                                       method("SetViewPoint", &rg_CameraOrbit::SetViewPoint),
                                       method("SetZoom", &rg_CameraOrbit::SetZoom),
                                       method("SetStaticZoom", &rg_CameraOrbit::SetStaticZoom),
                                       method("Horizontal", &rg_CameraOrbit::Horizontal),
                                       method("setHorizontal", &rg_CameraOrbit::setHorizontal),
                                       method("Vertical", &rg_CameraOrbit::Vertical),
                                       method("setVertical", &rg_CameraOrbit::setVertical),
                                       method("Interact", &rg_CameraOrbit::Interact),
                                       method("setInteract", &rg_CameraOrbit::setInteract),
                                       method("CanRotate", &rg_CameraOrbit::CanRotate),
                                       method("setCanRotate", &rg_CameraOrbit::setCanRotate),
                                       method("AutoRotationSpeed", &rg_CameraOrbit::AutoRotationSpeed),
                                       method("setAutoRotationSpeed", &rg_CameraOrbit::setAutoRotationSpeed),
                                       method("SetUp", &rg_CameraOrbit::SetUp),
                                       method("SwitchStep", &rg_CameraOrbit::SwitchStep),
                                       method("Step", &rg_CameraOrbit::Step),
                                       method("ZoomControl", &rg_CameraOrbit::ZoomControl),
                                       method("OrbitControl", &rg_CameraOrbit::OrbitControl),
                                       method("AutoRotation", &rg_CameraOrbit::AutoRotation),
                                       method("FovControl", &rg_CameraOrbit::FovControl),
                                       method("InputControl", &rg_CameraOrbit::InputControl),
                                       method("ClearTarget", &rg_CameraOrbit::ClearTarget),
                                       method("RotateInputHeld", &rg_CameraOrbit::RotateInputHeld),
                                       method("RotateInputReleased", &rg_CameraOrbit::RotateInputReleased),
                                   });
    return table;
}
