// The device's wall clock in local time: what the game reads when it asks for today's date (the
// daily reward, the missions' day). It runs with the machine's clock unless a test or the console
// holds it at a local time, moves it on, or lets it run on from where it was put, so a scenario
// can cross days and months, or stop a second before midnight, without waiting. Process-wide: a
// relaunch in the same process (the console's `restart`) keeps the clock where it was.
//
// Times are "local seconds": whole seconds since 1970-01-01 00:00 of the local calendar, the local
// date and time read as if they were UTC. Their differences are differences of wall-clock time,
// which is what the game's day rules compare.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// A local calendar date and time, to the second.
struct LocalDateTime {
    int year = 1970;
    int month = 1;  ///< 1..12
    int day = 1;    ///< 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

class WallClock {
public:
    /// Now, in local seconds.
    static std::int64_t localSeconds();
    /// Now, as a local date and time.
    static LocalDateTime now();

    /// Holds the clock at this local time: it stands still until moved on or let run.
    static void hold(std::int64_t localSeconds);
    static void hold(const LocalDateTime& at) { hold(toSeconds(at)); }
    /// Moves the clock on (a negative value moves it back): a held clock stays held at the new time,
    /// a running one keeps running that much ahead.
    static void advance(std::int64_t seconds);
    /// Lets a held clock run on in real time from where it stands.
    static void run();
    /// Back to the machine's own time, running.
    static void reset();
    /// Runs `seconds` ahead of the machine's time (a negative value: behind).
    static void setOffset(std::int64_t seconds);
    static bool held();
    /// How far the clock stands from the machine's local time, in seconds.
    static std::int64_t offsetSeconds();

    /// The calendar: local seconds for a date and time, and back. `toSeconds` takes any values and
    /// counts them on (month 13 is January of the next year), as a calendar sum would.
    static std::int64_t toSeconds(const LocalDateTime& t);
    static LocalDateTime fromSeconds(std::int64_t localSeconds);
    /// Whether the fields name a real moment: month 1..12, a day the month has, 00:00:00..23:59:59.
    static bool valid(const LocalDateTime& t);
    /// "YYYY-MM-DDTHH:MM:SS" (a space may stand for the T); nothing for any other text or a date
    /// that does not exist.
    static std::optional<LocalDateTime> parseIso(std::string_view text);
    /// "YYYY-MM-DDTHH:MM:SS".
    static std::string formatIso(const LocalDateTime& t);
};

/// The console's `clock` command and the clock in `dump state` (`state.clock.local`, `.held`).
void registerWallClockAutomation();

}  // namespace platform
