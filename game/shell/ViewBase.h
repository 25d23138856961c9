// Base of the screens that exist once: the first one created registers itself as the view of its
// type; a second one is an error that ends its creation step (the engine logs it and goes on).
#pragma once

#include <stdexcept>
#include <string>
#include <typeinfo>

#include "platform/assets/Resources.h"
#include "platform/core/Automation.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/ui/UiView.h"

template <class T>
class ViewBase : public platform::Component {
public:
    /// The registered view, or nullptr; never creates one.
    static T* Instance() { return _instance.get(); }
    static bool Exists() { return exists_; }
    static void setExists(bool exists) { exists_ = exists; }

    /// The object made by OpenView, if any.
    static inline platform::Ref<platform::GameObject> prefGo;

    /// Opens the view from a resource template when none is registered; shows a hidden one.
    static void OpenView(const std::string& path) {
        T* registered = _instance.get();
        if (!registered) {
            auto prefab = platform::Resources::loadPrefab(path);
            if (!prefab) return;  // the loader has logged the missing path
            platform::GameObject* made = prefab->instantiate();
            if (!made) return;
            prefGo = made;
            made->addComponent<T>();
            return;
        }
        if (!registered->gameObject().activeSelf()) registered->gameObject().setActive(true);
    }

    /// The creation step; views that extend it call this first.
    void awake() override {
        T* self = dynamic_cast<T*>(this);
        T* registered = _instance.get();
        if (registered == self) return;
        if (registered) {
            platform::Log::info(platform::strCat(registered->className(), " (", registered->gameObject().name(), ")"));
            throw std::runtime_error("Can't have two instances of a view");
        }
        _instance = self;
        exists_ = true;
        // The console's screen dump lists the view by its class name.
        if (!gameObject().template getComponent<platform::UiView>())
            gameObject().template addComponent<platform::UiView>()->setViewName(platform::shortTypeName(typeid(T)));
        static bool announced = false;
        if (!announced) {
            announced = true;
            platform::Automation::addInstance(platform::shortTypeName(typeid(T)),
                                              [] { return static_cast<platform::Exposed*>(_instance.get()); });
        }
    }

private:
    static inline platform::Ref<T> _instance;
    static inline bool exists_ = false;
};
