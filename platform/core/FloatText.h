#pragma once
// Floating-point numbers to and from text, the same on every C++ library we build with (not all of
// them have the floating-point std::from_chars / std::to_chars yet) and in every locale.
//
// The contract is std::from_chars / std::to_chars with the general format:
// - reading takes the longest prefix of the form [-]digits[.digits][(e|E)[+|-]digits], or "inf",
//   "infinity", "nan", "nan(chars)" in any case; no leading space, no '+', no hex. The value is the
//   nearest one to the text. Text whose value is beyond the type's range (or so small that it would
//   read as zero) gives errc::result_out_of_range and leaves `value` alone.
// - writing gives the shortest text that reads back as exactly the same value, in plain or
//   exponent form, whichever is shorter ("0.1", "1e+10", "123456792", "-0", "inf", "nan").
#include <charconv>

namespace platform {

std::from_chars_result fromChars(const char* first, const char* last, float& value);
std::from_chars_result fromChars(const char* first, const char* last, double& value);

/// Writes no terminating NUL; errc::value_too_large (and `last`) when the text does not fit.
std::to_chars_result toChars(char* first, char* last, float value);
std::to_chars_result toChars(char* first, char* last, double value);

}  // namespace platform
