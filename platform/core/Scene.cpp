/*
 * Holds one persistent scene and one active scene, and replaces the active one by clearing its
 * objects and running a named builder. Requests wait in a single slot until processPending takes
 * them, which load does itself when no frame is running.
 */
#include "platform/core/Scene.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

Scenes::Scenes(Engine& engine) : engine_(engine) {
    scenes_.push_back(std::unique_ptr<Scene>(new Scene("DontDestroyOnLoad", true)));
    persistent_ = scenes_.back().get();
    scenes_.push_back(std::unique_ptr<Scene>(new Scene("Untitled", false)));
    active_ = scenes_.back().get();
}

Scenes::~Scenes() = default;

void Scenes::registerScene(std::string name, Builder build) { builders_[std::move(name)] = std::move(build); }

bool Scenes::isRegistered(const std::string& name) const { return builders_.count(name) != 0; }

std::shared_ptr<SceneLoad> Scenes::loadAsync(const std::string& name) {
    if (!isRegistered(name)) {
        Log::error(strCat("Scene '", name, "' couldn't be loaded: it is not a known scene"));
        return nullptr;
    }
    // A newer request replaces one still waiting, whose handle then stays at 0.9 and not done.
    pending_ = std::make_shared<SceneLoad>();
    pending_->sceneName = name;
    pending_->progress = 0.9f;  // loaded, waiting for the end of the frame to activate
    return pending_;
}

void Scenes::load(const std::string& name) {
    auto op = loadAsync(name);
    if (op && !engine_.inFrame()) processPending();
}

void Scenes::processPending() {
    if (!pending_) return;
    // The slot is emptied before the builder runs, so a load requested by the builder is not wiped
    // afterwards.
    auto op = std::move(pending_);
    pending_.reset();
    switchTo(op->sceneName);
    op->progress = 1;
    op->isDone = true;
}

void Scenes::switchTo(const std::string& name) {
    // Single mode: everything not kept across loads goes first.
    Scene* old = active_;
    for (GameObject* go : engine_.objects())
        if (!go->transform().parent() && go->scene() == old) engine_.destroy(*go);
    // Sweeping comes before the old Scene is erased, because objects answer scene() with a pointer
    // to it.
    engine_.sweep();

    scenes_.push_back(std::unique_ptr<Scene>(new Scene(name, false)));
    // The new scene is active before its builder runs, and unique_ptr keeps scene addresses stable
    // as the vector changes.
    active_ = scenes_.back().get();
    for (auto it = scenes_.begin(); it != scenes_.end();)
        if (it->get() == old) it = scenes_.erase(it);
        else ++it;

    BuildScope scope;
    Log::debug(strCat("scene ", name, " loaded"));
    builders_[name]();
}

}  // namespace platform
