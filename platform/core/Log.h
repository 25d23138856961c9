// The engine's log: plain text lines with a level, written to stderr and to a log file in the data
// folder, and kept in memory for tests and the console's `dump log`.
//
// The game writes some of its lines in Chinese; lines are UTF-8 and are never rewritten, except that
// a control character inside a text (a line feed in a folder's name) is written as an escape (\n,
// \x1b), so one entry is always one line. The log file is made readable by the player alone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogLine {
    std::uint64_t seq = 0;  ///< increasing number of the line in this process
    LogLevel level = LogLevel::Info;
    std::string text;
};

class Log {
public:
    static void write(LogLevel level, std::string_view text);
    static void debug(std::string_view text) { write(LogLevel::Debug, text); }
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    /// Writes `text` the first time `key` is seen in this process, and never again: for a missing
    /// collaborator that is asked every frame.
    static void once(LogLevel level, std::string_view key, std::string_view text);

    /// Also append every line to this file (created if needed); an empty path stops it.
    static void setFile(const std::filesystem::path& path);
    /// Lines below this level are not written to stderr (they are still kept and filed).
    static void setStderrLevel(LogLevel level);
    /// The last `max` lines, oldest first.
    static std::vector<LogLine> recent(std::size_t max = 200);
    /// The kept lines numbered `seq` and later, oldest first (the first may be later than `seq`
    /// when lines in between were no longer kept).
    static std::vector<LogLine> since(std::uint64_t seq);
    /// Sequence number the next line will get.
    static std::uint64_t nextSeq();
    static const char* levelName(LogLevel level);
};

/// Collects the lines written while it lives (tests: "was this logged?").
class LogCapture {
public:
    LogCapture();
    std::vector<LogLine> lines() const;
    bool contains(std::string_view needle) const;
    int count(std::string_view needle) const;
    bool containsLevel(LogLevel level, std::string_view needle) const;

private:
    std::uint64_t first_;
};

/// An identifier or token as log lines show it: its first 6 characters and "…" ("3fa2b1…"), so a
/// line can be matched to a device without carrying the whole secret. Never cuts a UTF-8 letter.
std::string shortForLog(std::string_view text);

/// Concatenates anything streamable into one string: strCat("ball ", 3, " at ", 1.5f).
template <class... A>
std::string strCat(const A&... parts) {
    std::ostringstream o;
    (o << ... << parts);
    return o.str();
}

}  // namespace platform
