/*
 * Hands out pooled objects and takes them back, tracking them by instance id. The records in
 * items_ hold the object, its template key and whether it is out, while idle_ stacks the ids
 * waiting for reuse under each key. Both spawn() forms settle on a key and a factory and go
 * through take(), which prefers the newest living idle object and calls the factory only when none
 * is left. despawn() puts the id back on the stack it belongs to. The manager maps names to pools
 * and forwards to them.
 */
#include "platform/pool/PoolManager.h"

#include "platform/core/Log.h"

namespace platform {

// Idle objects are kept per template: a prefab's key is its address, a factory's this one.
const int ObjectPool::kDefaultKey = 0;

void ObjectPool::setTemplate(std::shared_ptr<const Prefab> prefab) {
    defaultKey_ = prefab ? static_cast<const void*>(prefab.get()) : &kDefaultKey;
    if (!prefab) {
        factory_ = nullptr;
        return;
    }
    // The captured shared_ptr keeps the prefab alive while it is the template, so its address
    // cannot come to name another prefab. Spawning this prefab explicitly uses the same key and
    // shares the same idle objects.
    factory_ = [prefab](Transform* parent) { return prefab->instantiate(parent); };
}

void ObjectPool::setTemplate(Factory factory) {
    factory_ = std::move(factory);
    // Factories and builders share one key, so objects left idle by an earlier factory are reused
    // after a new one is set.
    defaultKey_ = &kDefaultKey;
}

void ObjectPool::setBuilder(std::string objectName, std::function<void(GameObject& root)> build) {
    defaultKey_ = &kDefaultKey;
    factory_ = [objectName = std::move(objectName), build = std::move(build)](Transform* parent) -> GameObject* {
        BuildScope scope;
        GameObject* root = GameObject::create(objectName, parent);
        build(*root);
        return root;
    };
}

GameObject& ObjectPool::holder() {
    if (!holder_) {
        GameObject* h = GameObject::create(name_);
        // The mark belongs to the object, not to the pool, so each replacement holder needs it
        // again.
        if (persistent_) dontDestroyOnLoad(h);
        holder_.reset(h);
    }
    return *holder_;
}

void ObjectPool::setPersistent(bool persistent) {
    persistent_ = persistent;
    if (persistent_ && holder_) dontDestroyOnLoad(holder_.get());
}

GameObject* ObjectPool::spawn(Transform* parent) {
    if (!factory_) {
        Log::once(LogLevel::Error, "pool.notemplate:" + name_,
                  strCat("Pool ", name_, " has no template to spawn from"));
        return nullptr;
    }
    return take(defaultKey_, factory_, parent);
}

GameObject* ObjectPool::spawn(const std::shared_ptr<const Prefab>& prefab, Transform* parent) {
    if (!prefab) {
        Log::once(LogLevel::Error, "pool.noprefab:" + name_, strCat("Pool ", name_, ": spawn without a prefab"));
        return nullptr;
    }
    return take(
        prefab.get(), [&prefab](Transform* p) { return prefab->instantiate(p); }, parent);
}

// With idle ids {4, 9} and object 9 destroyed, this pops 9, drops its record, then reuses 4.
GameObject* ObjectPool::take(const void* key, const Factory& make, Transform* parent) {
    auto& idle = idle_[key];
    while (!idle.empty()) {
        const std::uint64_t id = idle.back();
        idle.pop_back();
        auto it = items_.find(id);
        if (it == items_.end()) continue;
        GameObject* obj = it->second.object.get();
        if (!obj) {  // destroyed behind the pool's back (a scene load, a stray destroy)
            items_.erase(it);
            continue;
        }
        it->second.spawned = true;
        // Moved while still inactive, so it is already in place when it activates. Without a
        // parent it stays under the holder, where despawn() left it.
        if (parent) obj->transform().setParent(parent, false);
        obj->setActive(true);
        return obj;
    }
    GameObject* obj = nullptr;
    // A factory that throws ends like one that returns nullptr: the caller gets nullptr and
    // nothing is recorded.
    try {
        obj = make(parent ? parent : &holder().transform());
    } catch (const std::exception& e) {
        Log::error(strCat("Pool ", name_, ": making an object failed: ", e.what()));
    }
    if (!obj) return nullptr;
    items_[obj->instanceId()] = {Ref<GameObject>(obj), key, true};
    return obj;
}

bool ObjectPool::despawn(GameObject* object) {
    if (!object) return false;
    auto it = items_.find(object->instanceId());
    if (it == items_.end() || it->second.object.get() != object) {
        Log::warning(strCat("Pool ", name_, ": ", object->name(), " did not come from this pool"));
        return false;
    }
    // Returning early keeps an id from being stacked twice, which would let two spawns hand out
    // the same object.
    if (!it->second.spawned) return true;
    it->second.spawned = false;
    object->setActive(false);
    if (object->transform().parent() != &holder().transform())
        object->transform().setParent(&holder().transform(), false);
    idle_[it->second.key].push_back(it->first);
    return true;
}

bool ObjectPool::owns(const GameObject* object) const {
    if (!object) return false;
    auto it = items_.find(object->instanceId());
    return it != items_.end() && it->second.object.get() == object;
}

bool ObjectPool::isSpawned(const GameObject* object) const {
    if (!owns(object)) return false;
    return items_.at(object->instanceId()).spawned;
}

int ObjectPool::idleCount() const {
    int n = 0;
    for (auto& [id, item] : items_)
        if (!item.spawned && item.object) ++n;
    return n;
}

int ObjectPool::spawnedCount() const {
    int n = 0;
    for (auto& [id, item] : items_)
        if (item.spawned && item.object) ++n;
    return n;
}

// Goes through the records and not just the holder's children, because spawned objects may sit
// under other parents.
void ObjectPool::clear() {
    for (auto& [id, item] : items_)
        if (GameObject* o = item.object.get()) destroy(o);
    if (GameObject* h = holder_.get()) destroy(h);
    items_.clear();
    idle_.clear();
    holder_.reset();
}

PoolManager::~PoolManager() = default;  // the engine destroys the objects themselves

ObjectPool& PoolManager::pool(const std::string& name) {
    auto& slot = pools_[name];
    if (!slot) slot.reset(new ObjectPool(name));
    return *slot;
}

ObjectPool* PoolManager::find(const std::string& name) {
    auto it = pools_.find(name);
    return it == pools_.end() ? nullptr : it->second.get();
}

GameObject* PoolManager::spawn(const std::string& name, Transform* parent) {
    ObjectPool* p = find(name);
    if (!p) {
        Log::once(LogLevel::Error, "pool.unknown:" + name, strCat("No pool named ", name));
        return nullptr;
    }
    return p->spawn(parent);
}

bool PoolManager::despawn(GameObject* object) {
    if (!object) return false;
    for (auto& [name, p] : pools_)
        if (p->owns(object)) return p->despawn(object);
    Log::warning(strCat(object->name(), " did not come from a pool"));
    return false;
}

void PoolManager::destroyPool(const std::string& name) {
    auto it = pools_.find(name);
    if (it == pools_.end()) return;
    // Must come before the erase, while the records still lead to the objects. References obtained
    // from pool() dangle once the entry is gone.
    it->second->clear();
    pools_.erase(it);
}

}  // namespace platform
