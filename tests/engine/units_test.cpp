#include "engine/units.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::LengthUnit;
using engine::Quantity;
using engine::RowValue;
using engine::ValueFault;

engine::RowUnit rowOf(char kind, LengthUnit length = LengthUnit::Millimetre) {
    std::optional<engine::RowUnit> row = engine::rowUnitOfKind(kind, length);
    EXPECT_TRUE(row.has_value()) << kind;
    return row.value_or(engine::RowUnit{});
}

struct Typed {
    const char* text;
    char kind;
    LengthUnit length;
    double value; // in the row's own unit
    const char* unit;
};

constexpr LengthUnit mm = LengthUnit::Millimetre;

// Every prefix, every length unit, squares and cubes, the prefix in place of the point, blanks.
TEST(UnitReading, ValuesInTheRowsOwnUnit) {
    const Typed cases[] = {
        // capacitance, computed in µF
        {"100n", 'C', mm, 0.1, "nF"},
        {"100nF", 'C', mm, 0.1, "nF"},
        {" 100 nF ", 'C', mm, 0.1, "nF"},
        {"2.2µ", 'C', mm, 2.2, "µF"},
        {"2.2u", 'C', mm, 2.2, "µF"},
        {"2.2μF", 'C', mm, 2.2, "µF"}, // the Greek mu
        {"2u2", 'C', mm, 2.2, "µF"},
        {"2µ2", 'C', mm, 2.2, "µF"},
        {"4μ7F", 'C', mm, 4.7, "µF"},
        {"4n7", 'C', mm, 0.0047, "nF"},
        {"1p", 'C', mm, 1e-6, "pF"},
        {"3m", 'C', mm, 3000, "mF"},
        {"1F", 'C', mm, 1e6, "F"},
        {"47", 'C', mm, 47, "µF"},
        {"2.2e-9F", 'C', mm, 0.0022, "F"},
        {"-1n", 'C', mm, -0.001, "nF"},
        // resistance, in Ω
        {"4.7k", 'R', mm, 4700, "kΩ"},
        {"4.7kΩ", 'R', mm, 4700, "kΩ"},
        {"4k7", 'R', mm, 4700, "kΩ"},
        {"4K7", 'R', mm, 4700, "kΩ"},
        {"4 k 7", 'R', mm, 4700, "kΩ"},
        {"4R7", 'R', mm, 4.7, "Ω"},
        {"10R", 'R', mm, 10, "Ω"},
        {"1M", 'R', mm, 1e6, "MΩ"},
        {"1M5Ω", 'R', mm, 1.5e6, "MΩ"},
        {"2.2G", 'R', mm, 2.2e9, "GΩ"},
        {"470m", 'R', mm, 0.47, "mΩ"},
        {"10ohm", 'R', mm, 10, "Ω"},
        {"10 Ω", 'R', mm, 10, "Ω"}, // the ohm sign
        {"330", 'R', mm, 330, "Ω"},
        // inductance in H, frequency in Hz, time in s, voltage in V
        {"15mH", 'L', mm, 0.015, "mH"},
        {"15m", 'L', mm, 0.015, "mH"},
        {"10uH", 'L', mm, 1e-5, "µH"},
        {"50kHz", 'F', mm, 50000, "kHz"},
        {"50khz", 'F', mm, 50000, "kHz"},
        {"50k", 'F', mm, 50000, "kHz"},
        {"2MHz", 'F', mm, 2e6, "MHz"},
        {"1G", 'F', mm, 1e9, "GHz"},
        {"50Hz", 'F', mm, 50, "Hz"},
        {"2ms", 'T', mm, 0.002, "ms"},
        {"5us", 'T', mm, 5e-6, "µs"},
        {"3ns", 'T', mm, 3e-9, "ns"},
        {"1.5kV", 'U', mm, 1500, "kV"},
        {"5mV", 'U', mm, 0.005, "mV"},
        {"20mA", 'I', mm, 0.02, "mA"},
        {"2kW", 'P', mm, 2000, "kW"},
        // lengths in the window's unit
        {"3in", 'l', mm, 76.2, "in"},
        {"3\"", 'l', mm, 76.2, "in"},
        {"3英寸", 'l', mm, 76.2, "in"},
        {"25.4 mm", 'l', mm, 25.4, "mm"},
        {"2cm", 'l', mm, 20, "cm"},
        {"1.5m", 'l', mm, 1500, "m"},
        {"2ft", 'l', mm, 609.6, "ft"},
        {"2'", 'l', mm, 609.6, "ft"},
        {"5", 'l', mm, 5, "mm"},
        {"1e3mm", 'l', mm, 1000, "mm"},
        {"-3in", 'l', mm, -76.2, "in"},
        {"25.4mm", 'l', LengthUnit::Inch, 1, "mm"},
        {"3", 'l', LengthUnit::Inch, 3, "in"},
        {"1ft", 'l', LengthUnit::Inch, 12, "ft"},
        {"1m", 'l', LengthUnit::Centimetre, 100, "m"},
        {"12mm", 'l', LengthUnit::Foot, 12 / 304.8, "mm"},
        // areas and volumes follow it squared and cubed
        {"12mm²", 'a', mm, 12, "mm²"},
        {"12mm2", 'a', mm, 12, "mm²"},
        {"1cm²", 'a', mm, 100, "cm²"},
        {"1in2", 'a', mm, 645.16, "in²"},
        {"1m^2", 'a', mm, 1e6, "m²"},
        {"1ft²", 'a', mm, 92903.04, "ft²"},
        {"2平方厘米", 'a', mm, 200, "cm²"},
        {"1cm2", 'a', LengthUnit::Metre, 1e-4, "cm²"},
        {"1L", 'v', mm, 1e6, "L"},
        {"1升", 'v', mm, 1e6, "L"},
        {"1mL", 'v', mm, 1000, "mL"},
        {"2cm³", 'v', mm, 2000, "cm³"},
        {"1in3", 'v', mm, 16387.064, "in³"},
        {"1m3", 'v', mm, 1e9, "m³"},
        {"1ft^3", 'v', mm, 28316846.592, "ft³"},
        {"1L", 'v', LengthUnit::Centimetre, 1000, "L"},
        // angles: in degrees, or the minutes and seconds rows in their own
        {"30", 'd', mm, 30, "°"},
        {"30°", 'd', mm, 30, "°"},
        {"45度", 'd', mm, 45, "°"},
        {"30'", 'd', mm, 0.5, "′"},
        {"90″", 'd', mm, 0.025, "″"},
        {"30", 'm', mm, 30, "′"},
        {"1°", 'm', mm, 60, "°"},
        {"1°", 's', mm, 3600, "°"},
        {"30\"", 'd', mm, 30.0 / 3600, "″"},
        {"30秒", 'd', mm, 30.0 / 3600, "″"},
        {"30分", 'd', mm, 0.5, "′"},
        // plain numbers
        {"6", 'n', mm, 6, ""},
        {"-3", '-', mm, -3, ""},
        {"0.5", 'r', mm, 0.5, ""},
        {"", 'C', mm, 0, "µF"},
        {" \t", 'l', mm, 0, "mm"},
    };
    for (const Typed& c : cases) {
        const engine::RowReading r = engine::readRowValue(c.text, rowOf(c.kind, c.length));
        const RowValue* v = std::get_if<RowValue>(&r);
        ASSERT_NE(v, nullptr) << c.text << " in " << c.kind;
        EXPECT_NEAR(v->value, c.value, std::fabs(c.value) * 1e-12) << c.text << " in " << c.kind;
        EXPECT_EQ(v->unit, c.unit) << c.text << " in " << c.kind;
    }
}

