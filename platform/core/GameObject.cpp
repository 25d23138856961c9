/*
 * Keeps an object's effective active flag and its scene in step with its place in the transform
 * tree. setActive and onParentChanged both end in refreshActiveInHierarchy, which tells the engine
 * component by component and then descends to the children. Creating and destroying objects is
 * handed to the current engine.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"

namespace platform {

GameObject* GameObject::create(std::string name, Transform* parent) {
    return Engine::current().createObject(std::move(name), parent);
}

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

GameObject::~GameObject() = default;

Scene* GameObject::scene() const { return scene_; }

void GameObject::setActive(bool active) {
    if (!alive() || activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActiveInHierarchy();
}

void GameObject::refreshActiveInHierarchy() {
    const Transform* p = transform_.parent();
    const bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    // Children derive their flag from this one, so an unchanged result ends the walk here.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Parents before children, as a scene activates top-down.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // Indexing survives a hook that adds a component and makes the vector reallocate; the
        // component itself keeps its heap address.
        Component& c = *components_[i];
        if (!c.alive()) continue;
        if (now) engine_->activateComponent(c);
        else engine_->deactivateComponent(c);
        if (activeInHierarchy_ != now) return;  // a hook flipped us again; that call finished the job
    }
    const auto children = transform_.children();
    for (Transform* c : children) c->gameObject().refreshActiveInHierarchy();
}

void GameObject::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (Transform* c : transform_.children()) c->gameObject().setSceneRecursive(scene);
}

void GameObject::onParentChanged() {
    // An object detached to the root keeps the scene it had.
    if (const Transform* p = transform_.parent()) setSceneRecursive(p->gameObject().scene_);
    refreshActiveInHierarchy();
}

void GameObject::attach(std::unique_ptr<Component> component, unsigned char ownFrameHooks) {
    Component& c = *component;
    // Set before the engine is told, since Component's lookups go through this pointer.
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    engine_->registerComponent(c, ownFrameHooks);
    if (activeInHierarchy_ && alive()) engine_->activateComponent(c);
}

void destroy(GameObject* object) {
    if (object) Engine::current().destroy(*object);
}

void destroy(Component* component) {
    if (component) Engine::current().destroy(*component);
}

void dontDestroyOnLoad(GameObject* object) {
    if (object) Engine::current().dontDestroyOnLoad(*object);
}

}  // namespace platform
