/*
 * Drives a running game from script lines and turns what it sees into a pass/fail count and an
 * exit status. run reads the lines, execute splits each into words, and dispatch picks the
 * handler, whose Outcome says whether the line failed. Commands that let time pass go through
 * frame, which runs one engine frame and then scans the new log lines for fault marks. dump and
 * expect both work on the JSON that dumpText merges from registered sections, so an expect sees
 * what a dump would print at that moment. Faults gathered on the way are held back until
 * judgeFaults compares them with the declared ones, which must happen before the summary because
 * it changes the counts.
 */
#include "app/Console.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <istream>
#include <ostream>

#include <nlohmann/json.hpp>

#include "platform/core/Automation.h"
#include "platform/core/FloatText.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace app {

// Dumps keep the order their sections give (the save record in its stored field order).
using json = nlohmann::ordered_json;

// A default Outcome means success, which is why handlers end with `return {}`. fail() gives an
// error that execute still has to count; a handler that has already raised failed_ sets
// expectCounted on it, or the same line would count twice.
struct Console::Outcome {
    bool ok = true;
    std::string error;
    bool expectCounted = false;  ///< an expect already counted itself as passed or failed
    static Outcome fail(std::string why) { return {false, std::move(why), false}; }
};

namespace {

// Counted in bytes. Keeps an expect on a large object from printing the whole object in its
// message.
constexpr std::size_t kShownValueChars = 300;

// The whole text must be consumed: "1.5" is a number, "1.5s" is not. Infinity and NaN are refused
// too; a NaN would otherwise pass a range check such as `seconds < 0`.
bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    auto [p, ec] = platform::fromChars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && p == text.data() + text.size() && std::isfinite(out);
}

// "-1" parses but is refused by the sign test, and a value beyond long long comes back from
// from_chars as an error. `out` may have been written even when the answer is false, so look at it
// after a true answer.
bool parseCount(const std::string& text, long long& out) {
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && p == text.data() + text.size() && out >= 0;
}

/// Whole frames of 1/60 s covering `seconds` (a tiny excess from decimal input is forgiven).
long long framesFor(double seconds) { return static_cast<long long>(std::ceil(seconds * 60.0 - 1e-6)); }

/// Objects merge key by key, recursively; anything else is replaced by the later value.
void mergeInto(json& target, const json& source) {
    // Arrays count as "anything else": they are replaced, not joined. {"a":{"x":1}} merged with
    // {"a":{"y":2}} keeps both x and y, while merging in {"a":5} leaves a as 5.
    if (!target.is_object() || !source.is_object()) {
        target = source;
        return;
    }
    for (auto it = source.begin(); it != source.end(); ++it) {
        auto existing = target.find(it.key());
        // A new key goes to the end, which is what keeps the sections' order. Adding one can move
        // the members of an ordered_json, so `existing` must not be used after the insertion.
        if (existing == target.end()) target[it.key()] = it.value();
        else mergeInto(*existing, it.value());
    }
}

std::string shown(const json& v) {
    // The default error handler throws on bytes that are not UTF-8, so building a failure message
    // could itself fail; replacing them avoids that.
    std::string text = v.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > kShownValueChars) text = text.substr(0, kShownValueChars) + "…";
    return text;
}

/// Any string inside `v` (values, not keys) containing `needle`; numbers and booleans match
/// when their text is the needle.
bool containsText(const json& v, const std::string& needle) {
    switch (v.type()) {
        case json::value_t::string: return v.get_ref<const std::string&>().find(needle) != std::string::npos;
        case json::value_t::object:
        case json::value_t::array:
            for (const auto& child : v)
                if (containsText(child, needle)) return true;
            return false;
        // Without its own case null would fall to the default branch and match the needle "null".
        case json::value_t::null: return false;
        // The text must match as a whole: the number 12 does not match the needle 1, though the
        // string "12" does contain it.
        default: return v.dump() == needle;
    }
}

