#include "autoplay/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "autoplay/BallPredictor.h"
#include "game/match/BallView.h"
#include "game/match/MainGameView.h"
#include "game/match/PlayerHandView.h"
#include "game/match/PlayerTopHandView.h"
#include "game/match/PlayerView.h"
#include "game/prefabs/MatchTuning.h"
#include "platform/core/Automation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace autoplay {

using platform::Vec3;

namespace {

constexpr double kDt = platform::Clock::kFixedDelta;
constexpr float kJumpSpeed = 40;       // the player's jump: its velocity change on a tap
constexpr int kHorizon = 110;          // steps of ball flight the bot looks ahead (2.2 s)
constexpr int kHandOpenSteps = 18;     // the smash hand is open 0.35 s after an attack jump
constexpr float kAttackNear = 0.5f;    // the attack jump's rule: ball short of this x ...
constexpr float kAttackBehind = 1.5f;  // ... and at least this far in front of the character
constexpr double kSamePlan = 0.08;     // a new aim this close to the old one keeps the old press

struct Shape {
    Vec3 topOffset{0, MatchTuning::kTopHandHeight, 0};
    Vec3 topHalf = MatchTuning::kTopHandSize * 0.5f;
    Vec3 handOffset{-MatchTuning::kHandForward, MatchTuning::kHandHeight, 0};
    float handRadius = MatchTuning::kHandRadius;
    // The body capsule: a ball meeting it first bounces off the body instead of being passed.
    float bodyRadius = MatchTuning::kBodyRadius;
    float bodyLow = MatchTuning::kBodyRadius;                              // lower end of its axis
    float bodyHigh = MatchTuning::kBodyHeight - MatchTuning::kBodyRadius;  // upper end
};

/// Whether a ball at (bx, by) of radius r touches the upright capsule standing at (cx, cy).
bool hitsBody(const Shape& s, float bx, float by, float cx, float cy, float r) {
    const float ay = std::clamp(by, cy + s.bodyLow, cy + s.bodyHigh);
    const float dx = bx - cx, dy = by - ay, reach = s.bodyRadius + r;
    return dx * dx + dy * dy < reach * reach;
}

/// The player's reach as its prefab builds it (the trigger sizes and where they sit).
Shape playerShape(PlayerView& player) {
    Shape s;
    const Vec3 root = player.transform().position();
    if (auto* top = player.getComponentInChildren<PlayerTopHandView>(true)) {
        if (auto* box = top->getComponent<platform::BoxCollider>()) {
            s.topOffset = top->transform().position() - root + box->center();
            s.topHalf = box->size() * 0.5f;
        }
    }
    if (auto* capsule = player.getComponent<platform::CapsuleCollider>()) {
        s.bodyRadius = capsule->radius();
        s.bodyLow = capsule->center().y - capsule->height() / 2 + capsule->radius();
        s.bodyHigh = capsule->center().y + capsule->height() / 2 - capsule->radius();
    }
    if (player.m_handObj) {
        s.handOffset = player.m_handObj->transform().position() - root;
        if (auto* sphere = player.m_handObj->getComponent<platform::SphereCollider>()) s.handRadius = sphere->radius();
    }
    return s;
}

}  // namespace

Skill skillFor(float level) {
    Skill s;
    s.level = std::clamp(level, 0.0f, 1.0f);
    s.reaction = 0.35f - 0.3f * s.level;
    s.spread = 0.12f - 0.12f * s.level;
    return s;
}

std::optional<Skill> parseSkill(const std::string& text) {
    static const std::pair<const char*, float> kNames[] = {
        {"novice", 0.2f}, {"average", 0.5f}, {"good", 0.75f}, {"expert", 0.9f}, {"perfect", 1.0f}};
    for (auto [name, level] : kNames)
        if (text == name) return skillFor(level);
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || v < 0 || v > 1) return std::nullopt;
    return skillFor(v);
}

