#pragma once

#include "base/settings_file.h"

#include <optional>
#include <string>

namespace catalogue {

// The calculator window's options, in the program's settings file: whether values carry their
// units, and the length unit (its symbol, "mm") in which lengths are computed.
class CalculatorOptions {
public:
    explicit CalculatorOptions(std::optional<std::string> file = base::settingsFile());

    bool units() const { return m_units; }
    const std::string& lengthUnit() const { return m_length; } // empty when none was chosen
    void setUnits(bool on);
    void setLengthUnit(const std::string& symbol);

private:
    std::optional<std::string> m_file;
    bool m_units = false;
    std::string m_length;
};

} // namespace catalogue
