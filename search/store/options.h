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
    // The last folders searched from, newest first, each once, as the picker shows them (bytes).
    const std::vector<std::string>& recentFolders() const { return m_recent; }
    void addRecentFolder(const std::string& folder);
    // The folders the user keeps (收藏), in the order they were added, each once.
    const std::vector<std::string>& bookmarks() const { return m_bookmarks; }
    // False when it is kept already.
    bool addBookmark(const std::string& folder);
    void removeBookmark(const std::string& folder);
    static constexpr std::size_t kRecentKept = 10;

private:
    std::optional<std::string> m_file;
    bool m_smart = false;
    bool m_instant = false;
    QSize m_windowSize;
    std::vector<std::string> m_excluded;
    std::vector<std::string> m_recent;
    std::vector<std::string> m_bookmarks;
};

// `folder` first in `list`, once, and no more than `keep` in all.
std::vector<std::string> withNewest(std::vector<std::string> list, const std::string& folder,
                                    std::size_t keep);

// Whether a text can stand in the list of folders left out: a name without '/' other than "." and
// "..", or an absolute path; never one holding a NUL byte.
bool isExcludableFolder(const std::string& folder);

} // namespace search
