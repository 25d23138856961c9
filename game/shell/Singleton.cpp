/*
 * Keeps one depose function per built singleton type and runs them newest first.
 */
#include "game/shell/Singleton.h"

#include <mutex>
#include <vector>

namespace Util {

namespace {
std::mutex& registryLock() {
    static std::mutex m;
    return m;
}
std::vector<void (*)()>& deposers() {
    static std::vector<void (*)()> d;
    return d;
}
}  // namespace

void SingletonRegistry::add(void (*depose)()) {
    std::lock_guard g(registryLock());
    deposers().push_back(depose);
}

void SingletonRegistry::deposeAll() {
    std::vector<void (*)()> all;
    {
        std::lock_guard g(registryLock());
        // Copied so the lock is free while deposers run: a destructor that first builds another
        // singleton would reach add() and deadlock.
        all = deposers();
    }
    for (auto it = all.rbegin(); it != all.rend(); ++it) (*it)();
}

}  // namespace Util
