#include "engine/units.h"

#include "engine/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace engine {

namespace {

// The units of each quantity, in the order they are offered; a row's own unit is one of them.
constexpr Unit kLength[] = {{"mm", 1}, {"cm", 10}, {"m", 1000}, {"in", 25.4}, {"ft", 304.8}};
constexpr Unit kArea[] = {{"mm²", 1}, {"cm²", 100}, {"m²", 1e6}, {"in²", 645.16}, {"ft²", 92903.04}};
constexpr Unit kVolume[] = {{"mm³", 1}, {"cm³", 1e3}, {"m³", 1e9}, {"in³", 16387.064}, {"ft³", 28316846.592},
                            {"L", 1e6}, {"mL", 1e3}};
constexpr Unit kAngle[] = {{"°", 1}, {"′", 1.0 / 60}, {"″", 1.0 / 3600}};
constexpr Unit kResistance[] = {{"mΩ", 1e-3}, {"Ω", 1}, {"kΩ", 1e3}, {"MΩ", 1e6}};
constexpr Unit kCapacitance[] = {{"pF", 1e-12}, {"nF", 1e-9}, {"µF", 1e-6}, {"mF", 1e-3}, {"F", 1}};
constexpr Unit kInductance[] = {{"nH", 1e-9}, {"µH", 1e-6}, {"mH", 1e-3}, {"H", 1}};
constexpr Unit kFrequency[] = {{"Hz", 1}, {"kHz", 1e3}, {"MHz", 1e6}, {"GHz", 1e9}};
constexpr Unit kTime[] = {{"ns", 1e-9}, {"µs", 1e-6}, {"ms", 1e-3}, {"s", 1}};
constexpr Unit kVoltage[] = {{"mV", 1e-3}, {"V", 1}, {"kV", 1e3}};
constexpr Unit kCurrent[] = {{"µA", 1e-6}, {"mA", 1e-3}, {"A", 1}};
constexpr Unit kPower[] = {{"mW", 1e-3}, {"W", 1}, {"kW", 1e3}};

// The length units by their Latin symbol and their Chinese name, in the order of kLengthUnits.
struct LengthNames {
    std::string_view latin;
    std::string_view chinese;
};
constexpr LengthNames kLengthNames[] = {
    {"mm", "毫米"}, {"cm", "厘米"}, {"m", "米"}, {"in", "英寸"}, {"ft", "英尺"}};

std::size_t indexOf(LengthUnit unit) {
    return static_cast<std::size_t>(unit);
}

// The electrical quantities: a base unit, written in several ways, and the SI prefixes.
struct Electrical {
    Quantity quantity;
    std::string_view symbols[5]; // the first is how it is written
};
constexpr Electrical kElectrical[] = {
    {Quantity::Resistance, {"Ω", "Ω", "ohm", "R", "欧"}},
    {Quantity::Capacitance, {"F"}},
    {Quantity::Inductance, {"H"}},
    {Quantity::Frequency, {"Hz", "hz", "HZ"}},
    {Quantity::Time, {"s"}},
    {Quantity::Voltage, {"V"}},
    {Quantity::Current, {"A"}},
    {Quantity::Power, {"W"}},
};

struct Prefix {
    std::string_view typed;
    std::string_view written;
    int exponent;
};
constexpr Prefix kPrefixes[] = {{"p", "p", -12}, {"n", "n", -9}, {"u", "µ", -6}, {"µ", "µ", -6},
                                {"μ", "µ", -6},  {"m", "m", -3}, {"k", "k", 3},  {"K", "k", 3},
                                {"M", "M", 6},   {"G", "G", 9}};
// The prefixes a result is written with, from pico to giga.
constexpr std::string_view kWrittenPrefixes[] = {"p", "n", "µ", "m", "", "k", "M", "G"};
constexpr int kLowestPrefix = -12;
constexpr int kHighestPrefix = 9;

const Electrical* electricalOf(Quantity q) {
    for (const Electrical& e : kElectrical)
        if (e.quantity == q)
            return &e;
    return nullptr;
}

const Prefix* prefixTyped(std::string_view text) {
    for (const Prefix& p : kPrefixes)
        if (p.typed == text)
            return &p;
    return nullptr;
}

bool isSymbolOf(const Electrical& e, std::string_view text) {
    for (std::string_view s : e.symbols)
        if (!s.empty() && s == text)
            return true;
    return false;
}

double powerOfTen(int exponent) {
    return std::pow(10.0, exponent);
}

// A unit as it was typed: its size in the base unit, and its symbol as it is written.
struct TypedUnit {
    double size = 1;
    std::string symbol;
};

TypedUnit prefixed(const Electrical& e, const Prefix& p) {
    return {powerOfTen(p.exponent), std::string(p.written) + std::string(e.symbols[0])};
}

// A unit of an electrical quantity as typed after the number: a prefix, the symbol, or both.
std::optional<TypedUnit> electricalUnit(const Electrical& e, std::string_view suffix) {
    if (isSymbolOf(e, suffix))
        return TypedUnit{1, std::string(e.symbols[0])};
    for (std::string_view s : e.symbols) {
        if (s.empty() || suffix.size() <= s.size() || suffix.substr(suffix.size() - s.size()) != s)
            continue;
        if (const Prefix* p = prefixTyped(suffix.substr(0, suffix.size() - s.size())))
            return prefixed(e, *p);
    }
    if (const Prefix* p = prefixTyped(suffix))
        return prefixed(e, *p);
    return std::nullopt;
}

std::string joined(std::string_view a, std::string_view b) {
    return std::string(a) + std::string(b);
}

// A unit of a length, an area, a volume or an angle as typed: its symbol, its Chinese name, the
// marks " and ' for inches and feet (minutes and seconds in an angle), 2 and 3 for the square
// and the cube.
std::optional<Unit> spelledUnit(Quantity q, std::string_view s) {
    for (std::size_t i = 0; i < std::size(kLengthNames); ++i) {
        const LengthNames& n = kLengthNames[i];
        if (q == Quantity::Length &&
            (s == n.latin || s == n.chinese || (s == "\"" && i == indexOf(LengthUnit::Inch)) ||
             (s == "'" && i == indexOf(LengthUnit::Foot))))
            return kLength[i];
        if (q == Quantity::Area && (s == joined(n.latin, "²") || s == joined(n.latin, "2") ||
                                    s == joined(n.latin, "^2") || s == joined("平方", n.chinese)))
            return kArea[i];
        if (q == Quantity::Volume && (s == joined(n.latin, "³") || s == joined(n.latin, "3") ||
                                      s == joined(n.latin, "^3") || s == joined("立方", n.chinese)))
            return kVolume[i];
    }
    if (q == Quantity::Volume && (s == "L" || s == "升"))
        return kVolume[5];
    if (q == Quantity::Volume && (s == "mL" || s == "ml" || s == "毫升"))
        return kVolume[6];
    if (q == Quantity::Angle) {
        if (s == "°" || s == "度")
            return kAngle[0];
        if (s == "′" || s == "'" || s == "分")
            return kAngle[1];
        if (s == "″" || s == "\"" || s == "秒")
            return kAngle[2];
    }
    return std::nullopt;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t digitsFrom(std::string_view s, std::size_t i) {
    while (i < s.size() && isDigit(s[i]))
        ++i;
    return i;
}

// The separator between a number and its unit: none before the marks of an angle.
std::string_view separatorFor(Quantity q) {
    return q == Quantity::Angle ? "" : " ";
}

// Trailing zeros of a fraction, and a point left alone, dropped.
std::string trimmed(std::string s) {
    if (s.find('.') == std::string::npos)
        return s;
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

// The value rounded to six significant digits, and the decimal power of its first digit.
struct Rounded {
    double value = 0;
    int exponent = 0;
    std::string mantissa; // "1.23457"
};

Rounded roundedToSix(double value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 5);
    if (ec != std::errc())
        return {};
    const std::string text(buf, end);
    const std::size_t e = text.find('e');
    Rounded r;
    std::from_chars(text.data(), text.data() + text.size(), r.value);
    r.exponent = std::atoi(text.c_str() + e + 1);
    r.mantissa = text.substr(0, e);
    return r;
}

} // namespace

std::string_view symbolOf(LengthUnit unit) {
    return kLengthNames[indexOf(unit)].latin;
}

std::string_view nameOf(LengthUnit unit) {
    return kLengthNames[indexOf(unit)].chinese;
}

std::optional<LengthUnit> lengthUnitNamed(std::string_view symbol) {
    for (LengthUnit u : kLengthUnits)
        if (symbolOf(u) == symbol)
            return u;
    return std::nullopt;
}

std::span<const Unit> unitsOf(Quantity quantity) {
    switch (quantity) {
    case Quantity::Length:
        return kLength;
    case Quantity::Area:
        return kArea;
    case Quantity::Volume:
        return kVolume;
    case Quantity::Angle:
        return kAngle;
    case Quantity::Resistance:
        return kResistance;
    case Quantity::Capacitance:
        return kCapacitance;
    case Quantity::Inductance:
        return kInductance;
    case Quantity::Frequency:
        return kFrequency;
    case Quantity::Time:
        return kTime;
    case Quantity::Voltage:
        return kVoltage;
    case Quantity::Current:
        return kCurrent;
    case Quantity::Power:
        return kPower;
    case Quantity::None:
    case Quantity::Count:
    case Quantity::Ratio:
        break;
    }
    return {};
}

std::optional<Quantity> quantityOfKind(char kind) {
    switch (kind) {
    case 'l':
        return Quantity::Length;
    case 'a':
        return Quantity::Area;
    case 'v':
        return Quantity::Volume;
    case 'd':
    case 'm':
    case 's':
        return Quantity::Angle;
    case 'n':
        return Quantity::Count;
    case 'r':
        return Quantity::Ratio;
    case '-':
        return Quantity::None;
    case 'R':
        return Quantity::Resistance;
    case 'C':
        return Quantity::Capacitance;
    case 'L':
        return Quantity::Inductance;
    case 'F':
        return Quantity::Frequency;
    case 'T':
        return Quantity::Time;
    case 'U':
        return Quantity::Voltage;
    case 'I':
        return Quantity::Current;
    case 'P':
        return Quantity::Power;
    default:
        return std::nullopt;
    }
}

std::optional<RowUnit> rowUnitOfKind(char kind, LengthUnit length) {
    std::optional<Quantity> q = quantityOfKind(kind);
    if (!q)
        return std::nullopt;
    switch (kind) {
    case 'l':
        return RowUnit{*q, kLength[indexOf(length)]};
    case 'a':
        return RowUnit{*q, kArea[indexOf(length)]};
    case 'v':
        return RowUnit{*q, kVolume[indexOf(length)]};
    case 'd':
        return RowUnit{*q, kAngle[0]};
    case 'm':
        return RowUnit{*q, kAngle[1]};
    case 's':
        return RowUnit{*q, kAngle[2]};
    case 'C':
        return RowUnit{*q, kCapacitance[2]}; // the formulas take microfarads
    default:
        break;
    }
    if (const Electrical* e = electricalOf(*q))
        return RowUnit{*q, {e->symbols[0], 1}};
    return RowUnit{*q, {}};
}

RowReading readRowValue(std::string_view text, const RowUnit& row) {
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            s += c;
    if (s.empty())
        return RowValue{0, std::string(row.own.symbol), false};
    const Electrical* electrical = electricalOf(row.quantity);

    std::size_t i = 0;
    const bool negative = s[0] == '-';
    if (s[0] == '+' || s[0] == '-')
        ++i;
    std::size_t end = digitsFrom(s, i);
    std::string literal = s.substr(i, end - i);
    std::optional<TypedUnit> unit;
    if (end < s.size() && s[end] == '.') {
        const std::size_t fraction = digitsFrom(s, end + 1);
        literal += s.substr(end, fraction - end);
        end = fraction;
    } else if (electrical && !literal.empty()) {
        // A prefix in place of the point, as on parts and in diagrams: 4k7, 2u2, 4R7 for 4.7 Ω.
        for (std::size_t len = 1; len <= 2 && !unit && end + len < s.size(); ++len) {
            const std::string_view marker = std::string_view(s).substr(end, len);
            const std::size_t fraction = digitsFrom(s, end + len);
            if (fraction == end + len)
                continue;
            if (const Prefix* p = prefixTyped(marker))
                unit = prefixed(*electrical, *p);
            else if (row.quantity == Quantity::Resistance && marker == "R")
                unit = TypedUnit{1, std::string(electrical->symbols[0])};
            if (unit) {
                literal += "." + s.substr(end + len, fraction - end - len);
                end = fraction;
            }
        }
    }
    if (literal.find_first_of("0123456789") == std::string::npos)
        return ValueFault::NotForThisRow; // no number, or a unit without one
    if (!unit && end + 1 < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        std::size_t at = end + 1;
        if (s[at] == '+' || s[at] == '-')
            ++at;
        const std::size_t exponentEnd = digitsFrom(s, at);
        if (exponentEnd > at) {
            literal += s.substr(end, exponentEnd - end);
            end = exponentEnd;
        }
    }
    const std::string_view suffix = std::string_view(s).substr(end);

    if (unit) {
        if (!suffix.empty() && !isSymbolOf(*electrical, suffix))
            return ValueFault::NotForThisRow;
    } else if (!suffix.empty()) {
        if (row.plain())
            return ValueFault::NotForThisRow;
        if (electrical) {
            unit = electricalUnit(*electrical, suffix);
        } else if (std::optional<Unit> spelled = spelledUnit(row.quantity, suffix)) {
            unit = TypedUnit{spelled->size, std::string(spelled->symbol)};
        }
        if (!unit)
            return ValueFault::NotForThisRow;
    }
    std::optional<double> number = parseDecimalLiteral(literal);
    if (!number)
        return ValueFault::OutOfRange;
    RowValue read{negative ? -*number : *number, std::string(row.own.symbol), unit.has_value()};
    // A value in another unit than the row's own is converted; one in the row's unit stays as typed.
    if (unit && unit->symbol != row.own.symbol) {
        read.value = read.value * unit->size / row.own.size;
        read.unit = unit->symbol;
    }
    if (!std::isfinite(read.value))
        return ValueFault::OutOfRange;
    return read;
}

std::string significantText(double value) {
    if (value == 0 || !std::isfinite(value))
        return "0";
    const Rounded r = roundedToSix(value);
    if (r.exponent < -4 || r.exponent >= 6) {
        std::string exponent = std::to_string(std::abs(r.exponent));
        while (exponent.size() < 2)
            exponent.insert(exponent.begin(), '0');
        return trimmed(r.mantissa) + "E" + (r.exponent < 0 ? "-" : "+") + exponent;
    }
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, r.value, std::chars_format::fixed, 5 - r.exponent);
    if (ec != std::errc())
        return "0";
    return trimmed(std::string(buf, end));
}

