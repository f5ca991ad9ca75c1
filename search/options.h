#pragma once

#include <optional>
#include <string>

namespace search {

// The options the program adds to the search window, kept across runs in one INI file,
// <XDG config home>/qiaojiang/qiaojiang.conf (QSettings), beside the store of one-line files
// rather than in it, so that those keep exactly their format. With no home folder
// there is no such file: the options then last only as long as the program runs.
class SearchOptions {
public:
    // The standard file, or nothing when there is no home folder.
    static std::optional<std::string> standardFile();

    explicit SearchOptions(std::optional<std::string> file = standardFile());

    bool smartMatching() const { return m_smart; }
    void setSmartMatching(bool on);

private:
    std::optional<std::string> m_file;
    bool m_smart = false;
};

// The calculator window's options, in the same file: whether values carry their units, and the
// length unit (its symbol, "mm") in which lengths are computed.
class CalculatorOptions {
public:
    explicit CalculatorOptions(std::optional<std::string> file = SearchOptions::standardFile());

    bool units() const { return m_units; }
    const std::string& lengthUnit() const { return m_length; } // empty when none was chosen
    void setUnits(bool on);
    void setLengthUnit(const std::string& symbol);

private:
    std::optional<std::string> m_file;
    bool m_units = false;
    std::string m_length;
};

} // namespace search
