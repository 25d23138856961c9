/*
 * Keeps name and value strings in one process-wide map, with every access under one mutex. Both
 * are function statics built on first use, so initialisers elsewhere can call in early.
 */
#include "platform/core/Settings.h"

#include <map>
#include <mutex>

namespace platform {

namespace {
std::mutex& lock() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::string, std::less<>>& values() {
    static std::map<std::string, std::string, std::less<>> v;
    return v;
}
}  // namespace

void Settings::set(std::string_view name, std::string_view value) {
    std::lock_guard g(lock());
    values().insert_or_assign(std::string(name), std::string(value));
}

std::string Settings::get(std::string_view name, std::string_view fallback) {
    std::lock_guard g(lock());
    auto it = values().find(name);
    // The result is a copy, so it stays valid after the lock is released and the setting changes.
    return it == values().end() ? std::string(fallback) : it->second;
}

bool Settings::has(std::string_view name) {
    std::lock_guard g(lock());
    return values().find(name) != values().end();
}

void Settings::clear() {
    std::lock_guard g(lock());
    values().clear();
}

}  // namespace platform