std::string formatWithUnit(double value, const RowUnit& row) {
    if (row.plain())
        return formatResult(value);
    const Electrical* electrical = electricalOf(row.quantity);
    if (!electrical)
        return significantText(value) + std::string(separatorFor(row.quantity)) + std::string(row.own.symbol);
    // The engineering prefix that puts the six digits between 1 and 1000.
    const double base = value * row.own.size;
    const std::string symbol(electrical->symbols[0]);
    if (base == 0)
        return "0 " + symbol;
    const Rounded r = roundedToSix(base);
    int exponent = r.exponent >= 0 ? r.exponent / 3 * 3 : -((-r.exponent + 2) / 3 * 3);
    exponent = std::clamp(exponent, kLowestPrefix, kHighestPrefix);
    const double mantissa = exponent < 0 ? r.value * powerOfTen(-exponent) : r.value / powerOfTen(exponent);
    return significantText(mantissa) + " " + std::string(kWrittenPrefixes[(exponent - kLowestPrefix) / 3]) +
           symbol;
}

std::optional<std::string> formatInUnit(double value, const RowUnit& row, std::string_view symbol) {
    for (const Unit& u : unitsOf(row.quantity)) {
        if (u.symbol != symbol)
            continue;
        const double inUnit = value * row.own.size / u.size;
        if (!std::isfinite(inUnit))
            return std::nullopt;
        return significantText(inUnit) + std::string(separatorFor(row.quantity)) + std::string(symbol);
    }
    return std::nullopt;
}

} // namespace engine
