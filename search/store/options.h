#pragma once

#include "base/settings_file.h"

#include <QSize>

#include <optional>
#include <string>
#include <vector>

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
    // Folders a search never enters, as the file system's bytes: a name (no '/') left out
    // wherever it is met, or an absolute path. The common ones until the user changes the list.
    const std::vector<std::string>& excludedFolders() const { return m_excluded; }
    void setExcludedFolders(std::vector<std::string> folders);
    // The list sorted as WalkOptions takes it.
    void excludedForWalk(std::vector<std::string>& names, std::vector<std::string>& paths) const;
    static std::vector<std::string> defaultExcludedFolders();

private:
    std::optional<std::string> m_file;
    bool m_smart = false;
    bool m_instant = false;
    QSize m_windowSize;
    std::vector<std::string> m_excluded;
};

// Whether a text can stand in the list of folders left out: a name without '/' other than "." and
// "..", or an absolute path; never one holding a NUL byte.
bool isExcludableFolder(const std::string& folder);

} // namespace search
