// Procedural animation of a model made of named parts (child Transforms found by name). Each
// state is a pose function that writes local poses of some parts for a time into the state;
// parts a state leaves alone keep the pose they had when the animator first touched them.
// crossFade blends from what is showing to the new state over the given seconds. Animators run
// in game time after the components' update, so they stand still while the time scale is 0.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Engine;

/// A local pose of one part; channels not set fall back to the part's rest pose.
struct PartPose {
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
    bool hasPosition = false, hasRotation = false, hasScale = false;
};

/// What a pose function writes into. Entries stay from one evaluation to the next (clear() only
/// forgets what was written), so names are matched against the same few entries in the order a
/// pose function writes them and the animator resolves each entry to its part once.
class Pose {
public:
    void setPosition(std::string_view part, Vec3 p);
    void setRotation(std::string_view part, Quat q);
    void setEulerAngles(std::string_view part, Vec3 degrees) { setRotation(part, Quat::euler(degrees)); }
    void setScale(std::string_view part, Vec3 s);
    /// The entry for a part, or nullptr when nothing was written for it since the last clear.
    const PartPose* find(std::string_view part) const;
    /// Forgets what was written.
    void clear();
    /// Calls fn(name, pose) for each part written since the last clear.
    template <class Fn>
    void forEach(Fn&& fn) const {
        for (const Entry& e : entries_)
            if (e.written == generation_) fn(e.name, e.pose);
    }

private:
    friend class Animator;
    struct Entry {
        std::string name;
        PartPose pose;
        std::uint32_t written = 0;  // the generation it was last written in
        int part = -1;              // the animator's part, once resolved
    };
    Entry& entry(std::string_view part);
    const Entry* findEntry(std::string_view part) const;
    std::vector<Entry> entries_;
    std::uint32_t generation_ = 1;
    std::size_t next_ = 0;  // where the next write is expected
};

/// Writes the pose of a state `time` seconds into it (time already multiplied by the speed).
using PoseFunction = std::function<void(Pose& pose, float time)>;

class Animator : public Component {
public:
    /// Adds or replaces a state. The first state added plays until told otherwise.
    void addState(std::string name, PoseFunction pose);
    bool hasState(std::string_view name) const;

    // For play and crossFade, an unknown name is logged and the current state keeps playing.
    /// Switches at once and starts the state from its beginning.
    void play(std::string_view state);
    /// Blends from what is showing now into `state` over `seconds` (0 or less: play). Fading to
    /// the state already showing, outside a fade, changes nothing.
    void crossFade(std::string_view state, float seconds);

    const std::string& currentState() const { return current_; }
    /// Seconds into the current state, times the speed.
    float stateTime() const { return currentTime_; }
    bool inTransition() const { return fadeLength_ > 0; }

    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }

    /// Advances by `dt` seconds of game time and poses the parts.
    void advance(float dt);
    /// The animation system's step: advances, and poses the parts when `pose` is set (frames are
    /// drawn) or when leaving them unposed would lose something (the first step, the end of a
    /// fade). Otherwise they wait for catchUp().
    void step(float dt, bool pose);
    /// Poses the parts for the present moment if steps left them behind.
    void catchUp();
    /// The part's Transform (a descendant with this name, or a '/' path), or nullptr.
    Transform* part(std::string_view name);

    void onEnable() override;
    void onDisable() override;
    ~Animator() override;

private:
    struct State {
        std::string name;
        PoseFunction pose;
    };
    struct Part {
        std::string name;
        Ref<Object> owner;  // the part's GameObject
        Transform* transform = nullptr;
        PartPose rest;
    };
    const State* findState(std::string_view name) const;
    bool known(std::string_view name, const char* action) const;
    Part* resolve(std::string_view name);
    Part* partFor(Pose::Entry& entry);
    void evaluate(const std::string& state, float time, Pose& out) const;
    void apply();
    void poseNow() {
        if (behind_ && alive()) apply();
    }

    std::vector<State> states_;
    std::vector<Part> parts_;
    std::string current_;
    float currentTime_ = 0;
    float speed_ = 1;
    // Fade: from either the previous state (still running) or a frozen snapshot.
    std::string previous_;
    float previousTime_ = 0;
    bool fromSnapshot_ = false;
    Pose snapshot_;
    float fadeLength_ = 0;
    float fadeElapsed_ = 0;
    Pose scratchFrom_, scratchTo_;
    bool registered_ = false;
    bool posed_ = false;   // posed at least once
    bool behind_ = false;  // advanced since it last posed
};

/// Runs every enabled Animator once per frame, after the components' update. Models are posed
/// only while frames are drawn (Engine::drawsFrames); headless they are posed when a picture is
/// about to be taken (the BeforeDraw hooks).
class AnimationSystem {
public:
    explicit AnimationSystem(Engine& engine);
    ~AnimationSystem();
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;
    void add(Animator& a);
    void remove(Animator& a);

private:
    Engine& engine_;
    std::uint64_t hook_ = 0, drawHook_ = 0;
    std::vector<Animator*> animators_;
    std::vector<Animator*> running_;  // this frame's list, as it was when the frame began
};

}  // namespace platform
