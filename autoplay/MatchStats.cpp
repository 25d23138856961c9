/*
 * Works out touches, smashes and rally results by sampling the ball after each fixed step. step()
 * opens a rally, compares the ball's velocity with what free flight would have given, hands a
 * mismatch near a character to touch(), and calls endRally() once the ball is down. A touch stays
 * open in the pending fields until the next touch or the rally's end shows where the ball went,
 * and closePass() then counts it. The counts gather in one MatchTally, which can be summed over
 * many matches.
 */
#include "autoplay/MatchStats.h"

#include <cmath>

#include "game/match/AiView.h"
#include "game/match/BallView.h"
#include "game/match/MainGameView.h"
#include "game/match/PlayerView.h"
#include "game/prefabs/MatchTuning.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"

namespace autoplay {

using platform::Vec3;

namespace {

constexpr float kTouchJolt = 1.0f;  // a velocity change this far off the ball's own rule is a hit
constexpr float kReach = 2.8f;      // ... and it is a character's when the ball is this near its head
constexpr float kHeadHeight = 2.4f;
constexpr double kSameTouch = 0.45;  // one character's touches closer than this are one touch
// Game seconds; the match-stats table spells out "over 40 s" in its own text, so the two change
// together.
constexpr double kLongRally = 40;

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A missing character is put absurdly far away, so comparisons pick the other one, and with
// neither present the kReach test fails.
float reachTo(const platform::Component* c, Vec3 ball) {
    if (!c) return 1e9f;
    return (ball - (c->transform().position() + Vec3{0, kHeadHeight, 0})).magnitude();
}

}  // namespace

// Counts add up, while the longest rally and lowest ball keep the extreme of both. A default tally
// changes nothing when added, so it can start a sum. A new field has to be added here by hand.
void MatchTally::add(const MatchTally& o) {
    rallies += o.rallies;
    touches += o.touches;
    playerTouches += o.playerTouches;
    outcomes += o.outcomes;
    outcomesOver += o.outcomesOver;
    passes += o.passes;
    passesOver += o.passesOver;
    playerPasses += o.playerPasses;
    playerPassesOver += o.playerPassesOver;
    lostOnPlayerHalf += o.lostOnPlayerHalf;
    smashes += o.smashes;
    smashRallies += o.smashRallies;
    aiSmashRallies += o.aiSmashRallies;
    aiSmashRalliesWon += o.aiSmashRalliesWon;
    longestRally = std::max(longestRally, o.longestRally);
    longRallies += o.longRallies;
    nonFinite += o.nonFinite;
    belowFloor += o.belowFloor;
    restOutside += o.restOutside;
    lowestBall = std::min(lowestBall, o.lowestBall);
}

std::string MatchTally::json() const {
    return platform::strCat(
        R"({"rallies": )", rallies, R"(, "touches": )", touches, R"(, "playerTouches": )", playerTouches,
        R"(, "outcomes": )", outcomes, R"(, "outcomesOver": )", outcomesOver, R"(, "passes": )", passes,
        R"(, "passesOver": )", passesOver, R"(, "playerPasses": )", playerPasses, R"(, "playerPassesOver": )",
        playerPassesOver, R"(, "lostOnPlayerHalf": )", lostOnPlayerHalf, R"(, "smashes": )", smashes,
        R"(, "smashRallies": )", smashRallies, R"(, "aiSmashRallies": )", aiSmashRallies, R"(, "aiSmashRalliesWon": )",
        aiSmashRalliesWon, R"(, "longestRally": )", longestRally, R"(, "longRallies": )", longRallies,
        R"(, "nonFinite": )", nonFinite, R"(, "belowFloor": )", belowFloor, R"(, "restOutside": )", restOutside, "}");
}

MatchStats::MatchStats(platform::Engine& engine) : engine_(engine) {
    // After the physics step of each fixed step: the state the step left.
    hook_ = engine_.addHook(
        platform::Phase::PhysicsStep, [this] { step(); }, 100);
}

// The hook's lambda holds this object, so it must not outlive it.
MatchStats::~MatchStats() { engine_.removeHook(hook_); }

void MatchStats::touch(bool player, bool jumping, double now, Vec3 at, Vec3 before, Vec3 after) {
    if (onEvent)
        onEvent(platform::strCat(now, player ? " player" : " ai", jumping ? " in a jump" : " standing", " at ", at.x,
                                 ",", at.y, " v ", before.x, ",", before.y, " -> ", after.x, ",", after.y));
    // The window slides with each contact: one side's contacts at 10.0, 10.3 and 10.6 s are one
    // touch, though the ends are 0.6 s apart. The last contact sets where the ball was sent from,
    // and a jump in any of them makes the whole touch a pass.
    if (lastTouch_ >= 0 && lastSide_ == player && now - lastTouch_ < kSameTouch) {
        lastTouch_ = now;
        pendingJump_ = pendingJump_ || jumping;
        pendingFrom_ = at;
        pendingVel_ = after;
        return;
    }
    ++tally_.touches;
    if (player) ++tally_.playerTouches;
    // A pass lands where the ball is next met: by either character, or the floor.
    if (pending_) closePass(*pending_ ? at.x < 0 : at.x > 0);
    // Overwritten only after closePass() has read the previous touch from these same fields.
    pending_ = player;
    pendingJump_ = jumping;
    pendingFrom_ = at;
    pendingVel_ = after;
    lastSide_ = player;
    lastTouch_ = now;
}

// Needs pending_ set, and leaves it for the caller to replace or clear. Every closed touch counts
// as an outcome, but only one made in a jump goes on to the pass counts.
void MatchStats::closePass(bool over) {
    ++tally_.outcomes;
    if (over) ++tally_.outcomesOver;
    if (onEvent)
        onEvent(platform::strCat("  ... ", *pending_ ? "player's" : "ai's", pendingJump_ ? " pass" : " knock",
                                 over ? " went over" : " stayed", " from ", pendingFrom_.x, ",", pendingFrom_.y,
                                 " sent ", pendingVel_.x, ",", pendingVel_.y));
    if (!pendingJump_) return;
    ++tally_.passes;
    if (over) ++tally_.passesOver;
    if (*pending_) {
        ++tally_.playerPasses;
        if (over) ++tally_.playerPassesOver;
    }
}

void MatchStats::endRally(Vec3 at) {
    inRally_ = false;
    if (onEvent) onEvent(platform::strCat(engine_.clock().fixedTime, " rally over at ", at.x, ",", at.y));
    ++tally_.rallies;
    // Measured from one step before the rally was noticed, so even a rally decided in its first
    // step has a length of one fixed step.
    const double length = engine_.clock().fixedTime - rallyStart_;
    tally_.longestRally = std::max(tally_.longestRally, length);
    if (length > kLongRally) ++tally_.longRallies;
    if (rallySmashes_ > 0) ++tally_.smashRallies;
    if (rallySmashes_ > 0 && lastSmashByAi_) {
        ++tally_.aiSmashRallies;
        if (at.x > 0) ++tally_.aiSmashRalliesWon;
    }
    // The player's half is x > 0.
    if (at.x > 0) ++tally_.lostOnPlayerHalf;
    // For a player's touch (true), a ball ending at x = 3 gives true != true, so it stayed; at x =
    // -3 it went over. The opponent's touches mirror this.
    if (pending_) closePass((at.x > 0) != *pending_);
    pending_.reset();
    // The centimetre of slack keeps a ball resting right on the boundary from counting as outside.
    if (std::fabs(at.x) > MatchTuning::kHalfLength + 0.01f || std::fabs(at.z) > MatchTuning::kHalfDepth + 0.01f ||
        at.y < 0)
        ++tally_.restOutside;
}

void MatchStats::step() {
    MainGameView* view = MainGameView::get();
    BallView* ball = view ? view->m_ballView.get() : nullptr;
    if (!ball || !ball->m_body) {
        haveLast_ = false;
        return;
    }
    const Vec3 p = ball->m_body->position();
    const Vec3 v = ball->m_body->velocity();
    // A new ball shares no history with the old one, so a rally still open is dropped uncounted.
    if (ball != ball_) {
        ball_ = ball;
        haveLast_ = false;
        inRally_ = false;
    }
    const PlayerView* player = view->m_PlayerView.get();
    const AiView* ai = view->m_aiView.get();
    if (!finite(p) || !finite(v) || (player && !finite(player->transform().position())) ||
        (ai && !finite(ai->transform().position())))
        ++tally_.nonFinite;
    // Sampled between rallies too. A NaN height fails the comparison inside min and leaves the
    // lowest value as it was.
    tally_.lowestBall = std::min(tally_.lowestBall, p.y);
    if (p.y < 0) ++tally_.belowFloor;

    const double now = engine_.clock().fixedTime;
    if (!inRally_ && view->canPlay() && ball->m_isStart) {
        inRally_ = true;
        // The state seen here was left by the step just run, so the rally began one step earlier.
        rallyStart_ = now - platform::Clock::kFixedDelta;
        rallySmashes_ = 0;
        pending_.reset();
        lastTouch_ = -1;
        lastBurning_ = ball->isBurning();
        // Forgetting the last velocity keeps the jump from the waiting ball to the served one from
        // being taken for a touch.
        haveLast_ = false;
    }
    if (!inRally_) return;

    const bool burning = ball->isBurning();
    // Only the change from not burning to burning counts, so a fire ball in flight is one smash.
    // It is credited to the nearer character.
    if (burning && !lastBurning_) {
        ++tally_.smashes;
        ++rallySmashes_;
        lastSmashByAi_ = reachTo(ai, p) < reachTo(player, p);
    }
    lastBurning_ = burning;
    if (haveLast_) {
        // Drag takes its share of the velocity each step: with drag 0.5 and a step of 0.02 s, 0.99
        // is kept. The clamp stops a very large drag from reversing the motion.
        const float keep = std::max(0.0f,
                                    1.0f - ball->m_body->drag() * static_cast<float>(platform::Clock::kFixedDelta));
        const Vec3 expected = BallView::stepVelocity(lastVel_) * keep;
        if ((v - expected).magnitude() > kTouchJolt) {
            const float toPlayer = reachTo(player, p), toAi = reachTo(ai, p);
            // A jolt far from both heads, such as a bounce off the net or a wall, is ignored.
            if (std::min(toPlayer, toAi) < kReach) {
                const bool byPlayer = toPlayer < toAi;
                const bool jumping = byPlayer ? player && player->m_isJump : ai && ai->m_isJump;
                touch(byPlayer, jumping, now, p, lastVel_, v);
            }
        }
    }
    lastVel_ = v;
    haveLast_ = true;
    // Comes after the touch check, so a touch in the deciding step is counted before the rally
    // closes it.
    if (view->m_isDown) endRally(p);
}

}  // namespace autoplay
