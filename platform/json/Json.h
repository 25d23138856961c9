// JSON for plain records and outside replies.
//
// Writing: a record lists its fields once, in the order they are stored, and the same list serves
// the writer and the reader:
//
//     struct UserInfo {
//         bool SoundState = true;
//         std::int64_t m_coins = 0;
//         std::vector<int> m_ballInfos;
//         template <class V> void fields(V& v) {
//             v("SoundState", SoundState);
//             v("m_coins", m_coins);
//             v("m_ballInfos", m_ballInfos);
//         }
//     };
//     std::string text = platform::toJson(user);          // {"SoundState":true,"m_coins":0,...}
//     platform::JsonReadResult r = platform::fromJson(text, user);
//
// Field types: bool, integers, float, double, std::string, std::vector of these, nested records,
// and Json itself. Floats are written with the shortest text that reads back as the same float
// ("0.1", not "0.10000000149011612"); NaN and infinities are written as null.
//
// Reading never throws: bad text, nesting deeper than the limit, invalid UTF-8, a number outside
// the target type or a value of the wrong type comes back as an error message, and the field keeps
// the value it had.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json/JsonFwd.h"

namespace platform {

/// Deepest nesting of arrays and objects the reader accepts.
inline constexpr int kJsonMaxDepth = 64;

struct JsonParseResult {
    bool ok = false;
    Json value;         ///< null when !ok
    std::string error;  ///< why the text was refused
    explicit operator bool() const { return ok; }
};

/// Parses a whole text (nothing but white space may follow the value).
JsonParseResult parseJson(std::string_view text, int maxDepth = kJsonMaxDepth);

/// Compact text: no spaces, no line breaks. Never throws; invalid UTF-8 in a string becomes U+FFFD.
std::string dumpJson(const Json& value);

/// A float as a JSON number with the shortest text that reads back as the same float.
Json jsonFloat(float value);

/// The member with exactly this key, or nullptr (also when `obj` is not an object).
const Json* findKey(const Json& obj, std::string_view key);
/// The member whose key equals `key` ignoring ASCII letter case ("userId" finds "UserID"); an
/// exact match wins over other spellings.
const Json* findKeyNoCase(const Json& obj, std::string_view key);

/// Typed reads: true and `out` set when `v` holds a value of that type that fits, else false with
/// `why` set ("expected an integer, found string", "3000000000 is out of range for int32").
bool jsonRead(const Json& v, bool& out, std::string& why);
bool jsonRead(const Json& v, float& out, std::string& why);
bool jsonRead(const Json& v, double& out, std::string& why);
bool jsonRead(const Json& v, std::string& out, std::string& why);

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) bool jsonRead(const Json& v, T& out, std::string& why) {
    using L = std::numeric_limits<T>;
    const auto rangeError = [&](const std::string& shown) {
        why = shown + " is out of range for " + (L::is_signed ? "int" : "uint") +
              std::to_string(L::digits + L::is_signed);
        return false;
    };
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(L::max())) return rangeError(std::to_string(u));
        out = static_cast<T>(u);
        return true;
    }
    if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        if ((L::is_signed && i < static_cast<std::int64_t>(L::min())) || (!L::is_signed && i < 0) ||
            (i > 0 && static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(L::max())))
            return rangeError(std::to_string(i));
        out = static_cast<T>(i);
        return true;
    }
    // A real number where a whole one belongs: integer literals too large for 64 bits arrive as
    // doubles too, and those are "out of range"; anything the type could hold is "not a whole
    // number" (1234.0 and 1234.5 alike), so the message says what to fix.
    if (v.is_number_float()) {
        const double d = v.get<double>();
        const double limit = std::ldexp(1.0, L::digits);  // exclusive, exact as a double
        const bool fits = std::isfinite(d) && d < limit && d >= (L::is_signed ? -limit : 0.0);
        if (!fits && std::isfinite(d) && d == std::floor(d)) return rangeError(dumpJson(v));
        why = dumpJson(v) + " is not a whole number";
        return false;
    }
    why = std::string("expected an integer, found ") + v.type_name();
    return false;
}

/// The value at `v` as T, or `fallback` when `v` is null (absent) or does not hold a T; `why`
/// (when given) is set for a wrong type and cleared for an absent value.
template <class T>
T jsonGet(const Json* v, T fallback, std::string* why = nullptr) {
    std::string reason;
    T out{};
    if (v && jsonRead(*v, out, reason)) {
        if (why) why->clear();
        return out;
    }
    if (why) *why = v ? reason : std::string();
    return fallback;
}

// ---- records ----

