/*
 * Lets code reach methods of an object by text name and turns the values involved into and out of
 * text. A call asks the object for its method table, looks the name up by linear search and hands
 * the arguments to the entry found. A pointer-based key can be turned back into a name through the
 * same table. Class names for messages come from the demangled runtime type, cached in a map that
 * a mutex guards.
 */
#include "platform/core/Exposed.h"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "platform/core/FloatText.h"
#include "platform/core/Log.h"

namespace platform {

std::string valueToJson(const Value& v) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        // JSON has no NaN or infinity, so those become null. Nine significant digits are kept, so
        // 0.1 gives 0.1 and 1234567890.5 gives 1.23456789e+09.
        std::string operator()(double d) const {
            if (!std::isfinite(d)) return "null";
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.9g", d);
            return buf;
        }
        std::string operator()(const std::string& s) const {
            std::string out = "\"";
            // Read as unsigned so that bytes of 0x80 and up, as in UTF-8 text, don't compare below
            // 0x20 and get escaped; they pass through unchanged.
            for (unsigned char c : s) {
                switch (c) {
                    case '"': out += "\\\""; break;
                    case '\\': out += "\\\\"; break;
                    case '\n': out += "\\n"; break;
                    case '\r': out += "\\r"; break;
                    case '\t': out += "\\t"; break;
                    default:
                        if (c < 0x20) {
                            char buf[8];
                            std::snprintf(buf, sizeof buf, "\\u%04x", c);
                            out += buf;
                        } else {
                            out += static_cast<char>(c);
                        }
                }
            }
            return out + "\"";
        }
    };
    return std::visit(Visitor{}, v);
}

// Tries the narrowest reading first, and a number must use up the whole word. "12" is an integer,
// "12.5" stops the integer parse at the dot and becomes a double, and "12px" stays a string. An
// integer too large for 64 bits falls through to double.
Value parseValueWord(std::string_view word) {
    if (word == "true") return true;
    if (word == "false") return false;
    std::int64_t i = 0;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), i);
    if (ec == std::errc{} && p == word.data() + word.size()) return i;
    double d = 0;
    auto [p2, ec2] = fromChars(word.data(), word.data() + word.size(), d);
    if (ec2 == std::errc{} && p2 == word.data() + word.size()) return d;
    return std::string(word);
}

MethodTable::MethodTable(std::initializer_list<MethodEntry> entries) : entries_(entries) {}

MethodTable::MethodTable(const MethodTable& base, std::initializer_list<MethodEntry> entries) : entries_(entries) {
    // The class's own entries are already in place, so a base entry with the same name is skipped
    // and the derived one wins.
    for (const auto& e : base.entries_)
        if (!find(e.name)) entries_.push_back(e);
}

const MethodEntry* MethodTable::find(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

const MethodEntry* MethodTable::find(const MemberKey& member) const {
    for (const MethodEntry& e : entries_)
        if (e.member == member) return &e;
    return nullptr;
}

// Returns an empty string, after logging an error, when the key matches no entry.
std::string exposedName(const Exposed& target, const MemberKey& member) {
    if (const MethodEntry* e = target.methods().find(member)) return e->name;
    Log::error(strCat(target.className(), ": a method named by its pointer is not an exposed method"));
    return {};
}

std::vector<std::string> MethodTable::names() const {
    std::vector<std::string> out;
    for (const auto& e : entries_) out.push_back(e.name);
    return out;
}

std::string shortTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence free as the deleter. If it fails, the
    // raw type name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
    // Drop template arguments' namespaces only at the top level: "Util::Singleton<X>" -> "Singleton<X>".
    int depth = 0;
    // Start of the last top-level name part: for "a::B<c::D>" it ends at 3, since the inner "::"
    // sits at depth 1, giving "B<c::D>".
    std::size_t cut = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        else if (name[i] == '>') --depth;
        else if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') cut = i + 2;
    }
    return name.substr(cut);
}

std::string Exposed::className() const {
    // Looked up often (console searches, error lines); demangle each type once.
    static std::mutex mutex;
    static std::unordered_map<std::type_index, std::string> names;
    std::lock_guard lock(mutex);
    auto [it, added] = names.try_emplace(std::type_index(typeid(*this)));
    if (added) it->second = shortTypeName(typeid(*this));
    return it->second;
}

// Default for classes that expose nothing: every lookup misses, so call() reports failure.
const MethodTable& Exposed::methods() const {
    static const MethodTable empty;
    return empty;
}

CallResult Exposed::call(std::string_view name, std::span<const Value> args) {
    const MethodEntry* e = methods().find(name);
    if (!e) return {false, {}, className() + " has no exposed method " + std::string(name)};
    return e->invoke(*this, args);
}

}  // namespace platform
