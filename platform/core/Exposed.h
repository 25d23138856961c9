// Methods a class lets the engine call by name: timers ("startAni" after 2 s), button handlers
// ("clickStartGame") and the automation console (`call GameManager.addCoins 100`).
//
// Each class lists its operations once in a small table; a wrong name is an error in the log,
// never a crash:
//
//     const platform::MethodTable& LoadView::methods() const {
//         static const platform::MethodTable table(Component::methods(), {
//             platform::method("loadSc", &LoadView::loadSc),
//         });
//         return table;
//     }
//
// Code that names one of its own operations passes the member function rather than its spelling,
// so a misspelt name does not compile: invoke(&MainGameView::nextRound, 2.0f) finds "nextRound" in
// the table (exposedName), and an operation missing from the table is an error in the log.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <variant>
#include <vector>

namespace platform {

/// An argument or a result of a call by name.
using Value = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

/// The value as JSON text (null, true, 12, 1.5, "text").
std::string valueToJson(const Value& v);
/// Reads a console word: true/false, an integer, a number, else the text itself.
Value parseValueWord(std::string_view word);

struct CallResult {
    bool ok = true;
    Value value;        ///< what the method returned (monostate for void)
    std::string error;  ///< why the call did not happen
};

class Exposed;

/// A member function's identity: its type and its bytes, the same for every pointer to it.
struct MemberKey {
    std::type_index type = std::type_index(typeid(void));
    std::array<unsigned char, 2 * sizeof(void*)> bytes{};
    bool operator==(const MemberKey&) const = default;

    template <class Fn>
    static MemberKey of(Fn fn) {
        static_assert(std::is_member_function_pointer_v<Fn>, "a member function");
        static_assert(sizeof(Fn) <= sizeof(bytes), "member pointer too large");
        MemberKey k;
        k.type = std::type_index(typeid(Fn));
        std::memcpy(k.bytes.data(), &fn, sizeof(Fn));
        return k;
    }
};

struct MethodEntry {
    std::string name;
    int arity = 0;
    std::function<CallResult(Exposed&, std::span<const Value>)> invoke;
    MemberKey member;  ///< the member function the entry calls
};

class MethodTable {
public:
    MethodTable() = default;
    MethodTable(std::initializer_list<MethodEntry> entries);
    /// The base class's methods plus these; an entry here hides a base entry of the same name.
    MethodTable(const MethodTable& base, std::initializer_list<MethodEntry> entries);

    const MethodEntry* find(std::string_view name) const;
    /// The entry calling this member function, or nullptr.
    const MethodEntry* find(const MemberKey& member) const;
    std::vector<std::string> names() const;

private:
    std::vector<MethodEntry> entries_;
};

/// Anything the engine can call by name. Components and the game's managers derive from it.
class Exposed {
public:
    virtual ~Exposed() = default;
    /// The class's own name, without namespaces ("MainGameView").
    virtual std::string className() const;
    virtual const MethodTable& methods() const;
    /// Calls an exposed method; a missing name or wrong arguments come back as an error.
    CallResult call(std::string_view name, std::span<const Value> args = {});
};

/// Demangled class name of a type without its namespaces.
std::string shortTypeName(const std::type_info& type);

/// The name under which `target` exposes `member`; empty, with an error in the log ("... is not an
/// exposed method"), when its table lacks it.
std::string exposedName(const Exposed& target, const MemberKey& member);
template <class C, class R>
std::string exposedName(const Exposed& target, R (C::*fn)()) {
    return exposedName(target, MemberKey::of(fn));
}

namespace detail {

template <class T>
bool fromValue(const Value& v, T& out) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        if (auto b = std::get_if<bool>(&v)) return out = *b, true;
        if (auto i = std::get_if<std::int64_t>(&v)) return out = (*i != 0), true;
        return false;
    } else if constexpr (std::is_integral_v<U>) {
        if (auto i = std::get_if<std::int64_t>(&v)) return out = static_cast<U>(*i), true;
        return false;
    } else if constexpr (std::is_floating_point_v<U>) {
        if (auto d = std::get_if<double>(&v)) return out = static_cast<U>(*d), true;
        if (auto i = std::get_if<std::int64_t>(&v)) return out = static_cast<U>(*i), true;
        return false;
    } else if constexpr (std::is_same_v<U, std::string>) {
        if (auto s = std::get_if<std::string>(&v)) return out = *s, true;
        if (std::holds_alternative<std::monostate>(v)) return false;
        out = valueToJson(v);
        return true;
    } else {
        static_assert(sizeof(U) == 0, "exposed methods take bool, integers, floats or strings");
    }
}

template <class R>
Value toValue(R&& r) {
    using U = std::remove_cvref_t<R>;
    if constexpr (std::is_same_v<U, bool>) return Value{r};
    else if constexpr (std::is_integral_v<U>) return Value{static_cast<std::int64_t>(r)};
    else if constexpr (std::is_floating_point_v<U>) return Value{static_cast<double>(r)};
    else if constexpr (std::is_convertible_v<U, std::string>) return Value{std::string(r)};
    else return Value{};  // pointers and records are not reported
}

template <class C, class Fn, class... A, std::size_t... I>
CallResult invokeWith(C& self, Fn fn, [[maybe_unused]] std::span<const Value> args, std::index_sequence<I...>) {
    std::tuple<std::remove_cvref_t<A>...> converted;
    bool ok = true;
    ((ok = ok && fromValue(args[I], std::get<I>(converted))), ...);
    if (!ok) return {false, {}, "wrong argument type"};
    using R = std::invoke_result_t<Fn, C&, A...>;
    if constexpr (std::is_void_v<R>) {
        std::invoke(fn, self, std::get<I>(converted)...);
        return {};
    } else {
        return {true, toValue(std::invoke(fn, self, std::get<I>(converted)...)), {}};
    }
}

template <class C, class Fn, class... A>
MethodEntry makeEntry(std::string name, Fn fn) {
    MethodEntry e;
    e.name = std::move(name);
    e.arity = sizeof...(A);
    e.member = MemberKey::of(fn);
    e.invoke = [fn](Exposed& obj, std::span<const Value> args) -> CallResult {
        if (args.size() != sizeof...(A)) return {false, {}, "takes " + std::to_string(sizeof...(A)) + " argument(s)"};
        auto* self = dynamic_cast<C*>(&obj);
        if (!self) return {false, {}, "not an instance of the method's class"};
        return invokeWith<C, Fn, A...>(*self, fn, args, std::index_sequence_for<A...>{});
    };
    return e;
}

}  // namespace detail

/// Table entry for a member function taking bool, integer, float or string arguments.
template <class C, class R, class... A>
MethodEntry method(std::string name, R (C::*fn)(A...)) {
    return detail::makeEntry<C, R (C::*)(A...), A...>(std::move(name), fn);
}
template <class C, class R, class... A>
MethodEntry method(std::string name, R (C::*fn)(A...) const) {
    return detail::makeEntry<C, R (C::*)(A...) const, A...>(std::move(name), fn);
}

}  // namespace platform
