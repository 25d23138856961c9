// Scenes: named builders that fill the world, switched in single mode (the old scene's objects
// go, objects kept across loads stay).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Engine;

class Scene {
public:
    const std::string& name() const { return name_; }
    /// The holder of objects kept across loads.
    bool isPersistent() const { return persistent_; }

private:
    friend class Scenes;
    Scene(std::string name, bool persistent) : name_(std::move(name)), persistent_(persistent) {}
    std::string name_;
    bool persistent_;
};

/// Progress of an asynchronous scene load.
struct SceneLoad {
    std::string sceneName;
    bool isDone = false;
    float progress = 0;
};

class Scenes {
public:
    using Builder = std::function<void()>;
    explicit Scenes(Engine& engine);
    ~Scenes();

    /// The builder runs with the new scene active, inside a build scope.
    void registerScene(std::string name, Builder build);
    bool isRegistered(const std::string& name) const;

    /// Starts loading `name` in single mode; the switch happens at the end of this frame.
    /// An unknown name is logged and answers nullptr.
    std::shared_ptr<SceneLoad> loadAsync(const std::string& name);
    /// Loads `name` at once (outside a frame) or at the end of this frame (inside one).
    void load(const std::string& name);

    Scene& active() { return *active_; }
    Scene& persistent() { return *persistent_; }
    const std::string& activeName() const { return active_->name(); }

    /// Engine: performs a switch that was asked for.
    void processPending();

private:
    void switchTo(const std::string& name);

    Engine& engine_;
    std::map<std::string, Builder> builders_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* persistent_ = nullptr;
    std::shared_ptr<SceneLoad> pending_;
};

}  // namespace platform