/// The expected side of an expect: a quoted word is text; else JSON (numbers, true, null …);
/// else the bare word as text.
json expectedValue(const Word& w) {
    // Quotes decide the type: "5" in quotes stays text and will not equal the number 5, a bare 5
    // becomes a number.
    if (w.quoted) return w.text;
    // The last argument turns a syntax error into a discarded value instead of an exception, so a
    // bare word such as Menu falls through to plain text.
    json parsed = json::parse(w.text, nullptr, false);
    if (!parsed.is_discarded()) return parsed;
    return w.text;
}

// Numbers are equal by value however they are stored, so 1 equals 1.0. Values of different kinds
// are unequal: the text "5" is not the number 5.
bool sameValue(const json& a, const json& b) {
    if (a.is_number() && b.is_number()) {
        // Exact, with no tolerance: a stored sum of 0.1 and 0.2 does not equal 0.3.
        if (a.is_number_float() || b.is_number_float()) return a.get<double>() == b.get<double>();
        if (a.is_number_unsigned() && b.is_number_unsigned()) return a.get<std::uint64_t>() == b.get<std::uint64_t>();
        if (a.is_number_unsigned() || b.is_number_unsigned()) {
            // One side may be beyond the signed range: compare as doubles only when both fit.
            const json& u = a.is_number_unsigned() ? a : b;
            const json& s = a.is_number_unsigned() ? b : a;
            auto uv = u.get<std::uint64_t>();
            auto sv = s.get<std::int64_t>();
            // The sign is tested before the cast, which would turn -1 into 18446744073709551615
            // and make it equal to that unsigned value.
            return sv >= 0 && static_cast<std::uint64_t>(sv) == uv;
        }
        return a.get<std::int64_t>() == b.get<std::int64_t>();
    }
    return a == b;
}

}  // namespace

// Splits on blanks, with double quotes around words that contain blanks. A blank or comment line
// answers true with no words. On false, `words` may hold the words read before the error. A
// closing quote ends its word at once, so "a"b gives the two words a and b.
bool splitWords(std::string_view line, std::vector<Word>& words, std::string& error) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        // Tested where a word would begin, so a#b stays one word, and a # inside quotes is text.
        if (c == '#') break;
        Word w;
        if (c == '"') {
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // A backslash escapes a quote or another backslash; before other characters it
                // stays in the text, so \n remains two characters.
                if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) d = line[i++];
                w.text += d;
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '\n') {
                // Refused because a bare word ends at the first blank: name="x y" would otherwise
                // fall apart into two odd words.
                if (line[i] == '"') {
                    error = "a quote inside a word: put the whole word in quotes";
                    return false;
                }
                w.text += line[i++];
            }
        }
        words.push_back(std::move(w));
    }
    return true;
}

// The fault check begins with the next log line unless setLogStart moves it; runMain passes a
// number taken before the engine was made, so start-up lines are covered.
Console::Console(Runtime& runtime, std::ostream& out, std::ostream& err)
    : runtime_(runtime), out_(out), err_(err), logNext_(platform::Log::nextSeq()) {}

// Scanning after each frame ties a fault to the script line that was running and keeps the unread
// stretch of the log short during a long wait.
void Console::frame() {
    runtime_.frame();
    scanLog();
}

// Reads the log from logNext_ on and keeps each line that carries a fault mark, together with the
// current script line number. Nothing is printed or counted here; judgeFaults does both.
void Console::scanLog() {
    // What the engine logs when the game asks for something that is not there.
    static const char* const kFaultMarks[] = {"Resource not found", "not an exposed method", "couldn't be called"};
    std::vector<platform::LogLine> lines = platform::Log::since(logNext_);
    if (lines.empty()) return;
    // A gap in the sequence means lines were dropped before they were read. With logNext_ at 100
    // and a first line numbered 120, 20 lines are gone; a fault may have been among them, so the
    // gap is recorded as a fault itself.
    if (lines.front().seq > logNext_)
        faults_.push_back({lineNumber_, std::to_string(lines.front().seq - logNext_) +
                                            " log lines went by before they could be checked for faults"});
    for (const platform::LogLine& l : lines)
        for (const char* mark : kFaultMarks)
            if (l.text.find(mark) != std::string::npos) {
                faults_.push_back({lineNumber_, l.text});
                // One log line is one fault, even if it carries several marks.
                break;
            }
    // Moves past the last line read, so the next scan does not record the same fault again.
    logNext_ = lines.back().seq + 1;
}

