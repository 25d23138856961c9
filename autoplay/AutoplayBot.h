// The autoplay bot: plays the player's side by tapping the screen as a person would. It sees the
// court a reaction time late, runs the ball's own step rule forward from what it saw, picks the
// moment a jump would meet the ball over the head (or in the smash hand near the net), and presses
// the screen then, give or take its timing spread. It also taps to start each rally. Its random
// draws come from its own source, so watching a match never changes the game's own sequence.
#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace autoplay {

/// How well the bot plays: how late it sees, and how far its presses stray from its aim.
struct Skill {
    float level = 0.5f;
    float reaction = 0.2f;  ///< seconds between a moment on court and the bot acting on it
    float spread = 0.06f;   ///< a press lands up to this many seconds before or after its aim
};

/// Skill 0..1: reaction 0.35 s down to 0.05 s, spread ±0.12 s down to none; 0.5 is an average
/// person (0.2 s, ±0.06 s).
Skill skillFor(float level);
/// "0".."1", or a name: novice 0.2, average 0.5, good 0.75, expert 0.9, perfect 1.
std::optional<Skill> parseSkill(const std::string& text);

/// The jump of the player's character, step by step: height above the floor after each fixed
/// step from the one that applies the jump (until it lands).
std::vector<float> jumpHeights(float jumpSpeed, float gravity, float drag);

class AutoplayBot {
public:
    explicit AutoplayBot(platform::Engine& engine);
    ~AutoplayBot();
    AutoplayBot(const AutoplayBot&) = delete;
    AutoplayBot& operator=(const AutoplayBot&) = delete;

    void start(Skill skill);
    void stop();
    bool active() const { return active_; }
    const Skill& skill() const { return skill_; }
    /// Seeds the bot's own random source (timing spread).
    void setSeed(std::uint64_t seed) { random_.setSeed(seed); }

    int taps() const { return taps_; }
    int plannedSmashes() const { return plannedSmashes_; }
    /// Told of each press (for tracing a match).
    std::function<void(const std::string&)> onTap;
    /// The screen point it presses: the middle of the court's touch area.
    platform::Vec2 tapPoint{640, 360};

private:
    struct Seen {
        double time;
        platform::Vec3 ballPos, ballVel, playerPos, playerVel;
        bool jumping, doPlay;
    };
    struct Plan {
        double tapTime;  ///< game time to press
        double aimTime;  ///< the aim before the spread, to recognise the same plan next frame
        bool smash;
    };

    void frame();
    void observe();
    void plan();
    void press();
    void clearRally();

    platform::Engine& engine_;
    platform::Engine::HookId hook_ = 0;
    platform::Random random_{0xb07};
    Skill skill_{};
    bool active_ = false;
    bool releasePending_ = false;
    const void* rallyBall_ = nullptr;  ///< the ball object of the rally being watched
    std::deque<Seen> seen_;
    std::optional<Plan> plan_;
    double pressedAt_ = -1;  ///< game time of the last press in play
    int startWait_ = -1;     ///< frames left before the tap that starts the rally
    int taps_ = 0;
    int plannedSmashes_ = 0;
    int framesToPlan_ = 0;
};

/// `autoplay on [SKILL]`, `autoplay off`, `dump autoplay`; once per process.
void registerConsole();
/// Called for every engine the game runs on; `skill` switches the bot on from the start.
void install(platform::Engine& engine, std::optional<Skill> skill);

}  // namespace autoplay
