#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace engine {

// Why an expression has no value.
enum class ExpressionError {
    Empty,
    Syntax,
    UnbalancedParenthesis,
    UnknownFunction,
    DivisionByZero,
    Overflow,
    Domain,
    TooDeep,
};

using ExpressionValue = std::variant<double, ExpressionError>;

// Evaluates arithmetic with VBScript's rules, and nothing else: numbers (also
// &H hex and &O octal), unary + -, ^, * /, \ (integer division), Mod, + -, comparisons giving -1
// or 0, parentheses, the standard functions in radians. Beside them: the names pi (also written π)
// and e, ans for `answer` (the last result), and the functions in degrees sind, cosd, tand and
// asind, acosd, atand; any other name stands for 0. Full-width digits, operators and parentheses
// typed in a Chinese input mode read as their ASCII twins. Parsing is linear in the length of the
// text and its nesting depth is bounded.
ExpressionValue evaluateExpression(std::string_view text, double answer = 0);

// Rounds to five places with halves upwards (floor(v·100000 + 0.5) / 100000); fails on a value
// too large for it.
ExpressionValue roundToFivePlaces(double value);

// The standard number-to-text form: up to fifteen significant digits, no trailing zeros, no point
// for a whole number, a leading zero before the point; beyond 15 digits the exponent form 1E+15.
std::string numberToText(double value);

} // namespace engine
