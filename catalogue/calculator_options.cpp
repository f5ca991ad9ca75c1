#include "catalogue/calculator_options.h"

#include "base/qt_text.h"

namespace catalogue {

namespace {

constexpr const char* kUnitsKey = "calculator/units";
constexpr const char* kLengthUnitKey = "calculator/lengthUnit";

} // namespace

CalculatorOptions::CalculatorOptions(std::optional<std::string> file)
    : m_file(std::move(file)), m_units(base::readSetting(m_file, kUnitsKey, false).toBool()),
      m_length(base::toUtf8(base::readSetting(m_file, kLengthUnitKey, QString()).toString())) {}

void CalculatorOptions::setUnits(bool on) {
    m_units = on;
    base::writeSetting(m_file, kUnitsKey, on);
}

void CalculatorOptions::setLengthUnit(const std::string& symbol) {
    m_length = symbol;
    base::writeSetting(m_file, kLengthUnitKey, base::toQString(symbol));
}

} // namespace catalogue
