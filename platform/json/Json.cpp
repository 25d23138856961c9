#include "platform/json/Json.h"

#include <cstdlib>

#include "platform/core/FloatText.h"

namespace platform {
namespace {

// Counts nesting before the parser sees the text, so a hostile reply of a million brackets is
// refused up front rather than built. Brackets inside strings do not count.
bool withinDepth(std::string_view text, int maxDepth, std::size_t& where) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                where = i;
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace

JsonParseResult parseJson(std::string_view text, int maxDepth) {
    JsonParseResult result;
    std::size_t where = 0;
    if (!withinDepth(text, maxDepth, where)) {
        result.error = "nesting deeper than " + std::to_string(maxDepth) + " at byte " + std::to_string(where);
        return result;
    }
    try {
        result.value = Json::parse(text.begin(), text.end());
        result.ok = true;
    } catch (const Json::exception& e) {
        result.value = nullptr;
        result.error = e.what();
    }
    return result;
}

std::string dumpJson(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json jsonFloat(float value) {
    if (!std::isfinite(value)) return Json(static_cast<double>(value));
    // The shortest decimal that reads back as this float, held as the double nearest to it: the
    // writer's shortest form for that double is the same short text.
    char buf[32];
    const auto res = toChars(buf, buf + sizeof buf, value);
    double nearest = 0;
    fromChars(buf, res.ptr, nearest);
    return Json(nearest);
}

const Json* findKey(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

const Json* findKeyNoCase(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    if (const Json* exact = findKey(obj, key)) return exact;
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (equalNoCase(it.key(), key)) return &it.value();
    return nullptr;
}

bool jsonRead(const Json& v, bool& out, std::string& why) {
    if (!v.is_boolean()) {
        why = std::string("expected true or false, found ") + v.type_name();
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool jsonRead(const Json& v, double& out, std::string& why) {
    if (!v.is_number()) {
        why = std::string("expected a number, found ") + v.type_name();
        return false;
    }
    out = v.get<double>();
    return true;
}

bool jsonRead(const Json& v, float& out, std::string& why) {
    double d = 0;
    if (!jsonRead(v, d, why)) return false;
    // Numbers up to half a step above the largest float still round to it (the shortest text of
    // FLT_MAX reads back as a double just above it); beyond that the float would be infinite.
    static const double kFloatLimit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    if (std::fabs(d) >= kFloatLimit) {
        why = dumpJson(v) + " is out of range for float";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool jsonRead(const Json& v, std::string& out, std::string& why) {
    if (!v.is_string()) {
        why = std::string("expected a string, found ") + v.type_name();
        return false;
    }
    out = v.get<std::string>();
    return true;
}

}  // namespace platform
