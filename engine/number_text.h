#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Reads the leading number of a row's text the way the original's Val() did: blanks, tabs and
// line breaks are skipped wherever they stand, then an optional sign, digits with at most one
// point and an optional exponent are taken; reading stops at the first character that cannot
// continue the number. A text without a leading number reads as 0. Returns nothing when the
// number lies outside the range of a double.
std::optional<double> readRowNumber(std::string_view text);

// Writes a result with the format "#####0.######": at least one integer digit, the point always,
// at most six fraction digits with trailing zeros dropped ("5.", "0.333333", "-2.5").
std::string formatResult(double value);

} // namespace engine
