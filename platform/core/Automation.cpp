/*
 * Keeps one process-wide table of named callbacks and resolves text such as a command name or
 * Class.method to the code behind it. Registration fills the maps, the lookups hand callbacks back
 * for the caller to run, and call() goes further by finding a live object and invoking its exposed
 * method. In Emscripten builds two exported C functions drive the same table from the page and
 * answer in JSON, so a command registered once is reachable there too.
 */
#include "platform/core/Automation.h"

#include <map>
#include <sstream>

#include "platform/core/Engine.h"

namespace platform {
namespace {

struct Registry {
    // std::less<> lets find() take a string_view directly, without building a std::string for each
    // lookup.
    std::map<std::string, Automation::Command, std::less<>> commands;
    // Several sections can share one dump name and keep their registration order; in the other
    // maps a later registration under the same name replaces the earlier one.
    std::map<std::string, std::vector<Automation::DumpSection>, std::less<>> dumps;
    std::map<std::string, Automation::Condition, std::less<>> conditions;
    std::map<std::string, Automation::Pause, std::less<>> realTimePauses;
    std::map<std::string, Automation::Setter, std::less<>> setters;
    std::map<std::string, Automation::InstanceGetter, std::less<>> instances;
    std::vector<std::string> usage;
};

// Built on first use, so registrations made during static initialisation in other source files
// find a constructed registry.
Registry& reg() {
    static Registry r;
    return r;
}

}  // namespace

void Automation::addCommand(std::string name, std::string usage, Command command) {
    reg().usage.push_back(std::move(usage));
    reg().commands[std::move(name)] = std::move(command);
}

void Automation::addDumpSection(std::string dump, DumpSection section) {
    reg().dumps[std::move(dump)].push_back(std::move(section));
}

void Automation::addCondition(std::string name, std::string usage, Condition condition) {
    // Wraps the condition's own usage: "ready NAME" is listed as "until ready NAME TIMEOUT".
    // Real-time conditions supply the whole line themselves.
    reg().usage.push_back("until " + usage + " TIMEOUT");
    reg().conditions[std::move(name)] = std::move(condition);
}

void Automation::addRealTimeCondition(std::string name, std::string usage, Condition condition, Pause pause) {
    reg().usage.push_back(std::move(usage));
    // The name is copied here because the next line moves it away; swapping the two would file the
    // pause under a moved-from key.
    reg().realTimePauses[name] = std::move(pause);
    reg().conditions[std::move(name)] = std::move(condition);
}

void Automation::addSetter(std::string root, Setter setter) { reg().setters[std::move(root)] = std::move(setter); }

void Automation::addInstance(std::string className, InstanceGetter getter) {
    reg().instances[std::move(className)] = std::move(getter);
}

void Automation::removeInstance(const std::string& className) { reg().instances.erase(className); }

// The pointer refers into the map, whose nodes do not move, so it stays valid while other names
// are added.
const Automation::Command* Automation::command(std::string_view name) {
    auto it = reg().commands.find(name);
    return it == reg().commands.end() ? nullptr : &it->second;
}

// Returns a copy, so a section that registers more sections while it runs does not disturb the
// caller's loop. An unknown dump gives an empty list.
std::vector<Automation::DumpSection> Automation::dumpSections(std::string_view dump) {
    auto it = reg().dumps.find(dump);
    return it == reg().dumps.end() ? std::vector<DumpSection>{} : it->second;
}

std::vector<std::string> Automation::dumpNames() {
    std::vector<std::string> out;
    for (auto& [k, v] : reg().dumps) out.push_back(k);
    return out;
}

const Automation::Condition* Automation::condition(std::string_view name) {
    auto it = reg().conditions.find(name);
    return it == reg().conditions.end() ? nullptr : &it->second;
}

const Automation::Pause* Automation::realTimePause(std::string_view name) {
    auto it = reg().realTimePauses.find(name);
    return it == reg().realTimePauses.end() ? nullptr : &it->second;
}

const Automation::Setter* Automation::setter(std::string_view root) {
    auto it = reg().setters.find(root);
    return it == reg().setters.end() ? nullptr : &it->second;
}

Automation::Result Automation::call(std::string_view target, const std::vector<Value>& args) {
    const std::size_t dot = target.find('.');
    // Rejects "Foo", ".bar" and "Foo.". The split is at the first dot, so "A.b.c" means method
    // "b.c" on A.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == target.size())
        return Result::fail("call needs Class.method, not '" + std::string(target) + "'");
    std::string error;
    Exposed* instance = findInstance(target.substr(0, dot), error);
    if (!instance) return Result::fail("call " + std::string(target) + ": " + error);
    CallResult r = instance->call(std::string(target.substr(dot + 1)), args);
    if (!r.ok) return Result::fail("call " + std::string(target) + ": " + r.error);
    Result done;
    // A method that returns nothing leaves the output empty, and the result is still ok.
    if (!std::holds_alternative<std::monostate>(r.value)) done.output = valueToJson(r.value);
    return done;
}

Exposed* Automation::findInstance(std::string_view className, std::string& error) {
    auto it = reg().instances.find(className);
    // A getter may answer null, for instance before its object exists; the search then falls
    // through to the scene's components.
    if (it != reg().instances.end())
        if (Exposed* e = it->second()) return e;
    Engine* engine = Engine::tryCurrent();
    if (!engine) {
        error = "no engine is running";
        return nullptr;
    }
    auto found = engine->componentsByClassName(className);
    // A sole instance is accepted even when disabled or inactive; activity matters only for
    // choosing among several.
    if (found.size() == 1) return found.front();
    if (found.empty()) {
        error = "no live instance of " + std::string(className);
        return nullptr;
    }
    Component* active = nullptr;
    int activeCount = 0;
    for (Component* c : found)
        if (c->isActiveAndEnabled()) {
            active = c;
            ++activeCount;
        }
    // With three instances, one of them active, that one is meant; with none or two active the
    // call is refused rather than guessing.
    if (activeCount == 1) return active;
    error = std::to_string(found.size()) + " instances of " + std::string(className) +
            "; which one is meant is unclear";
    return nullptr;
}

std::vector<std::string> Automation::usage() { return reg().usage; }

}  // namespace platform

