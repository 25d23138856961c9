// The native bridge's singleton base: built on first use under a lock, with no Init step.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <typeinfo>

#include "game/shell/Singleton.h"
#include "platform/core/Automation.h"
#include "platform/core/Exposed.h"

// T derives from ControlsBase<T>, which gives each T its own instance pointer and lock. T's
// constructor and destructor run while that lock is held, so neither may call Instance().
template <class T>
class ControlsBase : public platform::Exposed {
public:
    static T& Instance() {
        // The acquire load pairs with the release store below: a thread that sees the pointer also
        // sees the finished object, without locking.
        if (T* ready = _instance.load(std::memory_order_acquire)) return *ready;
        std::lock_guard guard(_objLock);
        // Another thread may have built the object while this one waited for the lock.
        if (T* ready = _instance.load(std::memory_order_relaxed)) return *ready;
        T* made = new T();
        _instance.store(made, std::memory_order_release);
        // Outlives Depose, so a rebuilt instance is not registered a second time.
        static bool announced = false;
        if (!announced) {
            announced = true;
            Util::SingletonRegistry::add(&ControlsBase::Depose);
            platform::Automation::addInstance(platform::shortTypeName(typeid(T)),
                                              [] { return static_cast<platform::Exposed*>(&Instance()); });
        }
        return *made;
    }
    // Null when no instance exists; unlike Instance(), it never builds one.
    static T* Existing() { return _instance.load(std::memory_order_acquire); }
    // References from earlier Instance() calls dangle after this; the next Instance() builds a
    // fresh object.
    static void Depose() {
        std::lock_guard guard(_objLock);
        delete _instance.exchange(nullptr);
    }

protected:
    ControlsBase() = default;

private:
    static inline std::atomic<T*> _instance{nullptr};
    static inline std::mutex _objLock;
};
