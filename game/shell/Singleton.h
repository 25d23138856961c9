// The lazily created manager singleton: built on first use under a lock (a web reply arriving on
// another thread must not build a second GameManager), then Init() runs before anyone sees it.
#pragma once

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeinfo>

#include "platform/core/Automation.h"
#include "platform/core/Exposed.h"
#include "platform/core/Log.h"

namespace Util {

/// Every singleton that has been built, so a relaunch of the game (the console's `restart`)
/// starts from fresh managers, newest first.
class SingletonRegistry {
public:
    static void add(void (*depose)());
    static void deposeAll();
};

template <class T>
class Singleton : public platform::Exposed {
public:
    static T& Instance() {
        if (T* ready = _instance.load(std::memory_order_acquire)) return *ready;
        // Checked before the lock: this thread already holds it when its own Init() asks again,
        // and the lock does not nest. Another thread asking meanwhile waits at the lock instead.
        if (building_) {
            // Init() asked for its own instance: there is none yet, and building another would
            // never end.
            platform::Log::error(
                platform::strCat(platform::shortTypeName(typeid(T)), ".Init asked for its own Instance"));
            std::abort();
        }
        std::lock_guard guard(_objLock);
        if (T* ready = _instance.load(std::memory_order_relaxed)) return *ready;
        building_ = true;
        struct Reset {
            ~Reset() { building_ = false; }
        } reset;
        std::unique_ptr<T> fresh(new T());
        fresh->Init();
        T* made = fresh.release();
        _instance.store(made, std::memory_order_release);
        announce();
        return *made;
    }

    /// The instance if it has been built, without building it.
    static T* Existing() { return _instance.load(std::memory_order_acquire); }

    /// Forgets the instance; the next Instance builds a fresh one and runs Init() again.
    static void Depose() {
        std::lock_guard guard(_objLock);
        delete _instance.exchange(nullptr);
    }

    virtual void Init() {}

protected:
    Singleton() = default;

private:
    static void announce() {
        static bool once = false;
        if (once) return;
        once = true;
        SingletonRegistry::add(&Singleton::Depose);
        platform::Automation::addInstance(platform::shortTypeName(typeid(T)),
                                          [] { return static_cast<platform::Exposed*>(&Instance()); });
    }

    static inline std::atomic<T*> _instance{nullptr};
    static inline std::mutex _objLock;
    /// This thread is inside Init() of the instance it is building.
    static inline thread_local bool building_ = false;
};

}  // namespace Util