class JsonWriter;
class JsonReader;

template <class T>
concept JsonRecord = requires(T& t, JsonWriter& w) {
    t.fields(w);
};

template <class T>
Json toJsonValue(const T& value);

/// Collects a record's fields into an object, in the order `fields` names them.
class JsonWriter {
public:
    template <class T>
    void operator()(const char* name, const T& value) {
        out_[name] = toJsonValue(value);
    }
    Json take() { return std::move(out_); }

private:
    Json out_ = Json::object();
};

template <class T>
Json toJsonValue(const T& value) {
    if constexpr (std::is_same_v<T, Json>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_same_v<T, double> ||
                         std::is_same_v<T, std::string>) {
        return Json(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return jsonFloat(value);
    } else if constexpr (JsonRecord<T>) {
        JsonWriter w;
        // One field list serves reading and writing, so it takes the record by non-const
        // reference; the writer only reads through it.
        const_cast<T&>(value).fields(w);
        return w.take();
    } else {
        Json arr = Json::array();
        for (const auto& item : value) arr.push_back(toJsonValue(item));
        return arr;
    }
}

/// A record (or any supported value) as compact JSON text.
template <class T>
std::string toJson(const T& value) {
    return dumpJson(toJsonValue(value));
}

struct JsonReadOptions {
    /// Match field names regardless of letter case (outside replies); records the game stored
    /// itself are read with exact names.
    bool ignoreCase = false;
};

struct JsonReadResult {
    bool ok = false;                    ///< the text parsed and held an object
    std::string error;                  ///< why not, when !ok
    std::vector<std::string> problems;  ///< fields that kept their value: "UserData.m_coins: expected ..."
    explicit operator bool() const { return ok; }
};

template <class T>
void fromJsonValue(const Json& v, T& out, const std::string& path, const JsonReadOptions& options,
                   std::vector<std::string>& problems);

/// Fills a record's fields from an object; absent fields keep their value.
class JsonReader {
public:
    JsonReader(const Json& object, std::string path, const JsonReadOptions& options, std::vector<std::string>& problems)
        : object_(object), path_(std::move(path)), options_(options), problems_(problems) {}

    template <class T>
    void operator()(const char* name, T& value) {
        const Json* v = options_.ignoreCase ? findKeyNoCase(object_, name) : findKey(object_, name);
        if (!v) return;
        fromJsonValue(*v, value, path_.empty() ? std::string(name) : path_ + "." + name, options_, problems_);
    }

private:
    const Json& object_;
    std::string path_;
    const JsonReadOptions& options_;
    std::vector<std::string>& problems_;
};

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
}  // namespace detail

template <class T>
void fromJsonValue(const Json& v, T& out, const std::string& path, const JsonReadOptions& options,
                   std::vector<std::string>& problems) {
    if constexpr (std::is_same_v<T, Json>) {
        out = v;
    } else if constexpr (JsonRecord<T>) {
        if (!v.is_object()) {
            problems.push_back(path + ": expected an object, found " + v.type_name());
            return;
        }
        JsonReader r(v, path, options, problems);
        out.fields(r);
    } else if constexpr (detail::IsVector<T>::value) {
        if (!v.is_array()) {
            problems.push_back(path + ": expected an array, found " + v.type_name());
            return;
        }
        // A bad element leaves the whole array as it was rather than half replaced.
        T items;
        items.reserve(v.size());
        std::size_t before = problems.size();
        for (std::size_t i = 0; i < v.size(); ++i) {
            typename T::value_type item{};
            fromJsonValue(v[i], item, path + "[" + std::to_string(i) + "]", options, problems);
            items.push_back(std::move(item));
        }
        if (problems.size() == before) out = std::move(items);
    } else {
        std::string why;
        T value{};
        if (jsonRead(v, value, why)) out = value;
        else problems.push_back(path + ": " + why);
    }
}

/// Reads `text` into `record`. When the text does not parse or is not an object, the record is
/// left untouched and `ok` is false; otherwise present fields are read and the rest keep their
/// values.
template <class T>
JsonReadResult fromJson(std::string_view text, T& record, const JsonReadOptions& options = {}) {
    JsonReadResult result;
    JsonParseResult parsed = parseJson(text);
    if (!parsed) {
        result.error = parsed.error;
        return result;
    }
    if (!parsed.value.is_object()) {
        result.error = std::string("expected an object, found ") + parsed.value.type_name();
        return result;
    }
    fromJsonValue(parsed.value, record, std::string(), options, result.problems);
    result.ok = true;
    return result;
}

}  // namespace platform
