// Every physical value of the court, the ball and the characters that the match's own rules do
// not fix, declared once with the reason it has this value. The match's rules (per-step velocity
// changes, pushes, thresholds) assume a 50 Hz physics step; these values are chosen around them
// and tuned by seeded headless matches.
#pragma once

#include "platform/core/Math.h"

namespace MatchTuning {

// ---- World --------------------------------------------------------------------------------
/// World gravity, felt only by the characters: the ball turns gravity off and adds its own
/// 0.17 per step. With the characters' drag it gives a jump apex of about 3 and a landing about
/// 1.1 s after the tap.
inline constexpr float kCharacterGravity = -40.0f;

// ---- Court --------------------------------------------------------------------------------
/// Back walls stand at x = -kHalfLength and +kHalfLength: long enough for a character to stand
/// behind a falling ball, short enough that most passes come back off a wall and stay in play.
inline constexpr float kHalfLength = 8.0f;
/// The ceiling: fast passes bounce off it instead of flying for seconds out of the picture.
inline constexpr float kCeilingHeight = 11.0f;
/// Half the depth of the court (z): the play is flat in x-y, this is only how wide it looks.
inline constexpr float kHalfDepth = 3.5f;
/// Thickness of walls, ceiling and floor slabs: several times the ball's half size per sub-step.
inline constexpr float kSlab = 1.0f;
/// The net's top: below a jumping character's hands (about 5) and above a standing head (2),
/// so a smash clears it and a ball rolling along the floor cannot.
inline constexpr float kNetHeight = 2.8f;
/// Half the net's thickness; each half carries one side's strike-effect tag.
inline constexpr float kNetHalfThickness = 0.08f;
/// Bounciness of walls, ceiling and net, averaged with the ball's own (0.55 with a normal ball):
/// a long pass dies off the far wall instead of flying back over the net, and a ball still
/// bounces a little after a fire ball has set its own to 0. Measured over seeded bot matches.
inline constexpr float kWallBounciness = 0.3f;
/// The floor ends the rally on contact, so its bounce only shows for the one step it is seen.
inline constexpr float kFloorBounciness = 0.3f;

/// Depth of a limit volume along x: deeper than one step of the fastest running character (a cup
/// opponent, about 0.21), and thin, so a character can still get under a ball dropping just over
/// the net or down its own end wall.
inline constexpr float kLimitDepth = 0.25f;
/// How far from the net the front limit volumes start (the net's face plus a hair).
inline constexpr float kLimitNetGap = 0.1f;

// ---- Collision layers ---------------------------------------------------------------------
/// The layers of the objects whose colliders take part in a rally. Trigger volumes meet only what
/// their handlers react to: the hands only the ball, the limit volumes only the characters, so
/// no pair the rules ignore is tested in a physics step. Everything else stays on layer 0.
inline constexpr int kBallLayer = 8;
inline constexpr int kCharacterLayer = 9;
inline constexpr int kHandLayer = 10;
inline constexpr int kLimitLayer = 11;
/// A layer as a bit of a collision or query mask.
inline constexpr int layerBit(int layer) { return 1 << layer; }

// ---- Spawn points -------------------------------------------------------------------------
/// Where each character stands at a rally's set-up: the middle of its half.
inline constexpr platform::Vec3 kPlayerSpawn{4.0f, 0.0f, 0.0f};
inline constexpr platform::Vec3 kAiSpawn{-4.0f, 0.0f, 0.0f};
/// The serve hangs this high over the server's spot until play starts, so a tap is needed at
/// once and the ball drops onto the head in about 1.1 s.
inline constexpr platform::Vec3 kBallServePlayer{3.8f, 7.0f, 0.0f};
inline constexpr platform::Vec3 kBallServeAi{-3.8f, 7.0f, 0.0f};
/// The camera's home: above the net, so the ±3 / ±2 wander keeps the whole court in view.
inline constexpr platform::Vec3 kCameraHome{0.0f, 4.0f, 0.0f};
/// Camera distance from what it follows: the whole court (16 wide) fits the 60-degree view.
inline constexpr float kCameraDistance = 14.0f;
/// Its look-down angle at start (the orbit's pitch): the floor and the net both in view.
inline constexpr float kCameraPitch = 9.08f;
/// Field of view the camera settles at.
inline constexpr float kCameraFov = 60.0f;
/// The field of view the rig starts at and eases back from once its start delay is over: a short
/// zoom in as the menu opens, with the court in view throughout.
inline constexpr float kCameraStartFov = 75.0f;

// ---- Ball ---------------------------------------------------------------------------------
/// Radius 0.6: the strike effects sit 0.6 to 0.65 from the ball's centre, on the struck surface.
inline constexpr float kBallRadius = 0.6f;
/// Mass 5: a smash push of 6000 (about 5550 at the push point's distance) applied for one step
/// gives 111 / mass = 22 units/s, fast but under the speed fold's 31.6.
inline constexpr float kBallMass = 5.0f;
/// Air drag: long passes lose a fifth of their speed each second, so they come down in the
/// opponent's half and rallies last (0.3 measured a little better but moves the serve enough to
/// change which start taps meet the ball).
inline constexpr float kBallDrag = 0.2f;
/// Spin slows slowly, so a pass's spin shows for the whole flight.
inline constexpr float kBallAngularDrag = 0.3f;
/// Passes add up to 60 rad/s of spin; more than 8 pushed through wall friction throws bounces
/// sideways where no player could read them.
inline constexpr float kBallMaxSpin = 8.0f;
/// The ball's own material until its first fire ball: lively off walls and heads.
inline constexpr float kBallBounciness = 0.8f;
/// Little friction so a ball against a wall slides down rather than sticking and spinning up.
inline constexpr float kBallFriction = 0.05f;

// ---- Characters ---------------------------------------------------------------------------
/// Mass of a character's body: several balls, so a ball barely moves one it hits.
inline constexpr float kCharacterMass = 60.0f;
/// Heavy drag: turns the +40 jump into an apex of about 3 and caps running at about 7 units/s
/// (the pull adds at most 1.4 per step); 3 and 10 then fit the walk and run thresholds.
inline constexpr float kCharacterDrag = 8.0f;
/// Body capsule: 2 tall (feet at the object's origin), 0.45 thick.
inline constexpr float kBodyRadius = 0.45f;
inline constexpr float kBodyHeight = 2.0f;
/// The body slides along the floor on drag alone.
inline constexpr float kBodyFriction = 0.0f;
/// Over-head pass trigger: a slab above the head, wide enough that a ball falling on a jumping
/// character meets it before the head.
inline constexpr platform::Vec3 kTopHandSize{1.6f, 1.0f, 2.0f};
inline constexpr float kTopHandHeight = 2.55f;
/// Smash hand: a ball within this radius of the open fist is caught.
inline constexpr float kHandRadius = 0.9f;
/// The fist sits over the head, on the net side (local x towards the net).
inline constexpr float kHandForward = 0.6f;
inline constexpr float kHandHeight = 2.7f;

// ---- Opponent's smash ------------------------------------------------------------------
/// Seconds into an opponent's jump at which its model swings (calls DoHand): early enough that
/// the hand, open for 0.45 s, covers the top of the jump where a ball near the net is met. A
/// descriptor may give its model another moment ("handEventTime"), or -1 for none.
inline constexpr float kAiHandEventTime = 0.1f;

// ---- Effects ------------------------------------------------------------------------------
/// Particle bursts live about as long as the 1.5 s the match keeps their objects.
inline constexpr float kEffectLifetime = 0.9f;

}  // namespace MatchTuning
