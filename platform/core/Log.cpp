/*
 * Numbers each log line and sends it to stderr, an optional file and a bounded queue in memory.
 * All of this shares one LogState behind one mutex, and readers get copies taken under that lock.
 * LogCapture stores no lines: it remembers the next number when it is built and filters the queue
 * by it later.
 */
#include "platform/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <set>

namespace platform {
namespace {

// Also limits LogCapture, which can only find lines still in the queue.
constexpr std::size_t kKeptLines = 4000;

struct LogState {
    std::mutex mutex;
    std::deque<LogLine> lines;
    std::uint64_t nextSeq = 1;
    std::FILE* file = nullptr;
    LogLevel stderrLevel = LogLevel::Info;
    std::set<std::string, std::less<>> onceKeys;
};

LogState& state() {
    // Built on first use, so logging already works from the initializers of other static objects.
    static LogState s;
    return s;
}

// One entry is one line: a line feed or other control character inside the text (a data folder
// named with one, a reply quoted whole) is written as an escape, so it cannot forge or split lines.
std::string oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Unsigned, so UTF-8 bytes from 0x80 up are not taken for control characters where char is
        // signed.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) {
            out += c;
        } else if (c == '\t') {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

}  // namespace

std::string shortForLog(std::string_view text) {
    constexpr std::size_t kShown = 6;
    std::size_t end = 0;
    // Each turn takes a lead byte and its continuation bytes (10xxxxxx), so a two-byte "é" counts
    // once. A text of six letters or fewer is kept whole and still gets the "…".
    for (std::size_t letters = 0; end < text.size() && letters < kShown; ++letters) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return std::string(text.substr(0, end)) + "…";
}

const char* Log::levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "D";
        case LogLevel::Info: return "I";
        case LogLevel::Warning: return "W";
        case LogLevel::Error: return "E";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view raw) {
    const std::string text = oneLine(raw);
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // The number is taken under the same lock as the push below, which keeps the queue consecutive
    // as since() requires.
    LogLine line{s.nextSeq++, level, text};
    if (level >= s.stderrLevel) {
        std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file) {
        std::fprintf(s.file, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()), text.data());
        // Flushed line by line, so a later crash of the process does not lose what was logged
        // before it.
        std::fflush(s.file);
    }
    s.lines.push_back(std::move(line));
    if (s.lines.size() > kKeptLines) s.lines.pop_front();
}

void Log::once(LogLevel level, std::string_view key, std::string_view text) {
    {
        // The lock ends with this block because write() takes the same non-recursive mutex. The
        // key is recorded first, so two threads racing on it produce one line.
        LogState& s = state();
        std::lock_guard lock(s.mutex);
        if (!s.onceKeys.emplace(key).second) return;
    }
    write(level, text);
}

void Log::setFile(const std::filesystem::path& path) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // The old file is closed first; if opening the new one fails, lines still go to stderr and
    // memory.
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (path.empty()) return;
    // The log names the player's folders and device: readable by the player alone, also when an
    // older run left it open to others.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    struct stat st {};
    // The mode passed to open() counts only for a new file. An existing 0644 becomes 0600, and
    // 0444 becomes 0400, so no permission is added.
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) ::fchmod(fd, st.st_mode & 0600);
    s.file = ::fdopen(fd, "a");
    // fdopen takes over the descriptor only when it succeeds.
    if (!s.file) ::close(fd);
}

void Log::setStderrLevel(LogLevel level) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.stderrLevel = level;
}

std::vector<LogLine> Log::recent(std::size_t max) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    const std::size_t n = std::min(max, s.lines.size());
    return {s.lines.end() - static_cast<std::ptrdiff_t>(n), s.lines.end()};
}

std::vector<LogLine> Log::since(std::uint64_t seq) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Also keeps the skip below from running past the end when seq has not been written yet.
    if (s.lines.empty() || s.lines.back().seq < seq) return {};
    // Kept lines carry consecutive numbers, so the first wanted one is found by subtraction.
    const std::uint64_t first = s.lines.front().seq;
    const std::size_t skip = seq > first ? static_cast<std::size_t>(seq - first) : 0;
    return {s.lines.begin() + static_cast<std::ptrdiff_t>(skip), s.lines.end()};
}

std::uint64_t Log::nextSeq() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.nextSeq;
}

LogCapture::LogCapture() : first_(Log::nextSeq()) {}

std::vector<LogLine> LogCapture::lines() const {
    std::vector<LogLine> out;
    for (auto& l : Log::recent(kKeptLines))
        if (l.seq >= first_) out.push_back(l);
    return out;
}

bool LogCapture::contains(std::string_view needle) const { return count(needle) > 0; }

int LogCapture::count(std::string_view needle) const {
    int n = 0;
    // A line counts once however often it holds the needle, and the search sees the escaped text,
    // so a raw line feed never matches.
    for (auto& l : lines())
        if (l.text.find(needle) != std::string::npos) ++n;
    return n;
}

bool LogCapture::containsLevel(LogLevel level, std::string_view needle) const {
    for (auto& l : lines())
        if (l.level == level && l.text.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace platform
