/*
 * Keeps keyed texts in one mutex-guarded list for the whole process, with a counter that moves
 * when the list really changes. A drawer can compare version() with its last value and fetch
 * current() when they differ. Each call locks separately, so a change may fall between the two;
 * reading the version first costs at worst an extra redraw.
 */
#include "platform/core/SystemNotice.h"

#include <algorithm>
#include <mutex>

namespace platform {
namespace {
struct Board {
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> notices;
    std::uint64_t version = 0;
};
Board& board() {
    static Board b;
    return b;
}
}  // namespace

void SystemNotice::raise(std::string_view key, std::string_view text) {
    Board& b = board();
    std::lock_guard lock(b.mutex);
    auto it = std::find_if(b.notices.begin(), b.notices.end(), [&](const auto& n) { return n.first == key; });
    if (it != b.notices.end()) {
        // Raising the same text again leaves the version alone, so a condition reported repeatedly
        // triggers no redraw.
        if (it->second == text) return;
        // Replacing in place keeps the notice's position in the order.
        it->second = text;
    } else {
        b.notices.emplace_back(std::string(key), std::string(text));
    }
    ++b.version;
}

void SystemNotice::clear(std::string_view key) {
    Board& b = board();
    std::lock_guard lock(b.mutex);
    const auto before = b.notices.size();
    std::erase_if(b.notices, [&](const auto& n) { return n.first == key; });
    // Clearing an unknown key is not a change.
    if (b.notices.size() != before) ++b.version;
}

void SystemNotice::clearAll() {
    Board& b = board();
    std::lock_guard lock(b.mutex);
    if (b.notices.empty()) return;
    b.notices.clear();
    ++b.version;
}

std::vector<std::pair<std::string, std::string>> SystemNotice::current() {
    Board& b = board();
    std::lock_guard lock(b.mutex);
    return b.notices;
}

bool SystemNotice::shown(std::string_view key) {
    Board& b = board();
    std::lock_guard lock(b.mutex);
    return std::any_of(b.notices.begin(), b.notices.end(), [&](const auto& n) { return n.first == key; });
}

std::uint64_t SystemNotice::version() {
    Board& b = board();
    std::lock_guard lock(b.mutex);
    return b.version;
}

}  // namespace platform