// Whether a unit was written at all: a bare number is in the row's own unit.
TEST(UnitReading, SaysWhetherAUnitWasWritten) {
    for (const auto& [text, kind, written] : {std::tuple{"3in", 'l', true},
                                              {"3mm", 'l', true},
                                              {"3", 'l', false},
                                              {"100n", 'C', true},
                                              {"4k7", 'R', true},
                                              {"2e3", 'R', false},
                                              {"", 'l', false},
                                              {"6", 'n', false}}) {
        const engine::RowReading r = engine::readRowValue(text, rowOf(kind));
        ASSERT_TRUE(std::holds_alternative<RowValue>(r)) << text;
        EXPECT_EQ(std::get<RowValue>(r).withUnit, written) << text;
    }
}

// A value typed in the row's own unit is taken exactly as typed.
TEST(UnitReading, TheRowsOwnUnitIsNoConversion) {
    for (const auto& [text, kind, length, value] : {std::tuple{"0.1", 'C', mm, 0.1},
                                                    {"0.1µF", 'C', mm, 0.1},
                                                    {"3in", 'l', LengthUnit::Inch, 3.0},
                                                    {"0.3", 'l', LengthUnit::Foot, 0.3}}) {
        const engine::RowReading r = engine::readRowValue(text, rowOf(kind, length));
        ASSERT_TRUE(std::holds_alternative<RowValue>(r)) << text;
        EXPECT_EQ(std::get<RowValue>(r).value, value) << text;
    }
}

