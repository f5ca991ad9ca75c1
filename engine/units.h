#pragma once

// Values with their units: what each row of a calculator measures, how a text such as "4.7k",
// "100nF" or "3in" is read into the unit the row's calculator computes in, and how a value is
// written back with the unit that suits it ("31.831 Ω", "2.2 nF", "3048 mm²").

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// What a row measures. A row of kind None, Count or Ratio holds a plain number.
enum class Quantity {
    None,
    Count,
    Ratio,
    Length,
    Area,
    Volume,
    Angle,
    Resistance,
    Capacitance,
    Inductance,
    Frequency,
    Time,
    Voltage,
    Current,
    Power,
};

// The length units a calculator window computes in; areas and volumes follow them squared and
// cubed.
enum class LengthUnit { Millimetre, Centimetre, Metre, Inch, Foot };
inline constexpr LengthUnit kLengthUnits[] = {LengthUnit::Millimetre, LengthUnit::Centimetre,
                                              LengthUnit::Metre, LengthUnit::Inch, LengthUnit::Foot};

std::string_view symbolOf(LengthUnit unit); // "mm", "cm", "m", "in", "ft"
std::string_view nameOf(LengthUnit unit);   // "毫米", "厘米", "米", "英寸", "英尺"
std::optional<LengthUnit> lengthUnitNamed(std::string_view symbol);

// A unit: how it is written, and its size in its quantity's base unit (mm, mm², mm³, degree, Ω,
// F, H, Hz, s, V, A, W).
struct Unit {
    std::string_view symbol;
    double size = 1;
};

// The units of a quantity as they are offered for a row (pF nF µF mF F); none for a plain number.
std::span<const Unit> unitsOf(Quantity quantity);

// What a row measures, and the unit its calculator computes it in: the window's length unit
// (squared, cubed) for lengths, areas and volumes; the units the formulas take for the rest
// (degrees, µF, H, Hz, s, Ω, V). A plain number has no unit.
struct RowUnit {
    Quantity quantity = Quantity::None;
    Unit own;
    bool plain() const { return own.symbol.empty(); }
};

// The kinds of the rows in the catalogue data, one character a row:
//   l length   a area   v volume   d angle in degrees   m angle in minutes   s angle in seconds
//   n count    r ratio  - none
//   R resistance   C capacitance   L inductance   F frequency   T time   U voltage   I current
//   P power
std::optional<Quantity> quantityOfKind(char kind);
// The row's dimension for a kind of the catalogue data; nothing for a character that is no kind.
std::optional<RowUnit> rowUnitOfKind(char kind, LengthUnit length);

// A row's text read with its unit: the value in the row's own unit, and the unit it was written
// in (its symbol as unitsOf writes it: "kΩ" for "4k7", "in" for 3"; the row's own unit for a
// bare number).
struct RowValue {
    double value = 0;
    std::string unit;
    bool withUnit = false; // a unit or a prefix was written
};
enum class ValueFault {
    NotForThisRow, // a unit of another kind, an unknown or a second unit, a unit without a number
    OutOfRange,    // beyond the range of a double
};
using RowReading = std::variant<RowValue, ValueFault>;

// Reads a row's text: blanks are ignored wherever they stand; an empty text is 0; otherwise a
// number (sign, digits with at most one point, an exponent) followed by nothing (the row's own
// unit) or by one unit of the row's kind. The electrical quantities take an SI prefix (p n u µ m
// k M G), with or without the unit's symbol ("4.7k", "4.7kΩ", "100n", "15mH"), also in place of
// the point ("4k7", "4R7" for 4.7 Ω). A plain row takes a number alone.
RowReading readRowValue(std::string_view text, const RowUnit& row);

// A value to six significant digits, trailing zeros and point dropped ("3048", "31.831"), in the
// scientific form below 0.0001 and from 1000000 ("1.23457E+06").
std::string significantText(double value);

// A result in a row: a plain number as ever ("12."); an electrical value in its base unit with the
// engineering prefix that puts it between 1 and 1000 ("31.831 Ω", "2.2 nF"); any other in the
// row's own unit ("76.2 mm", "36.8699°"); six significant digits.
std::string formatWithUnit(double value, const RowUnit& row);

// A value of the row, given in its own unit, written in another unit of its kind ("4.72441 in²");
// nothing for a unit that is not of the row's kind, or when the value lies beyond the range of a
// double in that unit.
std::optional<std::string> formatInUnit(double value, const RowUnit& row, std::string_view symbol);

} // namespace engine
