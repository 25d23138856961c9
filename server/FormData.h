// Reading an "application/x-www-form-urlencoded" request body into its fields.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

using FormFields = std::vector<std::pair<std::string, std::string>>;

/// Splits the body at "&" and "=", turns "+" into a space and %XX into its byte. False, with the
/// reason in `error`, for a bad escape or a name or value that is not UTF-8 text.
bool decodeForm(std::string_view body, FormFields& fields, std::string& error);

/// The UTF-8 check the decoder uses.
bool isUtf8(std::string_view text);

}  // namespace server
