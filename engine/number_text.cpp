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

// Collects the leading number of a row's text, blanks removed, as an unsigned literal.
struct LeadingNumber {
    std::string literal;
    bool negative = false;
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
        n.literal += c;
        seenPoint = seenPoint || c == '.';
        seenDigit = seenDigit || c != '.';
    }
    if (!seenDigit) {
        n.literal.clear();
        return n;
    }
    if (c == 'e' || c == 'E') {
        ++i;
        std::string exp = "e";
        char s = peek();
        if (s == '+' || s == '-') {
            exp += s;
            ++i;
        }
        while (isDigit(peek()))
            exp += in[i++];
        if (isDigit(exp.back()))
            n.literal += exp;
    }
    return n;
}

// The value to six significant digits, as text in the form to_chars writes: "1.42857e-07".
std::string sixDigits(double value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 5);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

double textValue(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

} // namespace

std::optional<double> parseDecimalLiteral(std::string_view literal) {
    // The decimal power of the first significant digit, exponent aside, tells an overflow from
    // an underflow when the value cannot be held.
    long magnitude = 0;
    bool seenPoint = false, significant = false, anyDigit = false;
    std::size_t i = 0;
    for (; i < literal.size() && (isDigit(literal[i]) || literal[i] == '.'); ++i) {
        char c = literal[i];
        if (c == '.') {
            if (seenPoint)
                return std::nullopt;
            seenPoint = true;
            continue;
        }
        anyDigit = true;
        significant = significant || c != '0';
        if (!seenPoint && significant)
            ++magnitude;
        else if (seenPoint && !significant)
            --magnitude;
    }
    if (!anyDigit)
        return std::nullopt;
    long exponent = 0;
    if (i < literal.size()) {
        if (literal[i] != 'e' && literal[i] != 'E')
            return std::nullopt;
        ++i;
        long sign = 1;
        if (i < literal.size() && (literal[i] == '+' || literal[i] == '-'))
            sign = literal[i++] == '-' ? -1 : 1;
        if (i == literal.size())
            return std::nullopt;
        for (; i < literal.size(); ++i) {
            if (!isDigit(literal[i]))
                return std::nullopt;
            exponent = std::min(exponent * 10 + (literal[i] - '0'), 1000000000L);
        }
        exponent *= sign;
    }
    if (!significant)
        return 0.0;
    // std::from_chars wants neither a leading nor a trailing point before the exponent.
    std::string plain(literal);
    std::size_t e = plain.find_first_of("eE");
    std::size_t mantissaEnd = e == std::string::npos ? plain.size() : e;
    if (mantissaEnd > 0 && plain[mantissaEnd - 1] == '.')
        plain.erase(mantissaEnd - 1, 1);
    if (plain.front() == '.')
        plain.insert(plain.begin(), '0');
    double value = 0;
    auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ec == std::errc::result_out_of_range)
        return magnitude + exponent <= 0 ? std::optional<double>(0.0) : std::nullopt;
    if (ec != std::errc() || ptr != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> readRowNumber(std::string_view text) {
    LeadingNumber n = scan(text);
    if (n.literal.empty())
        return n.negative ? -0.0 : 0.0;
    std::optional<double> v = parseDecimalLiteral(n.literal);
    if (!v)
        return std::nullopt;
    return n.negative ? -*v : *v;
}

std::optional<std::string> smallValueText(double value, double shown) {
    if (value == 0 || !(std::fabs(value) < 0.001))
        return std::nullopt;
    const std::string six = sixDigits(value);
    if (six.empty() || textValue(six) == shown)
        return std::nullopt;
    std::size_t e = six.find('e');
    std::string mantissa = six.substr(0, e);
    while (mantissa.back() == '0')
        mantissa.pop_back();
    if (mantissa.back() == '.')
        mantissa.pop_back();
    std::string exponent = six.substr(e + 2);
    while (exponent.size() < 2)
        exponent.insert(exponent.begin(), '0');
    return mantissa + "E" + six[e + 1] + exponent;
}

std::string formatResult(double value) {
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    if (ec != std::errc())
        return "0.";
    std::string s(buf, end);
    if (std::optional<std::string> small = smallValueText(value, textValue(s)))
        return *small;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    // A value that rounds to zero is written without a sign.
    if (s == "-0.")
        s = "0.";
    return s;
}

} // namespace engine