// Settles the whole run's faults against the whole run's declarations, so an expect fault line may
// stand before or after the line that causes the fault. The flag keeps a second call from counting
// everything again.
void Console::judgeFaults() {
    if (faultsJudged_) return;
    faultsJudged_ = true;
    scanLog();
    std::vector<bool> seen(declaredFaults_.size(), false);
    for (const Fault& f : faults_) {
        bool declared = false;
        for (std::size_t i = 0; i < declaredFaults_.size(); ++i)
            if (f.text.find(declaredFaults_[i].text) != std::string::npos) {
                // The loop goes on after a match, so one log line can satisfy several
                // declarations. One declaration likewise covers as many matching log lines as
                // there are.
                seen[i] = true;
                declared = true;
            }
        if (declared) continue;
        err_ << (f.line > 0 ? "line " + std::to_string(f.line) : std::string("start-up"))
             << ": a fault in the log: " << f.text << " (a script that means it says so: expect fault \"...\")\n";
        ++failed_;
    }
    for (std::size_t i = 0; i < declaredFaults_.size(); ++i) {
        if (seen[i]) {
            // A declaration that was met counts as one pass, however often its fault was logged.
            ++passed_;
        } else {
            err_ << "line " << declaredFaults_[i].line << ": expect failed: fault \"" << declaredFaults_[i].text
                 << "\" was never logged\n";
            ++failed_;
        }
    }
    err_.flush();
}

std::string Console::summary() const {
    return std::to_string(passed_) + " passed, " + std::to_string(failed_) + " failed";
}

// Runs one line and answers whether it succeeded. A failure is printed and counted but does not
// end the script, and an exception from a command is turned into an ordinary failure, so the next
// line still runs.
bool Console::execute(std::string_view line, int lineNumber) {
    scanLog();  // what happened before this line belongs to the one before
    lineNumber_ = lineNumber;
    std::vector<Word> words;
    std::string error;
    Outcome result;
    if (!splitWords(line, words, error)) {
        result = Outcome::fail(error);
    } else if (words.empty()) {
        return true;
    } else {
        try {
            result = dispatch(words);
        } catch (const std::exception& e) {
            result = Outcome::fail(words[0].text + ": " + e.what());
        } catch (...) {
            result = Outcome::fail(words[0].text + ": failed with an unknown error");
        }
    }
    if (!result.ok) {
        err_ << "line " << lineNumber << ": " << result.error << '\n';
        if (!result.expectCounted) ++failed_;
    }
    // Picks up what a command logged without running a frame, while lineNumber_ still names this
    // line.
    scanLog();
    err_.flush();
    out_.flush();
    return result.ok;
}

// Remembers the first non-empty reason and does not ask the check again after that, so a stop
// cannot be taken back. It also sets finished_, which ends the loop in run.
bool Console::stopped() {
    if (stopReason_.empty() && stopCheck_) stopReason_ = stopCheck_();
    if (!stopReason_.empty()) finished_ = true;
    return !stopReason_.empty();
}

int Console::run(std::istream& in) {
    std::string line;
    int number = 0;
    // A stop arriving while a line is read from a pipe ends the read as well.
    while (!finished_ && !stopped() && std::getline(in, line)) {
        // Blank and comment lines are counted too, so the numbers in messages match the script as
        // an editor shows it.
        ++number;
        // Left in place, the mark would become part of the first word and make the first command
        // unknown.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // a UTF-8 mark from an editor
        execute(line, number);
    }
    // Asked again because the signal may have arrived inside getline, after the loop's own check.
    // A stopped run counts as failed even if each line that ran was good.
    if (stopped()) {
        err_ << "line " << number << ": stopped by " << stopReason_ << "; the rest of the script did not run\n";
        ++failed_;
    }
    // Must come before the summary and the exit status, since it can add passes and failures.
    judgeFaults();
    out_ << summary() << '\n';
    out_.flush();
    return failed_ == 0 ? 0 : 1;
}

