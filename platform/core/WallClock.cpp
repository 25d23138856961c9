/*
 * Keeps one process-wide local clock that either stands still at a stored second or follows the
 * machine's local time plus an offset, and converts between second counts and calendar fields. The
 * readers and setters share a single mutex-guarded state, while the calendar functions are pure
 * and take no lock. A console word travels from clockCommand through parseIso or a number parser
 * to hold, advance, run or reset, and bad text comes back as a failed result with the clock
 * unchanged. The command and the dump section exist once registerWallClockAutomation has run.
 */
#include "platform/core/WallClock.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "platform/core/Automation.h"
#include "platform/core/FloatText.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

struct ClockState {
    // Not recursive: a method holding it must not call another that locks, such as held(). That is
    // why reset() leaves the locking to setOffset().
    std::mutex lock;
    bool held = false;
    std::int64_t heldAt = 0;  ///< local seconds, while held
    std::int64_t offset = 0;  ///< added to the machine's local time, while running
};

ClockState& state() {
    // Built on first use, so a call during another file's static initialisation still finds a
    // constructed mutex.
    static ClockState s;
    return s;
}

/// The machine's local time in local seconds.
std::int64_t machineLocalSeconds() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is the zone's distance east of UTC in seconds, daylight saving included. At UTC+2
    // it adds 7200, so the instant 0 reads as 02:00 on 1970-01-01.
    return static_cast<std::int64_t>(now) + local.tm_gmtoff;
}

constexpr std::int64_t kDay = 86400;

// Days from 1970-01-01 of a proleptic Gregorian date, and back (Howard Hinnant's algorithms).
std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    // Years are counted from March, which puts the leap day at the very end; January and February
    // belong to the year before.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted to round down: y = -1 gives
    // era -1 and yoe 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Day of the March-based year, from 0. For 1 January the shifted month is 10, (153 * 10 + 2) /
    // 5 is 306, and doy is 306.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years hold 146097 days, and 719468 is the distance from 0000-03-01 to 1970-01-01, so
    // 1970-01-01 itself gives 0.
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term keeps the final day of an era
    // in year 399: for doe 146096 the sum is 145999, and 145999 / 365 is 399.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the following calendar year, undoing the shift in
    // daysFromCivil.
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// The month indexes the table directly, so it must already be 1..12.
int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

/// Exactly `width` digits at `at`.
bool digits(std::string_view text, std::size_t at, std::size_t width, int& out) {
    if (at + width > text.size()) return false;
    for (std::size_t i = at; i < at + width; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    // The digits are checked first because from_chars would take a minus sign and would stop
    // quietly at a stray character.
    std::from_chars(text.data() + at, text.data() + at + width, out);
    return true;
}

std::string describe() {
    std::string text = WallClock::formatIso(WallClock::now());
    if (WallClock::held()) return text + " (held)";
    const std::int64_t off = WallClock::offsetSeconds();
    // A negative offset brings its own minus sign, so just the plus is added by hand.
    return off == 0 ? text : strCat(text, " (running, ", off > 0 ? "+" : "", off, " s)");
}

Automation::Result clockCommand(const Automation::Args& args) {
    const char* usage =
        "usage: clock | clock set YYYY-MM-DDTHH:MM:SS | clock advance SECONDS | clock run | clock real | "
        "clock YYYY-MM-DDTHH:MM:SS | clock +HOURS";
    if (args.empty()) return Automation::Result::print(describe());
    const std::string& word = args[0];
    auto setTo = [](const std::string& text) {
        auto at = WallClock::parseIso(text);
        if (!at) return Automation::Result::fail("not a local date and time YYYY-MM-DDTHH:MM:SS: " + text);
        WallClock::hold(*at);
        return Automation::Result{};
    };
    if (word == "set" && args.size() == 2) return setTo(args[1]);
    if (word == "advance" && args.size() == 2) {
        std::int64_t seconds = 0;
        const std::string& n = args[1];
        // from_chars does not accept a leading plus, so "+90" is read from the 9.
        const char* first = n.data() + (!n.empty() && n[0] == '+');
        auto [ptr, ec] = std::from_chars(first, n.data() + n.size(), seconds);
        // Parsing must reach the end of the word: "10s" is refused, as is a number too large for
        // 64 bits.
        if (n.empty() || ec != std::errc() || ptr != n.data() + n.size())
            return Automation::Result::fail("clock advance: not a whole number of seconds: " + n);
        WallClock::advance(seconds);
        return {};
    }
    if (word == "run" && args.size() == 1) {
        WallClock::run();
        return {};
    }
    if (word == "real" && args.size() == 1) {
        WallClock::reset();
        return {};
    }
    // An empty word is fine here: word[0] then reads the string's terminator, and the word falls
    // through to the usage text.
    if (args.size() == 1 && (word[0] == '+' || word[0] == '-')) {
        // Hours, as `clock +HOURS` (a fraction allowed).
        double hours = 0;
        const char* first = word.data() + (word[0] == '+');
        auto [ptr, ec] = fromChars(first, word.data() + word.size(), hours);
        // The limit is 8784000 hours, about a thousand years, which keeps the conversion to
        // seconds far inside 64 bits.
        if (ec != std::errc() || ptr != word.data() + word.size() || !std::isfinite(hours) ||
            std::fabs(hours) > 24.0 * 366 * 1000)
            return Automation::Result::fail("clock: not a number of hours: " + word);
        WallClock::advance(std::llround(hours * 3600));
        return {};
    }
    // Parsed once here just to choose the branch, so an unknown word gets the usage text and not a
    // complaint about dates.
    if (args.size() == 1 && WallClock::parseIso(word)) return setTo(word);
    return Automation::Result::fail(usage);
}

}  // namespace

