/*
 * Decodes a form body in one pass: decodeForm cuts it into pairs, and decodePart unescapes each
 * name and value and then has isUtf8 check the result. The first bad part stops the work, leaving
 * the pairs decoded so far in the output. Order and duplicates are kept, so judging repeated names
 * is left to the caller.
 */
#include "server/FormData.h"

namespace server {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool decodePart(std::string_view in, std::string& out, std::string& error) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // A missing digit counts as a bad one, so "%4" at the end fails without reading past
            // the input. "%41" gives 4 * 16 + 1 = 65, the letter A.
            int hi = i + 1 < in.size() ? hexValue(in[i + 1]) : -1;
            int lo = i + 2 < in.size() ? hexValue(in[i + 2]) : -1;
            if (hi < 0 || lo < 0) {
                error = "a % in the form is not followed by two hex digits";
                return false;
            }
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    // Checked after unescaping, since escapes can produce any byte: "%C3%A9" passes as one
    // character, "%C3" alone fails.
    if (!isUtf8(out)) {
        error = "a form field is not UTF-8 text";
        return false;
    }
    return true;
}

}  // namespace

bool isUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char c = p[i];
        std::size_t len = 0;
        // The allowed range of the second byte, narrowed below for some lead bytes: E0 and F0
        // would otherwise admit overlong forms, ED the surrogates, and F4 values above U+10FFFF.
        // Lead bytes C0 and C1 could only start overlong forms and are refused outright.
        unsigned char lo = 0x80, hi = 0xBF;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            unsigned char b = p[i + k];
            if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return false;
        }
        i += len;
    }
    return true;
}

bool decodeForm(std::string_view body, FormFields& fields, std::string& error) {
    fields.clear();
    std::size_t start = 0;
    // Empty pieces are skipped, so an empty body and "a=1&&b=2&" are both accepted.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(start, end - start);
        if (!pair.empty()) {
            // Only the first "=" splits: "a=b=c" is name "a" with value "b=c". Without one, the
            // whole piece is the name and the value stays empty.
            std::size_t eq = pair.find('=');
            std::string name, value;
            if (!decodePart(pair.substr(0, eq), name, error)) return false;
            if (eq != std::string_view::npos && !decodePart(pair.substr(eq + 1), value, error)) return false;
            fields.emplace_back(std::move(name), std::move(value));
        }
        start = end + 1;
    }
    return true;
}

}  // namespace server
