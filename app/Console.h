// The automation console: one command per line, driving the game only as a player or the device
// could (taps, keys, waiting) plus the set-up and checking commands tests need. Commands it does
// not know itself come from platform::Automation, where each service registers its own, so the
// console knows no game class.
//
// Time moves only with `wait`, `frames` and `until`. A bad line prints "line N: <what>" to the
// error stream and counts as failed; the script goes on. `expect` lines count as passed or failed.
//
// Faults in the log: a line saying "Resource not found", "not an exposed method" or "couldn't be
// called" is a fault even when every expect held, so at the end of a run each such line fails the
// script, unless the script declared it with `expect fault "TEXT"` (anywhere in the script; TEXT
// is a part of the line). A declared fault that was never logged fails too.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/Runtime.h"

namespace app {

/// One word of a console line; a "quoted" word is always text, never a number.
struct Word {
    std::string text;
    bool quoted = false;
};

/// Splits a line into words. Double quotes group a word (\" and \\ inside); `#` outside quotes
/// starts a comment. Returns false with `error` set for an unterminated quote.
bool splitWords(std::string_view line, std::vector<Word>& words, std::string& error);

class Console {
public:
    Console(Runtime& runtime, std::ostream& out, std::ostream& err);

    /// Runs one line. False when it failed: an error or an expect that did not hold.
    bool execute(std::string_view line, int lineNumber);
    /// Runs every line of `in` until its end, `quit`, or the game asking to quit; prints the
    /// closing "N passed, M failed" line and answers the exit status (0 only when nothing failed).
    int run(std::istream& in);

    /// Asked before each line and each frame: a non-empty answer (why, e.g. "SIGTERM") ends the
    /// script there. The lines not run count as one failure, so a stopped script never passes.
    void setStopCheck(std::function<std::string()> check) { stopCheck_ = std::move(check); }

    /// Log lines from this number on are checked for faults (by default those written after the
    /// console was made; the app passes the run's first line, so start-up faults count).
    void setLogStart(std::uint64_t seq) { logNext_ = seq; }
    /// Judges the faults the log showed against the declared ones (run() does this at its end).
    void judgeFaults();

    int passed() const { return passed_; }
    int failed() const { return failed_; }
    /// `quit` was read, or the game asked to quit.
    bool finished() const { return finished_; }
    std::string summary() const;

    /// The merged dump `what` as one line of JSON, or empty with `error` set.
    std::string dumpText(std::string_view what, std::string& error);

private:
    struct Outcome;
    Outcome dispatch(const std::vector<Word>& words);
    Outcome advance(long long frames);
    Outcome waitUntil(const std::vector<Word>& words);
    Outcome expect(const std::vector<Word>& words);
    Outcome callMethod(const std::vector<Word>& words);
    /// One frame, then the log lines it wrote are read for faults.
    void frame();
    void scanLog();
    Outcome help();
    /// True (and the script finished) once the stop check answered.
    bool stopped();
    bool builtinCondition(const std::string& name, const std::vector<std::string>& args, bool& holds,
                          std::string& error);

    Runtime& runtime_;
    std::ostream& out_;
    std::ostream& err_;
    int passed_ = 0;
    int failed_ = 0;
    bool finished_ = false;
    std::function<std::string()> stopCheck_;
    std::string stopReason_;

    struct Fault {
        int line;  ///< script line running when it was logged (0: before the first)
        std::string text;
    };
    struct DeclaredFault {
        int line;
        std::string text;
    };
    std::uint64_t logNext_;
    int lineNumber_ = 0;
    std::vector<Fault> faults_;
    std::vector<DeclaredFault> declaredFaults_;
    bool faultsJudged_ = false;
};

}  // namespace app
