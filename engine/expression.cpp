#include "engine/expression.h"

#include "engine/checked.h"
#include "engine/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

namespace {

// Deeper nesting than this is refused rather than risking the stack.
constexpr int kMaxDepth = 200;

struct Failure {
    ExpressionError error;
};

[[noreturn]] void fail(ExpressionError e) {
    throw Failure{e};
}

double checked(double v) {
    if (!std::isfinite(v))
        fail(ExpressionError::Overflow);
    return v;
}

// Turns the typed text into plain ASCII, mapping the full-width characters of a Chinese input
// mode onto their twins. Anything else outside ASCII, a control character or a broken UTF-8
// sequence cannot be part of an expression.
std::string normalise(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        auto c = static_cast<unsigned char>(in[i]);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t')
                fail(ExpressionError::Syntax);
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // Full-width forms are U+FF01..U+FF5E (EF BC 81 .. EF BD 9E); the ideographic space U+3000.
        if (i + 2 < in.size() && c == 0xEF) {
            auto b1 = static_cast<unsigned char>(in[i + 1]), b2 = static_cast<unsigned char>(in[i + 2]);
            if ((b1 == 0xBC || b1 == 0xBD) && (b2 & 0xC0) == 0x80) {
                unsigned code = 0xFF00u + ((b1 - 0xBC) << 6) + (b2 & 0x3F);
                char twin = static_cast<char>(code - 0xFF00u + 0x20u);
                if (std::string_view("()+-*/^.0123456789").find(twin) != std::string_view::npos) {
                    out += twin;
                    i += 3;
                    continue;
                }
            }
        }
        // π, as the notes of the calculators write it: the name pi, standing apart.
        if (i + 1 < in.size() && c == 0xCF && static_cast<unsigned char>(in[i + 1]) == 0x80) {
            out += " pi ";
            i += 2;
            continue;
        }
        if (i + 2 < in.size() && c == 0xE3 && static_cast<unsigned char>(in[i + 1]) == 0x80 &&
            static_cast<unsigned char>(in[i + 2]) == 0x80) {
            out += ' ';
            i += 3;
            continue;
        }
        fail(ExpressionError::Syntax);
    }
    return out;
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Rounds half to even to a whole number that fits a 64-bit integer, as \ and Mod take their operands.
std::int64_t wholeOperand(double v) {
    double r = std::nearbyint(v);
    if (!(r > -9.2e18 && r < 9.2e18))
        fail(ExpressionError::Overflow);
    return static_cast<std::int64_t>(r);
}

double roundHalfEven(double x, int digits) {
    if (digits < 0 || digits > 22)
        fail(ExpressionError::Domain);
    double scale = std::pow(10.0, digits);
    double scaled = x * scale;
    if (!std::isfinite(scaled))
        return x; // already finer than the places asked for
    return checked(std::nearbyint(scaled) / scale);
}

// The functions in degrees take π itself, not the calculators' single-precision degree factor, and
// whole quarter turns come out exact: sind(30) is 0.5, cosd(90) is 0, tand(45) is 1.
constexpr double kRadiansPerDegree = kTruePi / 180;

struct SineCosine {
    double sine, cosine;
};

SineCosine ofDegrees(double degrees) {
    double turn = std::fmod(degrees, 360.0);
    if (turn < 0)
        turn += 360;
    const double quarters = std::nearbyint(turn / 90);
    const double rest = turn - quarters * 90; // within 45° of the quarter turn, exactly
    double s = std::sin(rest * kRadiansPerDegree), c = std::cos(rest * kRadiansPerDegree);
    if (std::fabs(rest) == 45)
        s = std::copysign(c, rest);
    switch (static_cast<int>(quarters) % 4) {
    case 1:
        return {c, -s};
    case 2:
        return {-s, -c};
    case 3:
        return {-c, s};
    default:
        return {s, c};
    }
}

double degreesTangent(double degrees) {
    SineCosine sc = ofDegrees(degrees);
    if (sc.cosine == 0)
        fail(ExpressionError::Domain);
    return checked(sc.sine / sc.cosine);
}

// An arc sine or arc cosine takes a value from -1 to 1.
double withinOne(double x) {
    if (x < -1 || x > 1)
        fail(ExpressionError::Domain);
    return x;
}

// The functions of the language, by their lower-case names: each a function of one argument, but
// Round, which takes an optional number of digits as well.
struct Function {
    std::string_view name;
    double (*one)(double);
    bool twoArguments = false;
};

double positiveLog(double x) {
    if (x <= 0)
        fail(ExpressionError::Domain);
    return std::log(x);
}

double rootOf(double x) {
    if (x < 0)
        fail(ExpressionError::Domain);
    return std::sqrt(x);
}

constexpr Function kFunctions[] = {
    {"abs", [](double x) { return std::fabs(x); }},
    {"atn", [](double x) { return std::atan(x); }},
    {"cos", [](double x) { return checked(std::cos(x)); }},
    {"exp", [](double x) { return checked(std::exp(x)); }},
    {"fix", [](double x) { return std::trunc(x); }},
    {"int", [](double x) { return std::floor(x); }},
    {"log", positiveLog},
    {"sgn", [](double x) { return x > 0   ? 1.0
                                  : x < 0 ? -1.0
                                          : 0.0; }},
    {"sin", [](double x) { return checked(std::sin(x)); }},
    {"sqr", rootOf},
    {"tan", [](double x) { return checked(std::tan(x)); }},
    {"sind", [](double x) { return ofDegrees(x).sine; }},
    {"cosd", [](double x) { return ofDegrees(x).cosine; }},
    {"tand", degreesTangent},
    {"asind", [](double x) { return std::asin(withinOne(x)) / kRadiansPerDegree; }},
    {"acosd", [](double x) { return std::acos(withinOne(x)) / kRadiansPerDegree; }},
    {"atand", [](double x) { return std::atan(x) / kRadiansPerDegree; }},
    {"round", nullptr, true},
};

const Function* functionNamed(std::string_view name) {
    for (const Function& f : kFunctions)
        if (f.name == name)
            return &f;
    return nullptr;
}

// The comparison operators: true is -1, false 0.
struct Comparison {
    std::string_view op;
    bool (*holds)(double, double);
};

constexpr Comparison kComparisons[] = {
    {"=", [](double a, double b) { return a == b; }},  {"<>", [](double a, double b) { return a != b; }},
    {"<", [](double a, double b) { return a < b; }},   {">", [](double a, double b) { return a > b; }},
    {"<=", [](double a, double b) { return a <= b; }}, {">=", [](double a, double b) { return a >= b; }},
};

bool compare(std::string_view op, double a, double b) {
    for (const Comparison& c : kComparisons)
        if (c.op == op)
            return c.holds(a, b);
    return false;
}

class Parser {
public:
    Parser(std::string text, double answer) : m_s(std::move(text)), m_answer(answer) {}

