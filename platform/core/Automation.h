// What the automation console (app/) can reach. Platform services and game code register their
// console commands, dump sections, wait conditions, `set` paths and callable instances here, so
// the console itself knows no game class.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Exposed.h"

namespace platform {

class Automation {
public:
    struct Result {
        bool ok = true;
        std::string output;  ///< printed on its own line when not empty
        std::string error;
        static Result fail(std::string why) { return {false, {}, std::move(why)}; }
        static Result print(std::string text) { return {true, std::move(text), {}}; }
    };
    using Args = std::vector<std::string>;
    using Command = std::function<Result(const Args& args)>;
    /// Answers a JSON object text; a dump's sections are merged into one object.
    using DumpSection = std::function<std::string()>;
    /// Answers whether the condition holds now, or sets `error` for bad arguments.
    using Condition = std::function<bool(const Args& args, std::string& error)>;
    using Setter = std::function<Result(std::string_view path, std::string_view value)>;
    using InstanceGetter = std::function<Exposed*()>;

    static void addCommand(std::string name, std::string usage, Command command);
    static void addDumpSection(std::string dump, DumpSection section);
    static void addCondition(std::string name, std::string usage, Condition condition);
    /// Waits up to the given real seconds for something the condition depends on (returning
    /// sooner when it happens); the console calls it between frames of a real-time wait.
    using Pause = std::function<void(double seconds)>;
    /// A condition whose `until` timeout counts real (wall-clock) seconds, not frames: for what
    /// finishes in real time (web requests) while a headless run's frames fly. Between frames the
    /// console calls `pause` with one frame's worth of real time, so the frames do not race far
    /// ahead of the real clock. `usage` is the whole help line.
    static void addRealTimeCondition(std::string name, std::string usage, Condition condition, Pause pause);
    /// `set <root>.<rest> VALUE` goes to the setter registered for <root>.
    static void addSetter(std::string root, Setter setter);
    /// A named live instance for `call` and `press` (a singleton's getter, a registered view).
    static void addInstance(std::string className, InstanceGetter getter);
    static void removeInstance(const std::string& className);

    static const Command* command(std::string_view name);
    static std::vector<DumpSection> dumpSections(std::string_view dump);
    static std::vector<std::string> dumpNames();
    static const Condition* condition(std::string_view name);
    /// The pause of a real-time condition, or nullptr for a condition counted in frames.
    static const Pause* realTimePause(std::string_view name);
    static const Setter* setter(std::string_view root);
    /// Registered instance first, else the one live component of that class in the scene.
    static Exposed* findInstance(std::string_view className, std::string& error);
    /// `call Class.method ARGS`: the exposed operation on its live instance; a returned value is
    /// the result's output, as JSON.
    static Result call(std::string_view target, const std::vector<Value>& args);
    /// Usage lines of every command and condition, for `help`.
    static std::vector<std::string> usage();
};

}  // namespace platform