// Needs at least one word. The built-in names are tested first, so a registered command of the
// same name is not reached.
Console::Outcome Console::dispatch(const std::vector<Word>& words) {
    const std::string& name = words[0].text;
    const std::size_t argc = words.size() - 1;
    // Does no bounds check, which is why each command tests argc before it calls arg.
    auto arg = [&](std::size_t i) -> const std::string& { return words[i + 1].text; };

    if (name == "wait") {
        double seconds = 0;
        if (argc != 1 || !parseNumber(arg(0), seconds) || seconds < 0)
            return Outcome::fail("wait needs SECONDS (0 or more)");
        // Rounded up to whole frames: wait 0.51 is 30.6 frames, so 31 run; wait 0 runs none.
        return advance(framesFor(seconds));
    }
    if (name == "frames") {
        long long n = 0;
        if (argc != 1 || !parseCount(arg(0), n)) return Outcome::fail("frames needs N (a whole number 0 or more)");
        return advance(n);
    }
    if (name == "tap") {
        platform::Vec2 at{640, 360};
        if (argc == 2) {
            double x = 0, y = 0;
            if (!parseNumber(arg(0), x) || !parseNumber(arg(1), y)) return Outcome::fail("tap needs numbers X Y");
            at = {static_cast<float>(x), static_cast<float>(y)};
        } else if (argc != 0) {
            return Outcome::fail("tap takes no arguments or X Y");
        }
        auto& input = runtime_.engine().service<platform::Input>();
        // Press and release are handed over with no frame between them or after them. Game time
        // moves on with a later line such as frames or wait.
        input.pointerDown(0, at);
        input.pointerUp(0, at);
        return {};
    }
    if (name == "drag") {
        // A press at the first point, moved evenly to the second over FRAMES frames (one move a
        // frame, so the screen sees a drag), released there: the release lands on the next frame.
        double v[5] = {0, 0, 0, 0, 10};
        if (argc != 4 && argc != 5) return Outcome::fail("drag needs X1 Y1 X2 Y2 [FRAMES]");
        for (std::size_t i = 0; i < argc; ++i)
            if (!parseNumber(arg(i), v[i])) return Outcome::fail("drag needs numbers X1 Y1 X2 Y2 [FRAMES]");
        const long long steps = static_cast<long long>(v[4]);
        // Converting back catches fractions: 2.5 became 2, which differs from v[4], so it is
        // refused.
        if (steps < 1 || static_cast<double>(steps) != v[4] || steps > 600)
            return Outcome::fail("drag: FRAMES is a whole number from 1 to 600");
        const platform::Vec2 from{static_cast<float>(v[0]), static_cast<float>(v[1])};
        const platform::Vec2 to{static_cast<float>(v[2]), static_cast<float>(v[3])};
        auto& input = runtime_.engine().service<platform::Input>();
        input.pointerDown(0, from);
        // The press gets a frame of its own before the first move, so a drag takes FRAMES + 1
        // frames: 11 with the default of 10.
        advance(1);
        for (long long i = 1; i <= steps; ++i) {
            // Runs from 1/steps up to exactly 1: with 4 steps the moves are at 0.25, 0.5, 0.75 and
            // 1, so the pointer has reached the second point before the release.
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            // Looked up again after each advance, so no reference to the service is held across a
            // frame.
            runtime_.engine().service<platform::Input>().pointerMove(from + (to - from) * t);
            advance(1);
        }
        runtime_.engine().service<platform::Input>().pointerUp(0, to);
        return {};
    }
    if (name == "key") {
        if (argc != 1) return Outcome::fail("key needs NAME (escape, space, enter, a, f1 …)");
        platform::Key key = platform::keyFromName(arg(0));
        if (key == platform::Key::Unknown) return Outcome::fail("key: unknown key '" + arg(0) + "'");
        auto& input = runtime_.engine().service<platform::Input>();
        input.keyDown(key);
        input.keyUp(key);
        return {};
    }
    if (name == "call") return callMethod(words);
    if (name == "until") return waitUntil(words);
    if (name == "set") {
        if (argc != 2) return Outcome::fail("set needs PATH VALUE");
        const std::string& path = arg(0);
        // The part before the first dot picks the setter, which then gets the full path: a.b.c
        // looks up a. Without a dot the whole path is the root.
        std::string root = path.substr(0, path.find('.'));
        const platform::Automation::Setter* setter = platform::Automation::setter(root);
        if (!setter) return Outcome::fail("set: nothing can be set under '" + root + "'");
        platform::Automation::Result r = (*setter)(path, arg(1));
        // Printed before the result is checked, so output that comes with a failure is still
        // shown.
        if (!r.output.empty()) out_ << r.output << '\n';
        if (!r.ok) return Outcome::fail("set " + path + ": " + r.error);
        return {};
    }
    if (name == "dump") {
        if (argc != 1) return Outcome::fail("dump needs WHAT");
        std::string error;
        std::string text = dumpText(arg(0), error);
        if (!error.empty()) return Outcome::fail(error);
        out_ << text << '\n';
        return {};
    }
    if (name == "expect") return expect(words);
    if (name == "restart") {
        if (argc != 0) return Outcome::fail("restart takes no arguments");
        // The counts, the recorded and declared faults and the log position belong to the console,
        // so they carry on across the restart.
        runtime_.restart();
        return {};
    }
    if (name == "quit") {
        // Ends the reading loop after this line; run still judges the faults and prints the
        // summary.
        finished_ = true;
        return {};
    }
    if (name == "help") return help();

    platform::Automation::Args args;
    // The quoted flag is dropped here, so a registered command cannot tell "5" from 5. call keeps
    // that difference.
    for (std::size_t i = 1; i < words.size(); ++i) args.push_back(words[i].text);
    const platform::Automation::Command* command = platform::Automation::command(name);
    const Runtime::Command* runtimeCommand = runtime_.command(name);
    if (!command && !runtimeCommand) return Outcome::fail("unknown command '" + name + "' (try help)");
    // If both tables know the name, the runtime's own command wins.
    platform::Automation::Result r = runtimeCommand ? (*runtimeCommand)(runtime_, args) : (*command)(args);
    if (!r.output.empty()) out_ << r.output << '\n';
    if (!r.ok) return Outcome::fail(name + ": " + (r.error.empty() ? "failed" : r.error));
    if (runtime_.quitRequested()) finished_ = true;
    return {};
}