TEST(UnitReading, RefusesWhatIsNoValueForTheRow) {
    const std::pair<const char*, char> cases[] = {
        {"3in", 'C'},     {"100nF", 'l'}, {"4.7k", 'l'},  {"2M", 'l'},     {"3mm", 'a'},  {"3in2", 'l'},
        {"1L", 'a'},      {"mm", 'l'},    {"nF", 'C'},    {"k", 'R'},      {"-", 'l'},    {"abc", 'n'},
        {"3in 2mm", 'l'}, {"3inmm", 'l'}, {"1kkΩ", 'R'},  {"100nFF", 'C'}, {"4k7k", 'R'}, {"4R7", 'C'},
        {"6k", 'n'},      {"12abc", '-'}, {"0.5°", 'r'},  {"30°", 'l'},    {"3\"", 'R'},  {"5Hz", 'L'},
        {"4m5", 'l'},     {"1e", 'l'},    {"2.2.2", 'C'}, {"15mH", 'C'},   {"30x", 'd'},  {"30″x", 's'},
    };
    for (const auto& [text, kind] : cases) {
        const engine::RowReading r = engine::readRowValue(text, rowOf(kind));
        ASSERT_TRUE(std::holds_alternative<ValueFault>(r)) << text << " in " << kind;
        EXPECT_EQ(std::get<ValueFault>(r), ValueFault::NotForThisRow) << text;
    }
    for (const auto& [text, kind] : {std::pair{"1e400mm", 'l'}, {"1e300GF", 'C'}, {"1e400", 'n'}}) {
        const engine::RowReading r = engine::readRowValue(text, rowOf(kind));
        ASSERT_TRUE(std::holds_alternative<ValueFault>(r)) << text;
        EXPECT_EQ(std::get<ValueFault>(r), ValueFault::OutOfRange) << text;
    }
}

TEST(UnitWriting, SixSignificantDigits) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {3048, "3048"},
        {31.830989, "31.831"},
        {123456.7, "123457"},
        {100000, "100000"},
        {999999.5, "1E+06"},
        {1234567, "1.23457E+06"},
        {0.0001, "0.0001"},
        {0.00001234, "1.234E-05"},
        {-0.5, "-0.5"},
        {2.0 / 3, "0.666667"},
        {1e-300, "1E-300"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(engine::significantText(value), text) << value;
}

TEST(UnitWriting, ResultsWithTheUnitThatSuitsThem) {
    const std::tuple<double, char, LengthUnit, const char*> cases[] = {
        {31.830989, 'R', mm, "31.831 Ω"},
        {4700, 'R', mm, "4.7 kΩ"},
        {1e6, 'R', mm, "1 MΩ"},
        {999999.7, 'R', mm, "1 MΩ"},
        {999.9996, 'R', mm, "1 kΩ"},
        {0.47, 'R', mm, "470 mΩ"},
        {-50, 'R', mm, "-50 Ω"},
        {0, 'R', mm, "0 Ω"},
        {2.2e9, 'R', mm, "2.2 GΩ"},
        {5e12, 'R', mm, "5000 GΩ"},
        {0.0022, 'C', mm, "2.2 nF"},
        {10.132116, 'C', mm, "10.1321 µF"},
        {1e-7, 'C', mm, "0.1 pF"},
        {4109.36, 'F', mm, "4.10936 kHz"},
        {50, 'F', mm, "50 Hz"},
        {0.002302585093, 'T', mm, "2.30259 ms"},
        {0.015, 'L', mm, "15 mH"},
        {4, 'U', mm, "4 V"},
        {76.2, 'l', mm, "76.2 mm"},
        {86.060734, 'l', mm, "86.0607 mm"},
        {3, 'l', LengthUnit::Inch, "3 in"},
        {1234567.8, 'l', mm, "1.23457E+06 mm"},
        {3048, 'a', mm, "3048 mm²"},
        {4.5, 'a', LengthUnit::Foot, "4.5 ft²"},
        {7, 'v', LengthUnit::Metre, "7 m³"},
        {36.869894, 'd', mm, "36.8699°"},
        {30, 'm', mm, "30′"},
        {12, 'n', mm, "12."},
        {1.0 / 3, 'r', mm, "0.333333"},
    };
    for (const auto& [value, kind, length, text] : cases)
        EXPECT_EQ(engine::formatWithUnit(value, rowOf(kind, length)), text) << value << " " << kind;
}

