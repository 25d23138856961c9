// Base of everything that lives in a scene, and the weak reference that reads as gone once the
// object is destroyed (so nothing holds a dangling pointer to a ball from the last rally).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Exposed.h"

namespace platform {

class Object : public Exposed {
public:
    Object();
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// False from the moment destroy is asked for; the memory goes at the end of the frame.
    bool alive() const { return *life_; }
    std::uint64_t instanceId() const { return id_; }
    /// Token a weak reference watches.
    std::weak_ptr<const bool> lifeToken() const { return life_; }

protected:
    /// Marks the object dead: every Ref to it reads as empty from now on.
    void markDead() { *life_ = false; }

private:
    std::shared_ptr<bool> life_;
    std::uint64_t id_;
};

/// Non-owning reference that reads as empty after its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    void reset(T* target = nullptr) {
        ptr_ = target;
        token_ = target ? target->lifeToken() : std::weak_ptr<const bool>{};
    }
    T* get() const {
        if (!ptr_) return nullptr;
        auto t = token_.lock();
        return (t && *t) ? ptr_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const bool> token_;
};

}  // namespace platform
