/*
 * Turns lines of "action = keys" into a key list per action, and writes such lists back in the
 * same form. Parsing fills a copy of the defaults and hands it over only after the last line has
 * passed, so a failure halfway never leaves a mix of old and new keys. Loading a file is a bounded
 * read followed by that same parsing, with the path put before the error.
 */
#include "platform/input/Bindings.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

// Indexed by the value of Action, so the order must follow the enum; names are translated both
// ways through this table.
constexpr std::array<const char*, static_cast<std::size_t>(Action::Count)> kActionNames = {
    "tap", "press", "back", "pause", "mute", "up", "down", "left", "right", "next", "fullscreen",
};

constexpr std::size_t kMaxLineBytes = 200;

// Strips the carriage return too, so a file with Windows line ends reads the same.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A word as it may be quoted back in a message: printable and short.
std::string shown(std::string_view word) {
    std::string out;
    for (char c : word.substr(0, 24)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    return out;
}

}  // namespace

const char* actionName(Action a) {
    const auto i = static_cast<std::size_t>(a);
    return i < kActionNames.size() ? kActionNames[i] : "unknown";
}

Action actionFromName(std::string_view name) {
    for (std::size_t i = 0; i < kActionNames.size(); ++i)
        if (name == kActionNames[i]) return static_cast<Action>(i);
    return Action::Count;
}

Bindings Bindings::defaults() {
    Bindings b;
    auto set = [&b](Action a, std::vector<Key> ks) { b.keys[static_cast<std::size_t>(a)] = std::move(ks); };
    set(Action::Tap, {Key::Space});
    set(Action::Press, {Key::Enter});
    set(Action::Back, {Key::Escape});
    set(Action::Pause, {Key::P});
    set(Action::Mute, {Key::M});
    set(Action::Up, {Key::Up});
    set(Action::Down, {Key::Down});
    set(Action::Left, {Key::Left});
    set(Action::Right, {Key::Right});
    set(Action::Next, {Key::Tab});
    set(Action::Fullscreen, {Key::F11});
    return b;
}

bool Bindings::bound(Action a, Key k) const {
    const auto& ks = of(a);
    return std::find(ks.begin(), ks.end(), k) != ks.end();
}

std::string Bindings::text() const {
    std::string out;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        out += kActionNames[i];
        out += " =";
        for (Key k : keys[i]) {
            out += ' ';
            out += keyName(k);
        }
        out += '\n';
    }
    return out;
}

BindingsRead parseBindings(std::string_view text) {
    BindingsRead read{Bindings::defaults(), {}};
    auto fail = [&read](int line, std::string why) {
        read.bindings = Bindings::defaults();
        read.error = "line " + std::to_string(line) + ": " + why;
        return read;
    };
    if (text.size() > Bindings::kMaxFileBytes)
        return fail(0, "the file is over " + std::to_string(Bindings::kMaxFileBytes) + " bytes");
    Bindings b = Bindings::defaults();
    int lineNo = 0;
    while (!text.empty()) {
        // Blank and comment lines count too, so the number in a message matches what a text editor
        // shows.
        ++lineNo;
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        // Measured before the comment is cut off, so an overlong comment fails as well.
        if (line.size() > kMaxLineBytes) return fail(lineNo, "the line is over 200 characters");
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) return fail(lineNo, "expected 'action = keys'");
        const std::string_view name = trim(line.substr(0, eq));
        const Action action = actionFromName(name);
        if (action == Action::Count) return fail(lineNo, "unknown action '" + shown(name) + "'");
        std::vector<Key> keys;
        std::istringstream words{std::string(line.substr(eq + 1))};
        for (std::string word; words >> word;) {
            const Key k = keyFromName(word);
            if (k == Key::Unknown) return fail(lineNo, "unknown key '" + shown(word) + "'");
            // Repeats are dropped before the count below, so "esc escape" is one key and only a
            // fifth different key is too many.
            if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
            if (keys.size() > static_cast<std::size_t>(Bindings::kMaxKeysPerAction))
                return fail(lineNo, "more than 4 keys for " + std::string(actionName(action)));
        }
        if (keys.empty()) return fail(lineNo, "no key for " + std::string(actionName(action)));
        // The line replaces the action's keys instead of adding to them: "up = w" drops the arrow
        // key, and of two lines for one action the later wins.
        b.keys[static_cast<std::size_t>(action)] = std::move(keys);
    }
    read.bindings = std::move(b);
    return read;
}

BindingsRead loadBindingsFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {Bindings::defaults(), {}};
    // One byte more than allowed: a larger file fills all 4097 bytes and fails the size check in
    // parseBindings, without being read to its end.
    std::string text(Bindings::kMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    BindingsRead read = parseBindings(text);
    if (!read.error.empty()) read.error = path + " " + read.error;
    return read;
}

}  // namespace platform
