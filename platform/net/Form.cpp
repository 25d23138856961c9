/*
 * Joins fields as name=value pairs in the order added, escaping both halves so that an '&' or '='
 * inside one cannot be taken for a separator.
 */
#include "platform/net/Form.h"

namespace platform::net {

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

Form& Form::add(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
    return *this;
}

std::string Form::encoded() const {
    std::string out;
    for (const auto& [name, value] : fields_) {
        // Even an empty name and value append "=", so only the first field finds this empty.
        if (!out.empty()) out += '&';
        out += percentEncode(name);
        out += '=';
        out += percentEncode(value);
    }
    return out;
}

std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned keeps the table index within 0..15 for bytes above 0x7F: 0xC3 gives "%C3".
        auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

}  // namespace platform::net