    double parse() {
        skipBlanks();
        if (m_pos == m_s.size())
            fail(ExpressionError::Empty);
        double v = comparison();
        skipBlanks();
        if (m_pos != m_s.size())
            fail(m_s[m_pos] == ')' ? ExpressionError::UnbalancedParenthesis : ExpressionError::Syntax);
        return v;
    }

private:
    void skipBlanks() {
        while (m_pos < m_s.size() && (m_s[m_pos] == ' ' || m_s[m_pos] == '\t'))
            ++m_pos;
    }
    char peek() {
        skipBlanks();
        return m_pos < m_s.size() ? m_s[m_pos] : '\0';
    }
    bool accept(char c) {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    bool acceptWord(std::string_view word) {
        skipBlanks();
        if (m_s.size() - m_pos < word.size() ||
            lower(std::string_view(m_s).substr(m_pos, word.size())) != word)
            return false;
        std::size_t end = m_pos + word.size();
        if (end < m_s.size() && (isLetter(m_s[end]) || isDigit(m_s[end]) || m_s[end] == '_'))
            return false;
        m_pos = end;
        return true;
    }

    double comparison() {
        double v = additive();
        while (true) {
            char c = peek();
            if (c != '=' && c != '<' && c != '>')
                return v;
            ++m_pos;
            std::string op(1, c);
            if ((c == '<' && (peek() == '>' || peek() == '=')) || (c == '>' && peek() == '=')) {
                op += m_s[m_pos];
                ++m_pos;
            }
            double r = additive();
            v = compare(op, v, r) ? -1 : 0;
        }
    }

    double additive() {
        double v = modulo();
        while (true) {
            if (accept('+'))
                v = checked(v + modulo());
            else if (accept('-'))
                v = checked(v - modulo());
            else
                return v;
        }
    }

    double modulo() {
        double v = integerDivision();
        while (acceptWord("mod")) {
            std::int64_t a = wholeOperand(v), b = wholeOperand(integerDivision());
            if (b == 0)
                fail(ExpressionError::DivisionByZero);
            v = b == -1 ? 0 : static_cast<double>(a % b);
        }
        return v;
    }

    double integerDivision() {
        double v = multiplicative();
        while (accept('\\')) {
            std::int64_t a = wholeOperand(v), b = wholeOperand(multiplicative());
            if (b == 0)
                fail(ExpressionError::DivisionByZero);
            v = b == -1 ? checked(-static_cast<double>(a)) : static_cast<double>(a / b);
        }
        return v;
    }

    double multiplicative() {
        double v = power();
        while (true) {
            if (accept('*')) {
                v = checked(v * power());
            } else if (accept('/')) {
                double r = power();
                if (r == 0)
                    fail(ExpressionError::DivisionByZero);
                v = checked(v / r);
            } else {
                return v;
            }
        }
    }

    double power() {
        double v = unary();
        while (accept('^')) {
            double e = unary();
            if (v < 0 && std::floor(e) != e)
                fail(ExpressionError::Domain);
            if (v == 0 && e < 0)
                fail(ExpressionError::DivisionByZero);
            v = checked(std::pow(v, e));
        }
        return v;
    }

    // Signs bind tighter than ^ (-2^2 is 4); a run of them is read in a loop, not by recursion.
    double unary() {
        bool negative = false;
        while (true) {
            if (accept('-'))
                negative = !negative;
            else if (!accept('+'))
                break;
        }
        double v = primary();
        return negative ? -v : v;
    }

    double primary() {
        char c = peek();
        if (c == '(') {
            ++m_pos;
            double v = nested([this] { return comparison(); });
            if (!accept(')'))
                fail(ExpressionError::UnbalancedParenthesis);
            return v;
        }
        if (isDigit(c) || c == '.')
            return number();
        if (c == '&')
            return radixNumber();
        if (isLetter(c))
            return name();
        if (c == ')')
            fail(ExpressionError::UnbalancedParenthesis);
        fail(ExpressionError::Syntax);
    }

    template <class F> double nested(F f) {
        if (++m_depth > kMaxDepth)
            fail(ExpressionError::TooDeep);
        double v = f();
        --m_depth;
        return v;
    }

    double number() {
        std::size_t start = m_pos;
        bool digits = false;
        while (m_pos < m_s.size() && isDigit(m_s[m_pos])) {
            ++m_pos;
            digits = true;
        }
        if (m_pos < m_s.size() && m_s[m_pos] == '.') {
            ++m_pos;
            while (m_pos < m_s.size() && isDigit(m_s[m_pos])) {
                ++m_pos;
                digits = true;
            }
        }
        if (!digits)
            fail(ExpressionError::Syntax);
        if (m_pos < m_s.size() && (m_s[m_pos] == 'e' || m_s[m_pos] == 'E')) {
            std::size_t e = m_pos + 1;
            if (e < m_s.size() && (m_s[e] == '+' || m_s[e] == '-'))
                ++e;
            if (e >= m_s.size() || !isDigit(m_s[e]))
                fail(ExpressionError::Syntax);
            while (e < m_s.size() && isDigit(m_s[e]))
                ++e;
            m_pos = e;
        }
        std::optional<double> v = parseDecimalLiteral(std::string_view(m_s).substr(start, m_pos - start));
        if (!v)
            fail(ExpressionError::Overflow);
        return *v;
    }

    // &H1F and &O17: 16-bit values first, then 32-bit, signed as the script language read them.
    double radixNumber() {
        ++m_pos;
        int base = 0;
        if (m_pos < m_s.size() && (m_s[m_pos] == 'h' || m_s[m_pos] == 'H'))
            base = 16;
        else if (m_pos < m_s.size() && (m_s[m_pos] == 'o' || m_s[m_pos] == 'O'))
            base = 8;
        else
            fail(ExpressionError::Syntax);
        ++m_pos;
        std::uint64_t v = 0;
        bool any = false;
        while (m_pos < m_s.size()) {
            char c = m_s[m_pos];
            int d = isDigit(c)               ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : 99;
            if (d >= base)
                break;
            v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
            if (v > 0xFFFFFFFFu)
                fail(ExpressionError::Overflow);
            any = true;
            ++m_pos;
        }
        if (!any)
            fail(ExpressionError::Syntax);
        if (v <= 0xFFFF)
            return v >= 0x8000 ? static_cast<double>(v) - 65536.0 : static_cast<double>(v);
        return v >= 0x80000000u ? static_cast<double>(v) - 4294967296.0 : static_cast<double>(v);
    }

    double name() {
        std::size_t start = m_pos;
        while (m_pos < m_s.size() && (isLetter(m_s[m_pos]) || isDigit(m_s[m_pos]) || m_s[m_pos] == '_'))
            ++m_pos;
        std::string word = lower(std::string_view(m_s).substr(start, m_pos - start));
        if (word == "mod")
            fail(ExpressionError::Syntax);
        bool call = peek() == '(';
        bool known = isFunction(word);
        if (!call) {
            if (known)
                fail(ExpressionError::Syntax); // a function needs its argument
            return constant(word);
        }
        if (!known)
            fail(ExpressionError::UnknownFunction);
        ++m_pos;
        std::vector<double> args;
        nested([&] {
            if (peek() != ')') {
                args.push_back(comparison());
                while (accept(','))
                    args.push_back(comparison());
            }
            return 0.0;
        });
        if (!accept(')'))
            fail(ExpressionError::UnbalancedParenthesis);
        return apply(word, args);
    }

    static bool isFunction(const std::string& w) { return functionNamed(w) != nullptr; }

    // π as the calculators take it; e; the last result. Any other name is 0.
    double constant(const std::string& w) const {
        if (w == "pi")
            return kPi;
        if (w == "e")
            return 2.71828182845904523536;
        if (w == "ans")
            return m_answer;
        return 0;
    }

    static double apply(const std::string& f, const std::vector<double>& args) {
        const Function* function = functionNamed(f);
        if (!function)
            fail(ExpressionError::UnknownFunction);
        if (function->twoArguments) {
            if (args.empty() || args.size() > 2)
                fail(ExpressionError::Syntax);
            double digits = args.size() == 2 ? std::nearbyint(args[1]) : 0;
            return roundHalfEven(args[0], static_cast<int>(std::clamp(digits, -1.0, 23.0)));
        }
        if (args.size() != 1)
            fail(ExpressionError::Syntax);
        return function->one(args[0]);
    }

    std::string m_s;
    double m_answer;
    std::size_t m_pos = 0;
    int m_depth = 0;
};

} // namespace

ExpressionValue evaluateExpression(std::string_view text, double answer) {
    try {
        return Parser(normalise(text), answer).parse();
    } catch (const Failure& f) {
        return f.error;
    }
}

ExpressionValue roundToFivePlaces(double value) {
    double scaled = value * 100000 + 0.5;
    if (!std::isfinite(scaled))
        return ExpressionError::Overflow;
    return std::floor(scaled) / 100000;
}

std::string numberToText(double value) {
    if (value == 0)
        return "0";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string s(buf, ec == std::errc() ? end : buf);
    std::size_t e = s.find('e');
    if (e == std::string::npos)
        return s;
    int power = std::stoi(s.substr(e + 1));
    if (power < 0 && power >= -7) {
        // Small values down to 1E-07 keep the fixed form, as 0.00001.
        auto [fixedEnd, fixedEc] =
            std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 14 - power);
        std::string f(buf, fixedEc == std::errc() ? fixedEnd : buf);
        while (f.back() == '0')
            f.pop_back();
        return f;
    }
    // Beyond fifteen digits: 1E+15, with at least two exponent digits.
    std::string mantissa = s.substr(0, e), exponent = s.substr(e + 2);
    if (exponent.size() < 2)
        exponent.insert(exponent.begin(), '0');
    return mantissa + "E" + s[e + 1] + exponent;
}

} // namespace engine
