// A web form: name/value text fields in the order they were added, sent as
// "application/x-www-form-urlencoded".
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::net {

class Form {
public:
    using Field = std::pair<std::string, std::string>;

    /// Appends a field; a name may repeat, and every field is sent in the order added.
    Form& add(std::string name, std::string value);
    /// An integer field is sent as its decimal text ("23003").
    template <std::integral T>
    Form& add(std::string name, T value) {
        return add(std::move(name), std::to_string(value));
    }
    /// A bool or a single character has no one obvious text: say which with a string.
    Form& add(std::string name, bool value) = delete;
    Form& add(std::string name, char value) = delete;
    Form& add(std::string name, const char* value) { return add(std::move(name), std::string(value)); }

    const std::vector<Field>& fields() const { return fields_; }
    bool empty() const { return fields_.empty(); }

    /// "name=value&name=value", each name and value percent-encoded.
    std::string encoded() const;

private:
    std::vector<Field> fields_;
};

/// Every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) as %XX with upper-case hex digits, so
/// a space is "%20", "&" is "%26", "=" is "%3D" and each byte of a UTF-8 letter is escaped.
std::string percentEncode(std::string_view text);

}  // namespace platform::net
