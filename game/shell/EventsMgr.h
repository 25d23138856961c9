// The string-keyed event bus: the economy tells the top bar to redraw without holding it.
//
// A handler is an object and one of its methods; two handlers made from the same object and
// method are equal, so the top bar can detach with a freshly made one.
#pragma once

#include <any>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Engine {

class CommonEvent {
public:
    CommonEvent() = default;
    /// A handler calling `method` on `target`.
    template <class C>
    static CommonEvent bind(C* target, void (C::*method)(std::any data)) {
        static_assert(sizeof(method) <= sizeof(Key{}.bytes), "member pointer too large");
        CommonEvent e;
        e.key_.target = target;
        e.key_.type = std::type_index(typeid(method));
        std::memcpy(e.key_.bytes.data(), &method, sizeof(method));
        e.fn_ = [target, method](const std::any& data) { (target->*method)(data); };
        return e;
    }
    void operator()(const std::any& data) const {
        if (fn_) fn_(data);
    }
    /// Same target object and same method.
    bool operator==(const CommonEvent& other) const { return key_ == other.key_; }

private:
    struct Key {
        const void* target = nullptr;
        std::type_index type = std::type_index(typeid(void));
        std::array<unsigned char, 2 * sizeof(void*)> bytes{};
        bool operator==(const Key&) const = default;
    };
    Key key_;
    std::function<void(const std::any&)> fn_;
};

class EventsMgr {
public:
    static EventsMgr& Instance();
    /// Forgets every key (a relaunch of the game).
    static void Depose();

    void Init() {}
    /// Adds `key` with the shared empty handler. False (and nothing changes) if it is there.
    bool AddDelegate(const std::string& key);
    void AttachEvent(const std::string& key, const CommonEvent& handler);
    void DetachEvent(const std::string& key, const CommonEvent& handler);
    void TriggerEvent(const std::string& key, const std::any& param = {});

    /// How many handlers a key holds, the empty one included (0 for an unknown key).
    std::size_t handlerCount(const std::string& key) const;

private:
    EventsMgr() = default;
    std::map<std::string, std::vector<CommonEvent>, std::less<>> m_dicEvents;
};

}  // namespace Engine