TEST(UnitWriting, AValueInAnotherUnitOfItsKind) {
    EXPECT_EQ(engine::formatInUnit(3048, rowOf('a'), "in²"), "4.72441 in²");
    EXPECT_EQ(engine::formatInUnit(76.2, rowOf('l'), "in"), "3 in");
    EXPECT_EQ(engine::formatInUnit(1, rowOf('l', LengthUnit::Foot), "cm"), "30.48 cm");
    EXPECT_EQ(engine::formatInUnit(1e6, rowOf('v'), "L"), "1 L");
    EXPECT_EQ(engine::formatInUnit(0.1, rowOf('C'), "nF"), "100 nF");
    EXPECT_EQ(engine::formatInUnit(0.1, rowOf('C'), "mF"), "0.0001 mF");
    EXPECT_EQ(engine::formatInUnit(1.5, rowOf('d'), "′"), "90′");
    EXPECT_EQ(engine::formatInUnit(76.2, rowOf('l'), "nF"), std::nullopt);
    EXPECT_EQ(engine::formatInUnit(6, rowOf('n'), ""), std::nullopt);
}

// Each kind of the catalogue data, and the unit its rows are computed in.
TEST(RowKinds, EachKindAndItsOwnUnit) {
    const std::tuple<char, Quantity, const char*> kinds[] = {
        {'l', Quantity::Length, "cm"},      {'a', Quantity::Area, "cm²"},
        {'v', Quantity::Volume, "cm³"},     {'d', Quantity::Angle, "°"},
        {'m', Quantity::Angle, "′"},        {'s', Quantity::Angle, "″"},
        {'n', Quantity::Count, ""},         {'r', Quantity::Ratio, ""},
        {'-', Quantity::None, ""},          {'R', Quantity::Resistance, "Ω"},
        {'C', Quantity::Capacitance, "µF"}, {'L', Quantity::Inductance, "H"},
        {'F', Quantity::Frequency, "Hz"},   {'T', Quantity::Time, "s"},
        {'U', Quantity::Voltage, "V"},      {'I', Quantity::Current, "A"},
        {'P', Quantity::Power, "W"},
    };
    for (const auto& [kind, quantity, own] : kinds) {
        EXPECT_EQ(engine::quantityOfKind(kind), quantity) << kind;
        const engine::RowUnit row = rowOf(kind, LengthUnit::Centimetre);
        EXPECT_EQ(row.quantity, quantity) << kind;
        EXPECT_EQ(row.own.symbol, own) << kind;
    }
    for (char notAKind : {'x', 'A', ' ', '\0'}) {
        EXPECT_EQ(engine::quantityOfKind(notAKind), std::nullopt) << notAKind;
        EXPECT_EQ(engine::rowUnitOfKind(notAKind, mm), std::nullopt) << notAKind;
    }
    EXPECT_EQ(rowOf('a', LengthUnit::Inch).own.size, 645.16);
    EXPECT_EQ(rowOf('v', LengthUnit::Foot).own.size, 28316846.592);
}

TEST(RowKinds, LengthUnitsByTheirSymbols) {
    const std::tuple<LengthUnit, const char*, const char*> units[] = {
        {LengthUnit::Millimetre, "mm", "毫米"}, {LengthUnit::Centimetre, "cm", "厘米"},
        {LengthUnit::Metre, "m", "米"},         {LengthUnit::Inch, "in", "英寸"},
        {LengthUnit::Foot, "ft", "英尺"},
    };
    for (const auto& [unit, symbol, name] : units) {
        EXPECT_EQ(engine::symbolOf(unit), symbol);
        EXPECT_EQ(engine::nameOf(unit), name);
        EXPECT_EQ(engine::lengthUnitNamed(symbol), unit);
    }
    for (const char* other : {"", "MM", "inch", "yd", "毫米"})
        EXPECT_EQ(engine::lengthUnitNamed(other), std::nullopt) << other;
}

} // namespace
