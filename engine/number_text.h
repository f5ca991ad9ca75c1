#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Reads the leading number of a row's text (the classic leading-number conversion): blanks, tabs and
// line breaks are skipped wherever they stand, then an optional sign, digits with at most one
// point and an optional exponent are taken; reading stops at the first character that cannot
// continue the number. A text without a leading number reads as 0. Returns nothing when the
// number lies outside the range of a double.
std::optional<double> readRowNumber(std::string_view text);

// Reads an unsigned decimal literal of plain ASCII: digits with at most one point, then an
// optional exponent ("12", "1.5", ".5", "10.", "2.5e-3"). Too small to hold is zero; nothing when
// the value lies beyond the range of a double or the text is not such a literal.
std::optional<double> parseDecimalLiteral(std::string_view literal);

// Writes a result with the format "#####0.######": at least one integer digit, the point always,
// at most six fraction digits with trailing zeros dropped ("5.", "0.333333", "-2.5"). A nonzero
// value below 0.001 that six places would not keep to six significant digits is written in the
// scientific form instead (see smallValueText): 1/7000000 is 1.42857E-07, not 0.
std::string formatResult(double value);

// The scientific form of a value shown below 0.001 as `shown` (what a fixed number of places made
// of it): six significant digits, trailing zeros of the mantissa dropped, an exponent of at least
// two digits ("1.42857E-07", "2.2E-06", "-5E-06"). Nothing when the value is 0, is 0.001 or more
// in magnitude, or `shown` already equals it to six significant digits (0.0005): the fixed form
// stands.
std::optional<std::string> smallValueText(double value, double shown);

} // namespace engine
