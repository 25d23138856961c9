// Base of the screens that exist once: the first one created registers itself as the view of its
// type; a second one is an error that ends its creation step (the engine logs it and goes on).
#pragma once

#include <stdexcept>
#include <string>
#include <typeinfo>

#include "platform/core/Automation.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

template <class T>
class ViewBase : public platform::Component {
public:
    /// The registered view, or nullptr; never creates one.
    static T* Instance() { return _instance.get(); }
    static bool Exists() { return exists_; }
    static void setExists(bool exists) { exists_ = exists; }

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
