#pragma once

#include "base/settings_file.h"

#include <QSize>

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
    // The size the user gave the search window; empty until then.
    QSize windowSize() const { return m_windowSize; }
    void setWindowSize(QSize size);

private:
    std::optional<std::string> m_file;
    bool m_smart = false;
    bool m_instant = false;
    QSize m_windowSize;
};

} // namespace search
