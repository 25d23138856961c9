// Object pools by name. A pool hands out ready-made objects (spawn) and takes them back (despawn:
// deactivated and kept), so sounds and effects are not built and destroyed every time. Each pool
// keeps its objects under one holder object; a persistent pool's holder, and so every object it
// holds, survives scene loads.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/assets/Prefab.h"
#include "platform/core/Engine.h"

namespace platform {

class ObjectPool {
public:
    /// Makes one new object under `parent`; nullptr when it cannot.
    using Factory = std::function<GameObject*(Transform* parent)>;

    const std::string& name() const { return name_; }

    /// What spawn() makes when no idle object is left.
    void setTemplate(std::shared_ptr<const Prefab> prefab);
    void setTemplate(Factory factory);
    /// A template from a function that fills a fresh object named `objectName`; its components
    /// wake after the function returns.
    void setBuilder(std::string objectName, std::function<void(GameObject& root)> build);
    bool hasTemplate() const { return static_cast<bool>(factory_); }

    /// An idle object made from the pool's template, active again, or a new one. nullptr (logged
    /// once) when the pool has no template. With `parent` the object moves under it.
    GameObject* spawn(Transform* parent = nullptr);
    /// The same from a given prefab: the pool keeps idle objects of each prefab apart.
    GameObject* spawn(const std::shared_ptr<const Prefab>& prefab, Transform* parent = nullptr);
    /// Deactivates the object and keeps it for the next spawn. False (logged) when it did not
    /// come from this pool; giving back an idle object again changes nothing.
    bool despawn(GameObject* object);

    bool owns(const GameObject* object) const;
    bool isSpawned(const GameObject* object) const;
    int idleCount() const;
    int spawnedCount() const;

    /// Keeps the holder (and so every object of the pool) across scene loads.
    void setPersistent(bool persistent);
    bool persistent() const { return persistent_; }
    /// The object the pool keeps its idle objects under (made again if a scene load took it).
    GameObject& holder();

private:
    friend class PoolManager;
    explicit ObjectPool(std::string name) : name_(std::move(name)) {}
    struct Item {
        Ref<GameObject> object;
        const void* key;
        bool spawned;
    };
    GameObject* take(const void* key, const Factory& make, Transform* parent);
    void clear();

    static const int kDefaultKey;
    std::string name_;
    Factory factory_;
    const void* defaultKey_ = &kDefaultKey;
    bool persistent_ = false;
    Ref<GameObject> holder_;
    std::unordered_map<std::uint64_t, Item> items_;           // by instance id
    std::map<const void*, std::vector<std::uint64_t>> idle_;  // by template, newest last
};

class PoolManager {
public:
    explicit PoolManager(Engine& engine) : engine_(engine) {}
    ~PoolManager();
    PoolManager(const PoolManager&) = delete;
    PoolManager& operator=(const PoolManager&) = delete;

    /// The pool of that name, made (empty, without a template) on first use.
    ObjectPool& pool(const std::string& name);
    ObjectPool* find(const std::string& name);
    bool hasPool(const std::string& name) const { return pools_.count(name) != 0; }
    /// spawn() of the named pool; an unknown pool is logged once and answers nullptr.
    GameObject* spawn(const std::string& name, Transform* parent = nullptr);
    /// Gives the object back to whichever pool it came from; false (logged) for a stranger.
    bool despawn(GameObject* object);
    /// Destroys the pool's holder and every object it made.
    void destroyPool(const std::string& name);

private:
    [[maybe_unused]] Engine& engine_;
    std::map<std::string, std::unique_ptr<ObjectPool>> pools_;
};

}  // namespace platform