std::int64_t WallClock::localSeconds() {
    ClockState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.held ? s.heldAt : machineLocalSeconds() + s.offset;
}

LocalDateTime WallClock::now() { return fromSeconds(localSeconds()); }

void WallClock::hold(std::int64_t at) {
    ClockState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // The offset is left as it was; it has no effect while held, and run() replaces it.
    s.held = true;
    s.heldAt = at;
}

void WallClock::advance(std::int64_t seconds) {
    ClockState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.held) s.heldAt += seconds;
    else s.offset += seconds;
}

void WallClock::run() {
    ClockState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // A running clock must leave here, or an old heldAt would overwrite its offset.
    if (!s.held) return;
    // Chosen so that the reading does not jump: held at 1000 with the machine at 400, the offset
    // becomes 600.
    s.offset = s.heldAt - machineLocalSeconds();
    s.held = false;
}

void WallClock::reset() { setOffset(0); }

void WallClock::setOffset(std::int64_t seconds) {
    ClockState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.held = false;
    s.offset = seconds;
}

bool WallClock::held() {
    ClockState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.held;
}

std::int64_t WallClock::offsetSeconds() {
    ClockState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // While held, the distance shrinks as the machine runs on: 600 now is 590 ten seconds later.
    return s.held ? s.heldAt - machineLocalSeconds() : s.offset;
}

std::int64_t WallClock::toSeconds(const LocalDateTime& t) {
    // Months past 12 or below 1 carry into the year first, so the day count sees a real month.
    std::int64_t m = static_cast<std::int64_t>(t.month) - 1;
    // Rounds down to whole years: month 13 adds one year and becomes January, month 0 takes one
    // off and becomes December.
    std::int64_t y = static_cast<std::int64_t>(t.year) + (m >= 0 ? m / 12 : (m - 11) / 12);
    m = m - (m >= 0 ? m / 12 : (m - 11) / 12) * 12;
    // Counting from the first of the month lets any day value carry: 32 January is 1 February, and
    // day 0 is the last day of the month before.
    const std::int64_t days = daysFromCivil(y, m + 1, 1) + (static_cast<std::int64_t>(t.day) - 1);
    return days * kDay + static_cast<std::int64_t>(t.hour) * 3600 + static_cast<std::int64_t>(t.minute) * 60 + t.second;
}

LocalDateTime WallClock::fromSeconds(std::int64_t s) {
    // Rounds down, so rest stays within 0..86399 before 1970 too: -1 gives day -1 and rest 86399,
    // which is 1969-12-31T23:59:59.
    std::int64_t days = s >= 0 ? s / kDay : (s - (kDay - 1)) / kDay;
    std::int64_t rest = s - days * kDay;
    LocalDateTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

bool WallClock::valid(const LocalDateTime& t) {
    // The month test must come before daysInMonth, which would otherwise index outside its table.
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= daysInMonth(t.year, t.month) && t.hour >= 0 &&
           t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second < 60;
}

std::optional<LocalDateTime> WallClock::parseIso(std::string_view text) {
    LocalDateTime t;
    // The length is tested first, so the fixed positions that follow are in range.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    if (!digits(text, 0, 4, t.year) || !digits(text, 5, 2, t.month) || !digits(text, 8, 2, t.day) ||
        !digits(text, 11, 2, t.hour) || !digits(text, 14, 2, t.minute) || !digits(text, 17, 2, t.second))
        return std::nullopt;
    if (!valid(t)) return std::nullopt;
    return t;
}

std::string WallClock::formatIso(const LocalDateTime& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

void registerWallClockAutomation() {
    static bool done = false;
    if (done) return;
    done = true;
    Automation::addCommand("clock",
                           "clock [set YYYY-MM-DDTHH:MM:SS | advance SECONDS | run | real | YYYY-MM-DDTHH:MM:SS | "
                           "+HOURS]   the device's local wall clock: hold it at a time, move it on, let it run",
                           [](const Automation::Args& args) { return clockCommand(args); });
    // The clock is read when the section runs, not at registration. The ISO text holds nothing
    // that JSON would need escaped.
    Automation::addDumpSection("state", [] {
        return strCat(R"({"clock":{"local":")", WallClock::formatIso(WallClock::now()), R"(","held":)",
                      WallClock::held() ? "true" : "false", "}}");
    });
}

}  // namespace platform