// Checks for a quit or a stop before each frame, so a long wait ends early. Being cut short is not
// a failure of this line: a quit simply ends the script, and run counts a stop.
Console::Outcome Console::advance(long long frames) {
    for (long long i = 0; i < frames; ++i) {
        if (runtime_.quitRequested() || stopped()) break;
        frame();
    }
    if (runtime_.quitRequested()) finished_ = true;
    return {};
}

Console::Outcome Console::callMethod(const std::vector<Word>& words) {
    if (words.size() < 2) return Outcome::fail("call needs Class.method [ARGS]");
    std::vector<platform::Value> args;
    // Starts after the command and the method name. A quoted word is passed as text, a bare one
    // goes through parseValueWord to get its type.
    for (std::size_t i = 2; i < words.size(); ++i)
        args.push_back(words[i].quoted ? platform::Value{words[i].text} : platform::parseValueWord(words[i].text));
    platform::Automation::Result r = platform::Automation::call(words[1].text, args);
    if (!r.ok) return Outcome::fail(r.error);
    if (!r.output.empty()) out_ << r.output << '\n';
    if (runtime_.quitRequested()) finished_ = true;
    return {};
}

// The return value says whether the name is a built-in condition, not whether it is met; that goes
// into `holds`. Wrong arguments still answer true, with `error` set and `holds` left as it was.
bool Console::builtinCondition(const std::string& name, const std::vector<std::string>& args, bool& holds,
                               std::string& error) {
    if (name == "scene") {
        if (args.size() != 1) {
            error = "until scene needs NAME";
        } else {
            holds = runtime_.engine().scenes().activeName() == args[0];
        }
        return true;
    }
    if (name == "timescale") {
        double v = 0;
        if (args.size() != 1 || !parseNumber(args[0], v)) {
            error = "until timescale needs a number";
        } else {
            // Allows a small difference: 0.50005 still counts as 0.5.
            holds = std::fabs(platform::Time::timeScale() - v) < 1e-4;
        }
        return true;
    }
    return false;
}