std::vector<float> jumpHeights(float jumpSpeed, float gravity, float drag) {
    const float dt = static_cast<float>(kDt);
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    std::vector<float> h;
    float v = (jumpSpeed + gravity * dt) * keep, y = v * dt;
    while (y > 0 && h.size() < 500) {
        h.push_back(y);
        v = (v + gravity * dt) * keep;
        y += v * dt;
    }
    return h;
}

AutoplayBot::AutoplayBot(platform::Engine& engine) : engine_(engine) {
    hook_ = engine_.addHook(
        platform::Phase::Update, [this] { frame(); }, 1000);
}

AutoplayBot::~AutoplayBot() { engine_.removeHook(hook_); }

void AutoplayBot::start(Skill skill) {
    skill_ = skill;
    active_ = true;
    clearRally();
    platform::Log::info(platform::strCat("autoplay on: skill ", skill.level, ", reaction ", skill.reaction,
                                         " s, spread ", skill.spread, " s"));
}

void AutoplayBot::stop() {
    if (releasePending_) platform::Input::get().pointerUp(0, tapPoint);
    releasePending_ = false;
    active_ = false;
    clearRally();
}

void AutoplayBot::clearRally() {
    seen_.clear();
    plan_.reset();
    pressedAt_ = -1;
    startWait_ = -1;
}

void AutoplayBot::press() {
    platform::Input::get().pointerDown(0, tapPoint);
    releasePending_ = true;
    ++taps_;
}

void AutoplayBot::frame() {
    if (!active_) return;
    if (releasePending_) {
        platform::Input::get().pointerUp(0, tapPoint);
        releasePending_ = false;
        return;  // one press at a time: a new one waits for the next frame
    }
    MainGameView* view = MainGameView::get();
    if (!view) return;
    // The rally waits, frozen, for a tap: press it after a human's moment.
    if (platform::Time::timeScale() == 0) {
        const bool waiting = view->m_isStartGame && !view->m_isEnd && view->m_tapToStartBtn &&
                             view->m_tapToStartBtn->activeInHierarchy();
        if (!waiting) {
            startWait_ = -1;
            return;
        }
        if (startWait_ < 0) startWait_ = 6 + static_cast<int>(skill_.reaction * 60);
        if (startWait_-- == 0) {
            press();
            startWait_ = -1;
        }
        return;
    }
    if (!view->canPlay()) {
        clearRally();
        return;
    }
    observe();
    if (framesToPlan_-- <= 0) {
        framesToPlan_ = 1;  // every other frame: the aim moves far less than a step between them
        plan();
    }
    if (plan_ && platform::Time::time() >= plan_->tapTime) {
        if (plan_->smash) ++plannedSmashes_;
        if (onTap)
            onTap(platform::strCat(platform::Time::time(), plan_->smash ? " tap for a smash" : " tap for a pass",
                                   " aimed at ", plan_->aimTime));
        press();
        pressedAt_ = platform::Time::time();
        plan_.reset();
    }
}

void AutoplayBot::observe() {
    MainGameView* view = MainGameView::get();
    BallView* ball = view->m_ballView.get();
    PlayerView* player = view->m_PlayerView.get();
    if (!ball || !ball->m_body || !player || !player->m_body) return;
    if (rallyBall_ != ball) {
        clearRally();
        rallyBall_ = ball;
    }
    const double now = engine_.clock().fixedTime;
    if (!seen_.empty() && seen_.back().time >= now) return;  // no step since the last look
    seen_.push_back({now, ball->m_body->position(), ball->m_body->velocity(), player->m_body->position(),
                     player->m_body->velocity(), player->m_isJump, player->m_isDoPlay});
    // Keep just what the reaction time needs.
    while (seen_.size() > 2 && seen_[1].time <= now - skill_.reaction) seen_.pop_front();
}

