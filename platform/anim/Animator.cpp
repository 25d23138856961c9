#include "platform/anim/Animator.h"

#include <algorithm>
#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace platform {

// ---- Pose ---------------------------------------------------------------------------------

PartPose& Pose::entry(std::string_view part) {
    for (auto& [name, pose] : entries_)
        if (name == part) return pose;
    entries_.emplace_back(std::string(part), PartPose{});
    return entries_.back().second;
}

void Pose::setPosition(std::string_view part, Vec3 p) {
    PartPose& e = entry(part);
    e.position = p;
    e.hasPosition = true;
}

void Pose::setRotation(std::string_view part, Quat q) {
    PartPose& e = entry(part);
    e.rotation = q.normalized();
    e.hasRotation = true;
}

void Pose::setScale(std::string_view part, Vec3 s) {
    PartPose& e = entry(part);
    e.scale = s;
    e.hasScale = true;
}

const PartPose* Pose::find(std::string_view part) const {
    for (auto& [name, pose] : entries_)
        if (name == part) return &pose;
    return nullptr;
}

// ---- Animator -----------------------------------------------------------------------------

namespace {
Transform* findDescendant(Transform& root, std::string_view name) {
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
    if (!pose) {
        Log::warning(strCat("Animator: state '", name, "' has no pose function; not added"));
        return;
    }
    for (auto& s : states_)
        if (s.name == name) {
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
    current_ = std::string(state);
    currentTime_ = 0;
    fadeLength_ = fadeElapsed_ = 0;
    previous_.clear();
    fromSnapshot_ = false;
}

void Animator::crossFade(std::string_view state, float seconds) {
    if (!known(state, "crossFade")) return;
    if (!(seconds > 0)) {
        play(state);
        return;
    }
    if (state == current_ && !inTransition()) return;
    if (inTransition()) {
        // Fading again mid-fade: start from exactly what is showing now.
        Pose from, to;
        if (fromSnapshot_) from = snapshot_;
        else evaluate(previous_, previousTime_, from);
        evaluate(current_, currentTime_, to);
        const float w = clamp01(fadeElapsed_ / fadeLength_);
        Pose blended;
        std::vector<std::string> names;
        for (auto& [n, p] : from.entries()) names.push_back(n);
        for (auto& [n, p] : to.entries())
            if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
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
            p.transform = nullptr;  // the part went away; look again
            break;
        }
    Transform* t = findDescendant(transform(), name);
    if (!t) {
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
    it->rest.position = t->localPosition();
    it->rest.rotation = t->localRotation();
    it->rest.scale = t->localScale();
    return &*it;
}

Transform* Animator::part(std::string_view name) {
    Part* p = resolve(name);
    return p ? p->transform : nullptr;
}

void Animator::evaluate(const std::string& state, float time, Pose& out) const {
    out.clear();
    const State* s = findState(state);
    if (!s) return;
    try {
        s->pose(out, time);
    } catch (const std::exception& e) {
        Log::error(strCat("Animator state '", state, "' on ", gameObject().name(), " failed: ", e.what()));
    }
}

void Animator::advance(float dt) {
    if (current_.empty()) return;
    const float step = dt * speed_;
    currentTime_ += step;
    if (inTransition()) {
        previousTime_ += step;
        fadeElapsed_ += dt;
    }
    apply();
    if (inTransition() && fadeElapsed_ >= fadeLength_) {
        fadeLength_ = fadeElapsed_ = 0;
        previous_.clear();
        fromSnapshot_ = false;
    }
}

void Animator::apply() {
    evaluate(current_, currentTime_, scratchTo_);
    const bool fading = inTransition();
    if (fading) {
        if (fromSnapshot_) scratchFrom_ = snapshot_;
        else evaluate(previous_, previousTime_, scratchFrom_);
    } else {
        scratchFrom_.clear();
    }
    const float w = fading ? clamp01(fadeElapsed_ / fadeLength_) : 1.0f;
    auto pose = [&](const std::string& name) {
        Part* part = resolve(name);
        if (!part) return;
        const PartPose b = filled(scratchTo_.find(name), part->rest);
        PartPose out = b;
        if (fading) {
            const PartPose a = filled(scratchFrom_.find(name), part->rest);
            out.position = lerp(a.position, b.position, w);
            out.rotation = slerp(a.rotation, b.rotation, w);
            out.scale = lerp(a.scale, b.scale, w);
        }
        Transform& t = *part->transform;
        t.setLocalPosition(out.position);
        t.setLocalRotation(out.rotation);
        t.setLocalScale(out.scale);
    };
    for (auto& [name, p] : scratchTo_.entries()) pose(name);
    // Parts only the old state moved blend back to their rest pose by the end of the fade.
    for (auto& [name, p] : scratchFrom_.entries())
        if (!scratchTo_.find(name)) pose(name);
}

void Animator::onEnable() {
    gameObject().engine().service<AnimationSystem>().add(*this);
    registered_ = true;
}

void Animator::onDisable() {
    if (!registered_) return;
    if (auto* sys = gameObject().engine().findService<AnimationSystem>()) sys->remove(*this);
    registered_ = false;
}

Animator::~Animator() {
    if (registered_)
        if (Engine* e = Engine::tryCurrent())
            if (auto* sys = e->findService<AnimationSystem>()) sys->remove(*this);
}

// ---- AnimationSystem ----------------------------------------------------------------------

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {
    hook_ = engine.addHook(Phase::Update, [this] {
        const float dt = Time::deltaTime();
        const auto list = animators_;  // an animator may switch others off while posing
        for (Animator* a : list)
            if (std::find(animators_.begin(), animators_.end(), a) != animators_.end() && a->isActiveAndEnabled())
                engine_.guarded(*a, "advance", [a, dt] { a->advance(dt); });
    });
}

AnimationSystem::~AnimationSystem() { engine_.removeHook(hook_); }

void AnimationSystem::add(Animator& a) {
    if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.push_back(&a);
}

void AnimationSystem::remove(Animator& a) {
    animators_.erase(std::remove(animators_.begin(), animators_.end(), &a), animators_.end());
}

}  // namespace platform
