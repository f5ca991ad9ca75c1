#pragma once

#include "base/settings_file.h"

#include <optional>
#include <string>

namespace search {

// The options the program adds to the search window, kept in the program's settings file.
class SearchOptions {
public:
    explicit SearchOptions(std::optional<std::string> file = base::settingsFile());

    bool smartMatching() const { return m_smart; }
    void setSmartMatching(bool on);
    // Results from the index as the search text changes.
    bool instantSearch() const { return m_instant; }
    void setInstantSearch(bool on);

private:
    std::optional<std::string> m_file;
    bool m_smart = false;
    bool m_instant = false;
};

} // namespace search