void AutoplayBot::plan() {
    if (seen_.empty()) return;
    const double now = platform::Time::time();
    const Seen& s = seen_.front();  // what the bot has taken in by now
    if (s.time > now - skill_.reaction + 1e-9 && now - seen_.front().time < skill_.reaction - kDt) return;
    MainGameView* view = MainGameView::get();
    PlayerView* player = view->m_PlayerView.get();
    BallView* ball = view->m_ballView.get();
    if (!player || !ball || !ball->m_body || !player->m_body) return;
    // Up in the air, or a press not yet answered: nothing to plan until the feet are down.
    if (s.jumping || player->m_isJump || (pressedAt_ >= 0 && now - pressedAt_ < 0.3)) {
        plan_.reset();
        return;
    }

    BallModel model;
    if (auto* sphere = ball->getComponent<platform::SphereCollider>()) model.radius = sphere->radius();
    model.drag = ball->m_body->drag();
    if (ball->m_skin) model.bounciness = ball->m_skin->bounciness;
    const BallPath path = predictBall(s.ballPos, s.ballVel, model, Arena::court(), kHorizon);
    const auto& b = path.positions;
    const int n = static_cast<int>(b.size());

    // The character runs under the ball by the game's own rule; follow it along the path.
    const float dt = static_cast<float>(kDt);
    const float keep = std::max(0.0f, 1.0f - player->m_body->drag() * dt);
    const float minX = MatchTuning::kNetHalfThickness + MatchTuning::kLimitNetGap + MatchTuning::kBodyRadius;
    const float maxX = MatchTuning::kHalfLength - MatchTuning::kBodyRadius;
    std::vector<float> px(static_cast<std::size_t>(n));
    float x = s.playerPos.x, vx = s.playerVel.x;
    for (int i = 0; i < n; ++i) {
        px[static_cast<std::size_t>(i)] = x;
        const float d = x - b[static_cast<std::size_t>(i)].x - (s.doPlay ? 0.5f : 0.0f);
        vx = (vx + PlayerView::pullStep(d, false, true, true)) * keep;
        x = std::clamp(x + vx * dt, minX, maxX);
    }

    const float gravity = engine_.service<platform::PhysicsWorld>().gravity().y;
    static thread_local std::vector<float> jump;
    static thread_local float jumpKey = 0;
    const float key = gravity * 1000 + player->m_body->drag();
    if (jump.empty() || jumpKey != key) {
        jump = jumpHeights(kJumpSpeed, gravity, player->m_body->drag());
        jumpKey = key;
    }
    const Shape shape = playerShape(*player);
    const float ground = s.playerPos.y;
    const float r = model.radius;

    // Which press moments (steps after what was seen) meet the ball, and how.
    const int first = std::max(0, static_cast<int>(std::ceil((now - s.time) / kDt)));
    struct Run {
        int start = -1, end = -1;
        bool smash = false;
    };
    std::optional<Run> firstPass, firstSmash;
    Run cur;
    bool curValid = false;
    auto close = [&] {
        if (!curValid) return;
        if (cur.smash && !firstSmash) firstSmash = cur;
        if (!cur.smash && !firstPass) firstPass = cur;
        curValid = false;
    };
    for (int j = first; j < n - 1; ++j) {
        const Vec3 bj = b[static_cast<std::size_t>(j)];
        // Hitting the standing body before the press: no press from here on can pass it.
        if (hitsBody(shape, bj.x, bj.y, px[static_cast<std::size_t>(j)], ground, r)) break;
        const bool attack = bj.x < kAttackNear && bj.x < px[static_cast<std::size_t>(j)] - kAttackBehind;
        int contact = 0;  // 0 none, 1 over the head, 2 in the smash hand
        for (int k = 1; k <= static_cast<int>(jump.size()); ++k) {
            const int i = j + k;
            if (i >= n) break;
            const Vec3 bi = b[static_cast<std::size_t>(i)];
            const float cx = px[static_cast<std::size_t>(i)];
            const float cy = ground + jump[static_cast<std::size_t>(k - 1)];
            if (attack && k <= kHandOpenSteps) {
                const float dx = bi.x - (cx + shape.handOffset.x), dy = bi.y - (cy + shape.handOffset.y);
                if (dx * dx + dy * dy < (shape.handRadius + r) * (shape.handRadius + r)) {
                    contact = 2;
                    break;
                }
            }
            if (std::fabs(bi.x - (cx + shape.topOffset.x)) < shape.topHalf.x + r &&
                std::fabs(bi.y - (cy + shape.topOffset.y)) < shape.topHalf.y + r) {
                contact = 1;
                break;
            }
            if (hitsBody(shape, bi.x, bi.y, cx, cy, r)) break;  // off the body first: no pass
        }
        const bool smash = contact == 2;
        if (contact && curValid && cur.smash == smash) {
            cur.end = j;
        } else {
            close();
            if (contact) {
                cur = {j, j, smash};
                curValid = true;
            }
        }
        if (firstPass && firstSmash) break;
    }
    close();

    const std::optional<Run>& pick = firstSmash ? firstSmash : firstPass;
    if (!pick) {
        // Nothing meets the ball any more: keep only a press about to land.
        if (plan_ && plan_->tapTime - now > 0.05) plan_.reset();
        return;
    }
    // Aim at the middle of the run of good moments: the most room for the spread either side.
    const double aim = s.time + 0.5 * (pick->start + pick->end) * kDt;
    if (plan_ && std::fabs(plan_->aimTime - aim) < kSamePlan && plan_->smash == pick->smash) return;
    const double noise = skill_.spread > 0 ? random_.range(-skill_.spread, skill_.spread) : 0.0;
    plan_ = Plan{std::max(now, aim + noise), aim, pick->smash};
}

