#include "engine/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace engine {

namespace {

bool isSkipped(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The leading number of a text, blanks removed, in a plain ASCII form that std::from_chars
// understands (no '+', an exponent only when it has digits), and enough about its size to tell
// an overflow from an underflow.
struct LeadingNumber {
    std::string text;
    bool negative = false;
    bool anyNonZero = false;
    long magnitude = 0; // significant integer digits, or minus the zeros that follow the point
    long exponent = 0;  // clamped, signed
};

LeadingNumber scan(std::string_view in) {
    LeadingNumber n;
    std::size_t i = 0;
    auto peek = [&]() -> char {
        while (i < in.size() && isSkipped(in[i]))
            ++i;
        return i < in.size() ? in[i] : '\0';
    };
    char c = peek();
    if (c == '+' || c == '-') {
        n.negative = c == '-';
        ++i;
    }
    bool seenPoint = false;
    bool seenDigit = false;
    for (c = peek(); isDigit(c) || (c == '.' && !seenPoint); c = peek()) {
        ++i;
        n.text += c;
        if (c == '.') {
            seenPoint = true;
            continue;
        }
        seenDigit = true;
        if (c != '0')
            n.anyNonZero = true;
        if (!seenPoint && n.anyNonZero)
            ++n.magnitude;
        else if (seenPoint && !n.anyNonZero && n.magnitude <= 0)
            --n.magnitude;
    }
    if (!seenDigit) {
        n.text.clear();
        return n;
    }
    if (c == 'e' || c == 'E') {
        std::size_t mark = i++;
        std::string exp = "e";
        long sign = 1;
        char s = peek();
        if (s == '+' || s == '-') {
            sign = s == '-' ? -1 : 1;
            if (sign < 0)
                exp += '-';
            ++i;
        }
        long value = 0;
        while (isDigit(peek())) {
            char d = in[i++];
            exp += d;
            value = std::min(value * 10 + (d - '0'), 1000000000L);
        }
        if (exp.size() > 1 && isDigit(exp.back())) {
            n.text += exp;
            n.exponent = sign * value;
        } else {
            i = mark;
        }
    }
    return n;
}

} // namespace

std::optional<double> readRowNumber(std::string_view text) {
    LeadingNumber n = scan(text);
    if (n.text.empty() || !n.anyNonZero)
        return n.negative ? -0.0 : 0.0;
    double value = 0;
    auto [ptr, ec] = std::from_chars(n.text.data(), n.text.data() + n.text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too small to hold is zero; too large is outside the range of a double.
        if (n.magnitude + n.exponent <= 0)
            return n.negative ? -0.0 : 0.0;
        return std::nullopt;
    }
    if (ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return n.negative ? -value : value;
}

std::string formatResult(double value) {
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    if (ec != std::errc())
        return "0.";
    std::string s(buf, end);
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    // A value that rounds to zero is written without a sign.
    if (s == "-0.")
        s = "0.";
    return s;
}

} // namespace engine