// The last word is the timeout and what lies between it and the name are the arguments: `until
// scene Menu 5` waits for the scene Menu for up to 300 frames.
Console::Outcome Console::waitUntil(const std::vector<Word>& words) {
    if (words.size() < 3) return Outcome::fail("until needs CONDITION [ARGS] TIMEOUT");
    double timeout = 0;
    if (!parseNumber(words.back().text, timeout) || timeout < 0)
        return Outcome::fail("until: the last word must be the timeout in seconds, not '" + words.back().text + "'");
    const std::string& name = words[1].text;
    std::vector<std::string> args;
    for (std::size_t i = 2; i + 1 < words.size(); ++i) args.push_back(words[i].text);

    const platform::Automation::Condition* registered = nullptr;
    // The two built-in names leave `registered` null. builtinCondition must recognise the same
    // names, because holdsNow dereferences the pointer for the others.
    if (name != "scene" && name != "timescale") {
        registered = platform::Automation::condition(name);
        if (!registered) return Outcome::fail("until: unknown condition '" + name + "' (try help)");
    }
    auto holdsNow = [&](std::string& error) {
        bool holds = false;
        if (builtinCondition(name, args, holds, error)) return holds;
        return (*registered)(args, error);
    };

    // Most conditions count the timeout in frames of the virtual clock; a real-time one (web
    // requests) counts real seconds and rests between frames until something happens.
    const platform::Automation::Pause* pause = registered ? platform::Automation::realTimePause(name) : nullptr;
    const long long limit = framesFor(timeout);
    // steady_clock does not jump when the system time is changed, so the wait keeps its length.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    std::string condition;
    for (std::size_t i = 1; i + 1 < words.size(); ++i) condition += (i > 1 ? " " : "") + words[i].text;
    for (long long waited = 0;; ++waited) {
        std::string error;
        // The condition is tested before the timeout, so one that already holds runs no frame, a
        // timeout of 0 still tests once, and a condition met in the last allowed frame passes.
        bool holds = holdsNow(error);
        if (!error.empty()) return Outcome::fail("until " + condition + ": " + error);
        if (holds) return {};
        // Just one of the two limits applies: the deadline when the condition has a pause,
        // otherwise the frame count.
        const bool late = pause ? std::chrono::steady_clock::now() >= deadline : waited >= limit;
        if (late)
            return Outcome::fail("until " + condition + ": still not true after " + words.back().text +
                                 (pause ? " s of real time" : " s"));
        if (runtime_.quitRequested()) {
            finished_ = true;
            return Outcome::fail("until " + condition + ": the game quit first");
        }
        if (stopped()) return Outcome::fail("until " + condition + ": stopped by " + stopReason_ + " first");
        frame();
        // Comes after the frame, so the loop rests between frames instead of spinning until the
        // deadline.
        if (pause) (*pause)(1.0 / 60.0);
    }
}