// ---- console and start-up --------------------------------------------------------------

namespace {
std::optional<Skill> s_startSkill;
}

void install(platform::Engine& engine, std::optional<Skill> skill) {
    registerConsole();
    if (skill) s_startSkill = skill;
    if (s_startSkill) {
        AutoplayBot& bot = engine.service<AutoplayBot>();
        // Seeded from a copy of the game's source: follows --seed without drawing from the game's own.
        platform::Random copy = platform::Random::shared();
        bot.setSeed(static_cast<std::uint64_t>(copy.value() * 4294967296.0) ^ 0xa0707ULL);
        bot.start(*s_startSkill);
    }
}

void registerConsole() {
    static bool done = false;
    if (done) return;
    done = true;
    platform::Automation::addCommand(
        "autoplay",
        "autoplay on [SKILL] | autoplay off   the bot taps for the player (SKILL 0..1 or novice, average, good, "
        "expert, perfect)",
        [](const platform::Automation::Args& args) {
            platform::Engine* engine = platform::Engine::tryCurrent();
            if (!engine) return platform::Automation::Result::fail("no engine is running");
            if (args.empty() || args.size() > 2 || (args[0] != "on" && args[0] != "off"))
                return platform::Automation::Result::fail("usage: autoplay on [SKILL] | autoplay off");
            AutoplayBot& bot = engine->service<AutoplayBot>();
            if (args[0] == "off") {
                if (args.size() > 1) return platform::Automation::Result::fail("autoplay off takes no skill");
                bot.stop();
                return platform::Automation::Result{};
            }
            Skill skill = skillFor(0.5f);
            if (args.size() == 2) {
                auto parsed = parseSkill(args[1]);
                if (!parsed)
                    return platform::Automation::Result::fail(
                        "skill must be 0 to 1 or novice, average, good, expert, perfect, not '" + args[1] + "'");
                skill = *parsed;
            }
            bot.start(skill);
            return platform::Automation::Result{};
        });
    platform::Automation::addDumpSection("autoplay", [] {
        platform::Engine* engine = platform::Engine::tryCurrent();
        AutoplayBot* bot = engine ? engine->findService<AutoplayBot>() : nullptr;
        if (!bot) return std::string(R"({"autoplay": {"active": false}})");
        return platform::strCat(R"({"autoplay": {"active": )", bot->active() ? "true" : "false", R"(, "skill": )",
                                bot->skill().level, R"(, "taps": )", bot->taps(), "}}");
    });
}

}  // namespace autoplay
