// A node of the scene: a name, a tag, a layer, an active flag, a transform and components.
// Objects are owned by the engine; destroy() is deferred to the end of the frame, but the object
// reads as gone (Ref empty, skipped by lookups and updates) from the call on.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace platform {

class Scene;
class Engine;

class GameObject final : public Object {
public:
    /// A new active object in the active scene (or under `parent`, in the parent's scene).
    static GameObject* create(std::string name = "GameObject", Transform* parent = nullptr);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    /// The scene the object's root belongs to.
    Scene* scene() const;
    Engine& engine() const { return *engine_; }

    template <class T, class... A>
    T* addComponent(A&&... args) {
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = owned.get();
        attach(std::move(owned), Component::ownFrameHooks<T>());
        return raw;
    }
    /// First live component of type T on this object, or nullptr.
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// Depth-first over this object and its descendants; inactive ones only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!alive() || (!includeInactive && !activeInHierarchy_)) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (auto* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    ~GameObject() override;

private:
    friend class Engine;
    friend class Transform;
    GameObject(Engine& engine, std::string name);
    void attach(std::unique_ptr<Component> component, unsigned char ownFrameHooks);
    void onParentChanged();
    void refreshActiveInHierarchy();
    void setSceneRecursive(Scene* scene);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!alive() || (!includeInactive && !activeInHierarchy_)) return;
        for (auto* t : getComponents<T>()) out.push_back(t);
        for (Transform* c : transform_.children()) c->gameObject().collectInChildren<T>(out, includeInactive);
    }

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    Scene* scene_ = nullptr;  // the same for a whole tree: its root's scene
    bool hooksDone_ = false;  // onDisable/onDestroy have run; freed by the sweep
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
};

/// Destroys the object and its children at the end of the frame; they read as gone at once.
void destroy(GameObject* object);
/// Removes one component at the end of the frame.
void destroy(Component* component);
/// Keeps the object's root alive across scene loads.
void dontDestroyOnLoad(GameObject* object);

template <class T>
T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return gameObject_->getComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::getComponentInParent() const {
    return gameObject_->getComponentInParent<T>();
}

}  // namespace platform