// Builds one JSON object from the sections registered under the name, a later section winning over
// an earlier one where they share a key. Failure is reported through `error`, with an empty text.
// log and state work even with no section registered, since their own fields are added below.
std::string Console::dumpText(std::string_view what, std::string& error) {
    std::vector<platform::Automation::DumpSection> sections = platform::Automation::dumpSections(what);
    const bool isState = what == "state";
    const bool isLog = what == "log";
    if (sections.empty() && !isState && !isLog) {
        std::string known = "log, state";
        // The two names are already in the list, so a registered section for either must not show
        // it twice.
        for (const std::string& n : platform::Automation::dumpNames())
            if (n != "log" && n != "state") known += ", " + n;
        error = "dump: unknown dump '" + std::string(what) + "' (known: " + known + ")";
        return {};
    }
    json merged = json::object();
    for (const auto& section : sections) {
        std::string text;
        try {
            text = section();
        } catch (const std::exception& e) {
            error = "dump " + std::string(what) + ": a section failed: " + e.what();
            return {};
        }
        json part = json::parse(text, nullptr, false);
        // Each section must be an object: mergeInto would let anything else replace what the
        // earlier sections gave.
        if (part.is_discarded() || !part.is_object()) {
            error = "dump " + std::string(what) +
                    ": a section gave no JSON object: " + text.substr(0, kShownValueChars);
            return {};
        }
        mergeInto(merged, part);
    }
    if (isState) {
        const platform::Clock& clock = runtime_.engine().clock();
        // Merged after the sections, so these fields win if a section uses the same names.
        mergeInto(merged, json{{"frame", clock.frameCount},
                               {"time", clock.time},
                               {"unscaledTime", clock.unscaledTime},
                               {"timeScale", clock.timeScale},
                               {"scene", runtime_.engine().scenes().activeName()}});
    }
    if (isLog) {
        json lines = json::array();
        for (const platform::LogLine& l : platform::Log::recent())
            lines.push_back({{"seq", l.seq}, {"level", platform::Log::levelName(l.level)}, {"text", l.text}});
        mergeInto(merged, json{{"lines", std::move(lines)}});
    }
    // Log lines and store values may hold bytes that are not UTF-8; show them replaced, never fail.
    return merged.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Walks a dotted path into a fresh dump and compares what it finds. Misuse, such as an unknown
// operator or dump, returns a plain failure that execute counts; a check that was carried out and
// failed counts itself here and sets expectCounted.
Console::Outcome Console::expect(const std::vector<Word>& words) {
    if (words.size() == 3 && words[1].text == "fault" && !words[1].quoted) {
        // An empty text is found in every string, so it would declare all faults as meant.
        if (words[2].text.empty()) return Outcome::fail("expect fault needs the TEXT of the fault line");
        declaredFaults_.push_back({lineNumber_, words[2].text});
        return {};
    }
    if (words.size() != 4) return Outcome::fail("expect needs PATH OP VALUE (or expect fault TEXT)");
    const std::string& path = words[1].text;
    const std::string& op = words[2].text;
    static const std::vector<std::string> ops = {"==", "!=",  "<",     "<=",     ">",
                                                 ">=", "has", "lacks", "haskey", "lackskey"};
    if (std::find(ops.begin(), ops.end(), op) == ops.end())
        return Outcome::fail("expect: unknown operator '" + op + "' (== != < <= > >= has lacks haskey lackskey)");

    std::vector<std::string> segments;
    for (std::size_t start = 0;;) {
        auto dot = path.find('.', start);
        // With no dot left, the length worked out from npos is at least as long as the rest, and
        // substr stops at the end. a.b gives a and b; a..b gives an empty segment, which is
        // refused below. A key that itself contains a dot cannot be walked to; check it with
        // haskey on its parent.
        segments.push_back(path.substr(start, dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    for (const auto& s : segments)
        if (s.empty()) return Outcome::fail("expect: bad path '" + path + "'");

    std::string error;
    std::string text = dumpText(segments[0], error);
    if (!error.empty()) return Outcome::fail("expect " + path + ": " + error);
    json root = json::parse(text, nullptr, false);
    // Points into `root`, which has to outlive the walk and the comparison.
    const json* at = &root;
    std::string walked = segments[0];
    for (std::size_t i = 1; i < segments.size(); ++i) {
        const std::string& key = segments[i];
        const json* next = nullptr;
        if (at->is_object()) {
            auto it = at->find(key);
            if (it != at->end()) next = &*it;
        } else if (at->is_array()) {
            long long index = 0;
            // An array is entered by index, counted from 0; a negative, non-numeric or too large
            // index is treated like a missing key.
            if (parseCount(key, index) && static_cast<std::size_t>(index) < at->size())
                next = &(*at)[static_cast<std::size_t>(index)];
        }
        // A missing step fails with every operator, != and lacks included. To check that a key is
        // absent, use lackskey on the object that would hold it.
        if (!next) {
            ++failed_;
            Outcome o = Outcome::fail("expect failed: " + path + ": " + walked + " has no '" + key + "' (it is " +
                                      shown(*at) + ")");
            o.expectCounted = true;
            return o;
        }
        at = next;
        walked += "." + key;
    }
    const json& actual = *at;
    const json expected = expectedValue(words[3]);

    bool holds = false;
    if (op == "==" || op == "!=") {
        // Comparing with (op == "==") flips the answer for !=: for 3 and 4 sameValue is false, so
        // == fails and != holds.
        holds = sameValue(actual, expected) == (op == "==");
    } else if (op == "has" || op == "lacks") {
        // A bare word that parsed as JSON is written out again before the search: 1.50 is looked
        // for as 1.5. Quote it to search for the exact text.
        std::string needle = expected.is_string() ? expected.get<std::string>() : expected.dump();
        holds = containsText(actual, needle) == (op == "has");
    } else if (op == "haskey" || op == "lackskey") {
        // A key of the object itself, by its exact name: `prefs lackskey "SaveData"`.
        if (!actual.is_object()) {
            // Fails for lackskey as well, so a path that leads to an array or a number cannot pass
            // as an object without the key.
            ++failed_;
            Outcome o = Outcome::fail("expect failed: " + path + " " + op + " " + words[3].text +
                                      ": not an object (actual " + shown(actual) + ")");
            o.expectCounted = true;
            return o;
        }
        const std::string key = expected.is_string() ? expected.get<std::string>() : expected.dump();
        holds = actual.contains(key) == (op == "haskey");
    } else {
        // A quoted number is text, so `< "5"` fails here instead of being compared.
        if (!actual.is_number() || !expected.is_number()) {
            ++failed_;
            Outcome o = Outcome::fail("expect failed: " + path + " " + op + " " + words[3].text +
                                      ": both sides must be numbers (actual " + shown(actual) + ")");
            o.expectCounted = true;
            return o;
        }
        double a = actual.get<double>(), b = expected.get<double>();
        // The last branch is >=, the one operator left after the list check and the branches
        // above.
        holds = op == "<" ? a < b : op == "<=" ? a <= b : op == ">" ? a > b : a >= b;
    }
    if (holds) {
        ++passed_;
        return {};
    }
    ++failed_;
    // Keeps the quotes, so the message shows whether text or a number was expected.
    std::string expectedText = words[3].quoted ? "\"" + words[3].text + "\"" : words[3].text;
    Outcome o = Outcome::fail("expect failed: " + path + " " + op + " " + expectedText + " (actual " + shown(actual) +
                              ")");
    o.expectCounted = true;
    return o;
}

// The first block is fixed text and has to be kept in step with dispatch by hand; the lines after
// it come from what is registered at the moment.
Console::Outcome Console::help() {
    out_ << "wait SECONDS | frames N          advance unscaled time by whole 1/60 s frames\n"
            "tap [X Y]                        primary press and release (default: the centre 640 360)\n"
            "drag X1 Y1 X2 Y2 [FRAMES]        press, move to the second point over FRAMES frames (10), release\n"
            "key NAME                         a key press this frame\n"
            "call Class.method [ARGS]         call an exposed operation on the live instance\n"
            "until CONDITION [ARGS] TIMEOUT   advance frames until it holds (scene NAME, timescale V, …);\n"
            "                                 TIMEOUT is seconds of game frames, or of real time where a\n"
            "                                 condition below says so\n"
            "set PATH VALUE                   set a live value\n"
            "dump WHAT                        one JSON line (log, state, …)\n"
            "expect PATH OP VALUE             check a dumped value; ops == != < <= > >= has lacks (text in\n"
            "                                 any value under PATH) haskey lackskey (a key of the object)\n"
            "expect fault TEXT                this script means to log a fault line (Resource not found, not\n"
            "                                 an exposed method, couldn't be called) containing TEXT; any\n"
            "                                 other fault line fails the script at its end\n"
            "restart                          start the game again on the same data folder\n"
            "quit                             stop\n";
    for (const std::string& usage : platform::Automation::usage()) out_ << usage << '\n';
    for (const std::string& usage : runtime_.commandUsage()) out_ << usage << '\n';
    std::string dumps;
    for (const std::string& n : platform::Automation::dumpNames()) dumps += " " + n;
    if (!dumps.empty()) out_ << "dumps:" << dumps << '\n';
    return {};
}

}  // namespace app
