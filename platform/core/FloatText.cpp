#include "platform/core/FloatText.h"

#include <locale.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {
namespace {

// The C library does the exact conversions (strtod, printf); this thread uses the "C" locale
// while it does, so a ',' decimal separator in the player's locale never reaches a save file.
class CLocaleScope {
public:
    CLocaleScope() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        if (c) previous_ = uselocale(c);
    }
    ~CLocaleScope() {
        if (previous_) uselocale(previous_);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_ = static_cast<locale_t>(nullptr);
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether [p, last) starts with `word`, ignoring case.
bool startsWithNoCase(const char* p, const char* last, std::string_view word) {
    if (last - p < static_cast<std::ptrdiff_t>(word.size())) return false;
    for (char w : word)
        if (lower(*p++) != w) return false;
    return true;
}

template <class T>
T strto(const char* text, char** end) {
    if constexpr (std::is_same_v<T, float>) return std::strtof(text, end);
    else return std::strtod(text, end);
}

template <class T>
std::from_chars_result fromCharsImpl(const char* first, const char* last, T& value) {
    const char* p = first;
    const bool negative = p < last && *p == '-';
    if (negative) ++p;

    if (startsWithNoCase(p, last, "inf")) {
        p += 3;
        if (startsWithNoCase(p, last, "inity")) p += 5;
        value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return {p, std::errc{}};
    }
    if (startsWithNoCase(p, last, "nan")) {
        p += 3;
        if (p < last && *p == '(') {
            const char* q = p + 1;
            while (q < last && (isDigit(*q) || (lower(*q) >= 'a' && lower(*q) <= 'z') || *q == '_')) ++q;
            if (q < last && *q == ')') p = q + 1;
        }
        value = std::copysign(std::numeric_limits<T>::quiet_NaN(), negative ? T(-1) : T(1));
        return {p, std::errc{}};
    }

    int digits = 0;
    while (p < last && isDigit(*p)) ++p, ++digits;
    if (p < last && *p == '.') {
        ++p;
        while (p < last && isDigit(*p)) ++p, ++digits;
    }
    if (digits == 0) return {first, std::errc::invalid_argument};
    if (p < last && lower(*p) == 'e') {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-')) ++q;
        if (q < last && isDigit(*q)) {
            while (q < last && isDigit(*q)) ++q;
            p = q;
        }
    }

    // The text is checked above, so strto reads exactly [first, p) of a NUL-terminated copy.
    const std::string text(first, p);
    T parsed;
    {
        CLocaleScope c;
        errno = 0;
        parsed = strto<T>(text.c_str(), nullptr);
    }
    // strto flags tiny results too; only those it had to turn into zero (or infinity) are out of range.
    if (errno == ERANGE && (parsed == 0 || std::isinf(parsed))) return {p, std::errc::result_out_of_range};
    value = parsed;
    return {p, std::errc{}};
}

std::to_chars_result put(char* first, char* last, std::string_view text) {
    if (last - first < static_cast<std::ptrdiff_t>(text.size())) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc{}};
}

template <class T>
bool readsBack(const std::string& digits, int exponent, T magnitude) {
    std::string text = digits;
    text += 'e';
    text += std::to_string(exponent - static_cast<int>(digits.size()) + 1);
    return strto<T>(text.c_str(), nullptr) == magnitude;
}

// The shortest digit string (and the exponent of its first digit) that reads back as `magnitude`.
template <class T>
void shortestDigits(T magnitude, std::string& digits, int& exponent) {
    for (int precision = 1; precision <= std::numeric_limits<T>::max_digits10; ++precision) {
        // printf rounds correctly: its digits are the nearest of this length.
        char sci[64];
        std::snprintf(sci, sizeof sci, "%.*e", precision - 1, static_cast<double>(magnitude));
        digits.clear();
        const char* s = sci;
        for (; *s != 'e'; ++s)
            if (isDigit(*s)) digits += *s;
        exponent = std::atoi(s + 1);
        if (readsBack(digits, exponent, magnitude)) break;
        // Just above a power of two the values below are twice as dense as those above, so the
        // nearest digits can miss while the next ones up still read back.
        std::string up = digits;
        int upExponent = exponent;
        int i = static_cast<int>(up.size()) - 1;
        while (i >= 0 && up[static_cast<std::size_t>(i)] == '9') up[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++up[static_cast<std::size_t>(i)];
        } else {
            up.insert(up.begin(), '1');
            up.pop_back();
            ++upExponent;
        }
        if (readsBack(up, upExponent, magnitude)) {
            digits = up;
            exponent = upExponent;
            break;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

template <class T>
std::to_chars_result toCharsImpl(char* first, char* last, T value) {
    std::string out = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return put(first, last, out += "nan");
    if (std::isinf(value)) return put(first, last, out += "inf");
    if (value == 0) return put(first, last, out += "0");

    const T magnitude = std::fabs(value);
    std::string digits;
    int exponent = 0;
    std::string fixed;
    {
        CLocaleScope c;
        shortestDigits(magnitude, digits, exponent);
        if (exponent >= static_cast<int>(digits.size()) - 1) {
            // A whole number: of the plain texts that read back, all as long, the exact one.
            char whole[400];
            std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(magnitude));
            fixed = whole;
        }
    }
    if (fixed.empty()) {
        if (exponent >= 0) {
            fixed.append(digits, 0, static_cast<std::size_t>(exponent) + 1);
            fixed += '.';
            fixed.append(digits, static_cast<std::size_t>(exponent) + 1);
        } else {
            fixed = "0.";
            fixed.append(static_cast<std::size_t>(-exponent - 1), '0');
            fixed += digits;
        }
    }

    std::string scientific(1, digits[0]);
    if (digits.size() > 1) {
        scientific += '.';
        scientific.append(digits, 1);
    }
    scientific += exponent < 0 ? "e-" : "e+";
    const int e = exponent < 0 ? -exponent : exponent;
    if (e < 10) scientific += '0';
    scientific += std::to_string(e);

    return put(first, last, out += scientific.size() < fixed.size() ? scientific : fixed);
}

}  // namespace

std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return fromCharsImpl(first, last, value);
}
std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return fromCharsImpl(first, last, value);
}
std::to_chars_result toChars(char* first, char* last, float value) { return toCharsImpl(first, last, value); }
std::to_chars_result toChars(char* first, char* last, double value) { return toCharsImpl(first, last, value); }

}  // namespace platform
