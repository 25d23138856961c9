/*
 * Poses a model's named parts from state functions and blends between states. Each frame
 * AnimationSystem steps its registered animators; a step moves the clocks on and either calls
 * apply() or marks the parts as behind, to be posed by catchUp() before a picture is drawn.
 * apply() has the state function fill a Pose, matches its entries to Transforms and writes the
 * local poses, mixing in the old state or a snapshot during a fade. Whatever changes the current
 * state or switches the animator off calls poseNow() first, so that skipped steps are not lost.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace platform {

// ---- Pose ---------------------------------------------------------------------------------

Pose::Entry& Pose::entry(std::string_view part) {
    // Guesses before searching: the slot after the last write, then the last written slot, then
    // all of them. Writing arm position, arm rotation, leg position in the same order each time
    // hits the next slot, the same slot and the next slot again. The returned reference holds only
    // until another new name makes entries_ grow.
    Entry* e = nullptr;
    if (next_ < entries_.size() && entries_[next_].name == part) e = &entries_[next_];
    else if (next_ > 0 && entries_[next_ - 1].name == part) e = &entries_[next_ - 1];
    else
        for (Entry& candidate : entries_)
            if (candidate.name == part) {
                e = &candidate;
                break;
            }
    if (!e) {
        entries_.push_back({std::string(part), {}, 0, -1});
        e = &entries_.back();
    }
    next_ = static_cast<std::size_t>(e - entries_.data()) + 1;
    // The first write since clear() starts from a blank pose, so channels set in an earlier
    // evaluation don't leak in. Later writes in the same generation keep the channels already set.
    if (e->written != generation_) {
        e->pose = PartPose{};
        e->written = generation_;
    }
    return *e;
}

void Pose::setPosition(std::string_view part, Vec3 p) {
    PartPose& e = entry(part).pose;
    e.position = p;
    e.hasPosition = true;
}

void Pose::setRotation(std::string_view part, Quat q) {
    PartPose& e = entry(part).pose;
    e.rotation = q.normalized();
    e.hasRotation = true;
}

void Pose::setScale(std::string_view part, Vec3 s) {
    PartPose& e = entry(part).pose;
    e.scale = s;
    e.hasScale = true;
}

const Pose::Entry* Pose::findEntry(std::string_view part) const {
    for (const Entry& e : entries_)
        if (e.written == generation_ && e.name == part) return &e;
    return nullptr;
}

const PartPose* Pose::find(std::string_view part) const {
    const Entry* e = findEntry(part);
    return e ? &e->pose : nullptr;
}

void Pose::clear() {
    // Entries of an older generation count as unwritten but keep their name and part index, so the
    // next evaluation needs no new strings or part lookups.
    ++generation_;
    next_ = 0;
}

// ---- Animator -----------------------------------------------------------------------------

namespace {
Transform* findDescendant(Transform& root, std::string_view name) {
    // A path is followed from the root. A plain name is searched depth first, so of two parts with
    // the same name the first one met wins.
    if (name.find('/') != std::string_view::npos) return root.find(name);
    for (Transform* c : root.children()) {
        if (c->gameObject().alive() && c->gameObject().name() == name) return c;
        if (Transform* t = findDescendant(*c, name)) return t;
    }
    return nullptr;
}

/// A part's full pose: what was written, the rest pose elsewhere.
PartPose filled(const PartPose* written, const PartPose& rest) {
    PartPose p = rest;
    if (!written) return p;
    if (written->hasPosition) p.position = written->position;
    if (written->hasRotation) p.rotation = written->rotation;
    if (written->hasScale) p.scale = written->scale;
    return p;
}
}  // namespace

void Animator::addState(std::string name, PoseFunction pose) {
    // Calling an empty std::function throws, so such a state is refused here.
    if (!pose) {
        Log::warning(strCat("Animator: state '", name, "' has no pose function; not added"));
        return;
    }
    for (auto& s : states_)
        if (s.name == name) {
            // Replacing a state leaves current_ and its time alone; if it is playing, the new
            // function takes over at the same moment.
            s.pose = std::move(pose);
            return;
        }
    states_.push_back({std::move(name), std::move(pose)});
    if (current_.empty()) current_ = states_.back().name;
}

const Animator::State* Animator::findState(std::string_view name) const {
    for (auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

bool Animator::hasState(std::string_view name) const { return findState(name) != nullptr; }

bool Animator::known(std::string_view name, const char* action) const {
    if (findState(name)) return true;
    Log::warning(strCat("Animator.", action, ": no state named '", name, "' on ", gameObject().name(), "; keeping '",
                        current_, "'"));
    return false;
}

void Animator::play(std::string_view state) {
    if (!known(state, "play")) return;
    poseNow();  // what the old state showed stays on the parts the new one leaves alone
    current_ = std::string(state);
    // Playing the current state again restarts it, and any fade under way is dropped.
    currentTime_ = 0;
    fadeLength_ = fadeElapsed_ = 0;
    previous_.clear();
    fromSnapshot_ = false;
}

void Animator::crossFade(std::string_view state, float seconds) {
    if (!known(state, "crossFade")) return;
    // Written as a negation so that NaN also ends up in play().
    if (!(seconds > 0)) {
        play(state);
        return;
    }
    if (state == current_ && !inTransition()) return;
    poseNow();
    if (inTransition()) {
        // Fading again mid-fade: start from exactly what is showing now.
        Pose from, to;
        // The old side is either the snapshot of an earlier interruption or the previous state at
        // its own running time.
        if (fromSnapshot_) from = snapshot_;
        else evaluate(previous_, previousTime_, from);
        evaluate(current_, currentTime_, to);
        // Interrupted 0.1 s into a 0.4 s fade, w is 0.25: a part going from x = 0 to x = 8 is
        // frozen at 2.
        const float w = clamp01(fadeElapsed_ / fadeLength_);
        Pose blended;
        std::vector<std::string> names;
        from.forEach([&](const std::string& n, const PartPose&) { names.push_back(n); });
        to.forEach([&](const std::string& n, const PartPose&) {
            if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
        });
        // Goes through the parts written by either side, with the rest pose standing in for a
        // missing one. The snapshot therefore has all three channels for each part it holds; names
        // without a part are left out.
        for (const std::string& n : names) {
            Part* part = resolve(n);
            if (!part) continue;
            const PartPose a = filled(from.find(n), part->rest), b = filled(to.find(n), part->rest);
            blended.setPosition(n, lerp(a.position, b.position, w));
            blended.setRotation(n, slerp(a.rotation, b.rotation, w));
            blended.setScale(n, lerp(a.scale, b.scale, w));
        }
        snapshot_ = std::move(blended);
        fromSnapshot_ = true;
    } else {
        previous_ = current_;
        // The old state keeps its own clock and goes on moving during the fade.
        previousTime_ = currentTime_;
        fromSnapshot_ = false;
    }
    current_ = std::string(state);
    currentTime_ = 0;
    fadeLength_ = seconds;
    fadeElapsed_ = 0;
}

Animator::Part* Animator::resolve(std::string_view name) {
    for (auto& p : parts_)
        if (p.name == name) {
            if (p.owner.get()) return &p;
            // The slot is kept and filled again below. parts_ never shrinks, so the indices stored
            // in pose entries stay valid.
            p.transform = nullptr;  // the part went away; look again
            break;
        }
    Transform* t = findDescendant(transform(), name);
    if (!t) {
        // Logged under a key for this object and name, because a missing part is looked up again
        // at each evaluation.
        Log::once(LogLevel::Warning, strCat("Animator.part.", gameObject().name(), ".", name),
                  strCat("Animator on ", gameObject().name(), ": no part named '", name, "'"));
        return nullptr;
    }
    auto it = std::find_if(parts_.begin(), parts_.end(), [&](const Part& p) { return p.name == name; });
    if (it == parts_.end()) {
        parts_.push_back({std::string(name), {}, nullptr, {}});
        it = parts_.end() - 1;
    }
    it->owner.reset(&t->gameObject());
    it->transform = t;
    // The rest pose is whatever the part shows when it is first resolved, which comes before this
    // animator writes to it. Calling part() also fixes it, so moving the Transform afterwards does
    // not change the rest pose.
    it->rest.position = t->localPosition();
    it->rest.rotation = t->localRotation();
    it->rest.scale = t->localScale();
    return &*it;
}

Animator::Part* Animator::partFor(Pose::Entry& entry) {
    // The entry caches an index rather than a pointer, since parts_ may reallocate as it grows.
    // With -1, or when the part's object has gone, the name is resolved again.
    if (entry.part >= 0 && static_cast<std::size_t>(entry.part) < parts_.size()) {
        Part& p = parts_[static_cast<std::size_t>(entry.part)];
        if (p.owner.get()) return &p;
    }
    Part* p = resolve(entry.name);
    entry.part = p ? static_cast<int>(p - parts_.data()) : -1;
    return p;
}

Transform* Animator::part(std::string_view name) {
    Part* p = resolve(name);
    return p ? p->transform : nullptr;
}

void Animator::evaluate(const std::string& state, float time, Pose& out) const {
    // Cleared first, so an unknown state gives an empty pose. If the function throws, what it
    // wrote before that stays in the pose and is still used.
    out.clear();
    const State* s = findState(state);
    if (!s) return;
    try {
        s->pose(out, time);
    } catch (const std::exception& e) {
        Log::error(strCat("Animator state '", state, "' on ", gameObject().name(), " failed: ", e.what()));
    }
}

void Animator::advance(float dt) { step(dt, true); }

void Animator::step(float dt, bool pose) {
    if (current_.empty()) return;
    // Speed scales the states' clocks but not the fade: at speed 2 a dt of 0.1 moves the states by
    // 0.2 and the fade by 0.1.
    const float delta = dt * speed_;
    currentTime_ += delta;
    if (inTransition()) {
        previousTime_ += delta;
        fadeElapsed_ += dt;
    }
    const bool fadeEnds = inTransition() && fadeElapsed_ >= fadeLength_;
    // The end of a fade is posed whatever happens: parts only the old state moved come to rest
    // there and are not written again.
    if (pose || fadeEnds || !posed_) apply();
    else behind_ = true;
    // Only after apply(), which needs the fade still set to bring the old state's parts to their
    // end pose with w = 1.
    if (fadeEnds) {
        fadeLength_ = fadeElapsed_ = 0;
        previous_.clear();
        fromSnapshot_ = false;
    }
}

void Animator::catchUp() { poseNow(); }

void Animator::apply() {
    posed_ = true;
    behind_ = false;
    evaluate(current_, currentTime_, scratchTo_);
    const bool fading = inTransition();
    const Pose* from = nullptr;
    if (fading) {
        if (fromSnapshot_) {
            from = &snapshot_;
        } else {
            evaluate(previous_, previousTime_, scratchFrom_);
            from = &scratchFrom_;
        }
    }
    // Share of the new state: 0 shows the old side, 1 the new one. The clamp covers a last step
    // that overshoots the fade.
    const float w = fading ? clamp01(fadeElapsed_ / fadeLength_) : 1.0f;
    auto pose = [&](Part& part, const PartPose* to, const PartPose* was) {
        PartPose out = filled(to, part.rest);
        if (from) {
            const PartPose a = filled(was, part.rest);
            out.position = lerp(a.position, out.position, w);
            out.rotation = slerp(a.rotation, out.rotation, w);
            out.scale = lerp(a.scale, out.scale, w);
        }
        part.transform->setLocalPose(out.position, out.rotation, out.scale);
    };
    // Outside a fade only the parts the current state wrote are touched; others keep the pose they
    // last had.
    for (Pose::Entry& e : scratchTo_.entries_) {
        if (e.written != scratchTo_.generation_) continue;
        if (Part* part = partFor(e)) pose(*part, &e.pose, from ? from->find(e.name) : nullptr);
    }
    // Parts only the old state moved blend back to their rest pose by the end of the fade.
    if (from)
        for (const Pose::Entry& e : from->entries_) {
            if (e.written != from->generation_ || scratchTo_.findEntry(e.name)) continue;
            if (Part* part = resolve(e.name)) pose(*part, nullptr, &e.pose);
        }
}

void Animator::onEnable() {
    gameObject().engine().service<AnimationSystem>().add(*this);
    registered_ = true;
}

void Animator::onDisable() {
    // The system skips disabled animators, so a pose still owed has to be written now.
    poseNow();
    if (!registered_) return;
    if (auto* sys = gameObject().engine().findService<AnimationSystem>()) sys->remove(*this);
    registered_ = false;
}

Animator::~Animator() {
    // Goes through the current engine, if there is one, rather than gameObject(), and takes the
    // raw pointer out of the system's list before it dangles.
    if (registered_)
        if (Engine* e = Engine::tryCurrent())
            if (auto* sys = e->findService<AnimationSystem>()) sys->remove(*this);
}

// ---- AnimationSystem ----------------------------------------------------------------------

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {
    hook_ = engine.addHook(Phase::Update, [this] {
        const float dt = Time::deltaTime();
        const bool pose = engine_.drawsFrames();
        running_.assign(animators_.begin(), animators_.end());  // an animator may switch others off while posing
        // Membership is checked by address before the pointer is used, as an earlier animator in
        // this pass may have removed or destroyed this one. One added during the pass waits for
        // the next.
        for (Animator* a : running_)
            if (std::find(animators_.begin(), animators_.end(), a) != animators_.end() && a->isActiveAndEnabled())
                engine_.guarded(*a, "advance", [a, dt, pose] { a->step(dt, pose); });
    });
    drawHook_ = engine.addHook(Phase::BeforeDraw, [this] {
        running_.assign(animators_.begin(), animators_.end());
        for (Animator* a : running_)
            if (std::find(animators_.begin(), animators_.end(), a) != animators_.end() && a->isActiveAndEnabled())
                engine_.guarded(*a, "catchUp", [a] { a->catchUp(); });
    });
}

AnimationSystem::~AnimationSystem() {
    // Both hooks capture this, so they must not outlive the system.
    engine_.removeHook(hook_);
    engine_.removeHook(drawHook_);
}

void AnimationSystem::add(Animator& a) {
    // A second entry would step the animator twice per frame.
    if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.push_back(&a);
}

void AnimationSystem::remove(Animator& a) {
    animators_.erase(std::remove(animators_.begin(), animators_.end(), &a), animators_.end());
}

}  // namespace platform
