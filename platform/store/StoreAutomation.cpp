// The console's view of the settings store: what tests read (`dump prefs`, `dump stored`) and the
// set-up commands they use (`prefs set ...`).
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/core/Automation.h"
#include "platform/json/Json.h"
#include "platform/store/Store.h"

namespace platform {
namespace {

// The whole word must be used up: "12x" stops at the x and is refused, as is a number too large
// for int. A leading minus is read, a leading plus or space is not. After a refusal `out` may hold
// the part already read.
bool parseInt(const std::string& word, int& out) {
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && ptr == word.data() + word.size() && !word.empty();
}

bool parseFloat(const std::string& word, float& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    // strtof sets errno on a range error but never clears it, so a stale ERANGE from an earlier
    // call would refuse a good number.
    errno = 0;
    float f = std::strtof(word.c_str(), &end);
    // Refuses trailing characters ("1.5x"), overflow such as "1e99", and the words "inf" and
    // "nan", which strtof itself accepts. `out` is left untouched on failure.
    if (end != word.c_str() + word.size() || errno == ERANGE || !std::isfinite(f)) return false;
    out = f;
    return true;
}

// Argument counts are checked in stages: del takes a key alone, set takes one or more value words,
// and the number forms take exactly one value. An unknown subcommand ends at the usage text.
Automation::Result prefsCommand(Automation::Args args) {
    // The console may hand over its own command word first.
    if (!args.empty() && args.front() == "prefs") args.erase(args.begin());
    const char* usage = "usage: prefs set KEY VALUE | prefs setint KEY N | prefs setfloat KEY X | prefs del KEY";
    if (args.size() < 2) return Automation::Result::fail(usage);
    const std::string& sub = args[0];
    const std::string& key = args[1];
    Store& store = Store::shared();
    if (sub == "del") {
        if (args.size() != 2) return Automation::Result::fail(usage);
        return store.deleteKey(key) ? Automation::Result{} : Automation::Result::fail("prefs: delete failed");
    }
    if (args.size() < 3) return Automation::Result::fail(usage);
    if (sub == "set") {
        // A value the console did not keep together (unquoted JSON) is joined back with spaces.
        std::string value = args[2];
        // The two words {"a": and 1} become {"a": 1}, with exactly one space for each gap.
        for (std::size_t i = 3; i < args.size(); ++i) value += " " + args[i];
        return store.setString(key, value) ? Automation::Result{} : Automation::Result::fail("prefs: write failed");
    }
    if (args.size() != 3) return Automation::Result::fail(usage);
    if (sub == "setint") {
        int n = 0;
        if (!parseInt(args[2], n)) return Automation::Result::fail("prefs setint: not a 32-bit integer: " + args[2]);
        return store.setInt(key, n) ? Automation::Result{} : Automation::Result::fail("prefs: write failed");
    }
    if (sub == "setfloat") {
        float x = 0;
        if (!parseFloat(args[2], x)) return Automation::Result::fail("prefs setfloat: not a finite number: " + args[2]);
        return store.setFloat(key, x) ? Automation::Result{} : Automation::Result::fail("prefs: write failed");
    }
    return Automation::Result::fail(usage);
}

}  // namespace

std::string storeDumpJson(Store& store) {
    Json out = Json::object();
    for (auto& [key, v] : store.entries()) {
        switch (v.type) {
            case StoreValue::Type::String: out[key] = v.s; break;
            case StoreValue::Type::Int: out[key] = v.i; break;
            case StoreValue::Type::Float: out[key] = jsonFloat(v.f); break;
        }
    }
    return dumpJson(out);
}

// Only the first call registers; a later call with another saveKey changes nothing.
void registerStoreAutomation(const std::string& saveKey) {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Automation::addDumpSection("prefs", [] { return storeDumpJson(Store::shared()); });
    // saveKey is captured by copy because the section runs after this call has returned, when the
    // caller's string may be gone.
    Automation::addDumpSection("stored", [saveKey] {
        std::string text = Store::shared().getString(saveKey, "");
        if (text.empty()) return std::string("{}");
        JsonParseResult parsed = parseJson(text);
        // Text that does not parse, or parses to something else such as an array, reads as {}, so
        // this section yields an object in every case.
        return parsed && parsed.value.is_object() ? dumpJson(parsed.value) : std::string("{}");
    });
    Automation::addCommand("prefs", "prefs set KEY VALUE | setint KEY N | setfloat KEY X | del KEY",
                           [](const Automation::Args& args) { return prefsCommand(args); });
}

}  // namespace platform