#ifdef __EMSCRIPTEN__
// The page's view of the console, for the browser tests (tests/web/), which have no stdin to
// script: Module.ccall("spike_dump", "string", ["string"], ["stored"]) answers a JSON array of the
// dump's sections, and spike_command("press MainMenuView.clickStartGame") runs one command (a
// registered one, or `call Class.method ARGS` as the console has it) and
// answers {"ok","output","error"}. Reading and pressing only what the console can.
namespace {
// Quotes and escapes text for JSON: a"b becomes "a\"b". Control characters, newlines included,
// turn into spaces, so line breaks in a command's output are not preserved.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        // Without the cast, bytes of UTF-8 text above 0x7F would be negative where char is signed,
        // and would be blanked as control characters.
        if (static_cast<unsigned char>(c) < 0x20) {
            out += ' ';
            continue;
        }
        out += c;
    }
    return out + "\"";
}
}  // namespace

extern "C" {
__attribute__((used, visibility("default"))) const char* spike_dump(const char* name) {
    // Static because the caller receives a bare pointer into it; the text holds until the next
    // call of this function.
    static std::string answer;
    answer = "[";
    for (const auto& section : platform::Automation::dumpSections(name ? name : "")) {
        // Length 1 means just the opening bracket, so the first section gets no comma.
        if (answer.size() > 1) answer += ",";
        try {
            answer += section();
        } catch (...) {
            // A throwing section has appended nothing yet, so null takes its place and the array
            // stays valid: [a,null,c].
            answer += "null";
        }
    }
    answer += "]";
    return answer.c_str();
}

__attribute__((used, visibility("default"))) const char* spike_command(const char* line) {
    static std::string answer;
    std::istringstream words(line ? line : "");
    std::string name, word;
    words >> name;
    platform::Automation::Args args;
    while (words >> word) args.push_back(word);
    platform::Automation::Result r;
    // Words are split at whitespace with no quoting, so an argument cannot contain a space. A bare
    // "call" without a target goes on to the registered commands.
    if (name == "call" && !args.empty()) {
        std::vector<platform::Value> values;
        // Starts at 1 because args[0] is the Class.method target.
        for (std::size_t i = 1; i < args.size(); ++i) values.push_back(platform::parseValueWord(args[i]));
        r = platform::Automation::call(args[0], values);
    } else if (const platform::Automation::Command* command = platform::Automation::command(name)) {
        r = (*command)(args);
    } else {
        r = platform::Automation::Result::fail("no command '" + name + "'");
    }
    answer = "{\"ok\":" + std::string(r.ok ? "true" : "false") + ",\"output\":" + jsonString(r.output) +
             ",\"error\":" + jsonString(r.error) + "}";
    return answer.c_str();
}
}
#endif
