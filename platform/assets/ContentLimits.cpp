/*
 * Turns away oversized JSON in steps that run from cheap to costly: byte size, then bracket depth,
 * then the real parse. descriptorWithin is a separate pass over an already parsed tree, so a
 * caller runs it afterwards on the part it needs bounded. Each check answers false with a sentence
 * in `why`, which is left untouched on success.
 */
#include "platform/assets/ContentLimits.h"

#include <nlohmann/json.hpp>

namespace platform::limits {

bool jsonDepthWithin(const std::string& text, std::string& why) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The limit is inclusive: 32 open brackets pass, the 33rd is refused. Bracket kinds
            // are not matched here, as the parser does that.
            if (++depth > kJsonDepth) {
                why = "nested deeper than " + std::to_string(kJsonDepth) + " at byte " + std::to_string(i);
                return false;
            }
        } else if (c == ']' || c == '}') {
            // A stray closer takes depth below zero and still passes; the parse then fails at that
            // closer.
            --depth;
        }
    }
    return true;
}

namespace {
bool walk(const nlohmann::json& v, const std::string& at, std::string& why) {
    if (v.is_array()) {
        if (v.size() > kDescriptorItems) {
            why = at + " has " + std::to_string(v.size()) + " entries, more than " + std::to_string(kDescriptorItems);
            return false;
        }
        for (std::size_t i = 0; i < v.size(); ++i)
            if (!walk(v[i], at + "[" + std::to_string(i) + "]", why)) return false;
    } else if (v.is_object()) {
        if (v.size() > kDescriptorItems) {
            why = at + " has " + std::to_string(v.size()) + " keys, more than " + std::to_string(kDescriptorItems);
            return false;
        }
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string path = at.empty() ? it.key() : at + "." + it.key();
            // 64 passes, 65 and -1 are refused. A "count" that is not a number skips this test and
            // gets only the general walk.
            if (it.key() == "count" && it.value().is_number() &&
                !(it.value().get<double>() >= 0 && it.value().get<double>() <= kDescriptorCount)) {
                why = path + " is " + it.value().dump() + ", outside 0.." + std::to_string(kDescriptorCount);
                return false;
            }
            if (!walk(it.value(), path, why)) return false;
        }
    } else if (v.is_string() && v.get_ref<const std::string&>().size() > kDescriptorString) {
        why = at + " is a text of " + std::to_string(v.get_ref<const std::string&>().size()) + " bytes, more than " +
              std::to_string(kDescriptorString);
        return false;
    }
    return true;
}
}  // namespace

bool descriptorWithin(const nlohmann::json& params, std::string& why) { return walk(params, "", why); }

bool parseDescriptorText(const std::string& text, nlohmann::json& out, std::string& why) {
    if (text.size() > kTextFileBytes) {
        why = "the file is " + std::to_string(text.size()) + " bytes, over the limit of " +
              std::to_string(kTextFileBytes);
        return false;
    }
    if (!jsonDepthWithin(text, why)) return false;
    // With exceptions off, a syntax error comes back as a discarded value, replaced by null below
    // so that the caller never holds that marker.
    out = nlohmann::json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        out = nullptr;
        why = "not valid JSON";
        return false;
    }
    return true;
}

}  // namespace platform::limits
