#include "search/store/options.h"

#include <QByteArray>

#include <algorithm>

namespace search {

namespace {

constexpr const char* kSmartKey = "search/smartMatching";
constexpr const char* kInstantKey = "search/instantSearch";
constexpr const char* kWindowSizeKey = "search/windowSize";
// One byte array, the folders separated by NUL (which no path holds), so that any bytes survive.
constexpr const char* kExcludedKey = "search/excludedFolders";
// The same for the folders last searched from and the folders kept.
constexpr const char* kRecentKey = "search/recentFolders";
constexpr const char* kBookmarksKey = "search/bookmarkedFolders";

// A list of folders as kept, or `fallback` when none is kept; what a hand-edited file holds beyond
// what the list takes (as `takes` says) is dropped, and so is a folder twice.
std::vector<std::string> readFolders(const std::optional<std::string>& file, const char* key,
                                     bool (*takes)(const std::string&), std::vector<std::string> fallback) {
    const QVariant stored = base::readSetting(file, key, QVariant());
    if (!stored.isValid() || stored.typeId() != QMetaType::QByteArray)
        return fallback;
    std::vector<std::string> folders;
    const QByteArray bytes = stored.toByteArray();
    for (const QByteArray& part : bytes.split('\0')) {
        std::string folder(part.constData(), static_cast<std::size_t>(part.size()));
        if (takes(folder) && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    }
    return folders;
}

void writeFolders(const std::optional<std::string>& file, const char* key,
                  const std::vector<std::string>& folders) {
    QByteArray bytes;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (i > 0)
            bytes.append('\0');
        bytes.append(folders[i].data(), static_cast<qsizetype>(folders[i].size()));
    }
    base::writeSetting(file, key, bytes);
}

// A folder from the root, as the picker shows it.
bool isStartFolder(const std::string& folder) {
    return !folder.empty() && folder.front() == '/' && folder.find('\0') == std::string::npos &&
           (folder.size() == 1 || folder.back() != '/');
}

} // namespace

SearchOptions::SearchOptions(std::optional<std::string> file)
    : m_file(std::move(file)), m_smart(base::readSetting(m_file, kSmartKey, false).toBool()),
      m_instant(base::readSetting(m_file, kInstantKey, false).toBool()),
      m_windowSize(base::readSetting(m_file, kWindowSizeKey, QSize()).toSize()),
      m_excluded(readFolders(m_file, kExcludedKey, isExcludableFolder, defaultExcludedFolders())),
      m_recent(readFolders(m_file, kRecentKey, isStartFolder, {})),
      m_bookmarks(readFolders(m_file, kBookmarksKey, isStartFolder, {})) {
    if (m_recent.size() > kRecentKept)
        m_recent.resize(kRecentKept);
    // A size from a damaged or hand-edited file is taken only when it could be a window's.
    if (!m_windowSize.isValid() || m_windowSize.width() > 100000 || m_windowSize.height() > 100000)
        m_windowSize = QSize();
}

void SearchOptions::setSmartMatching(bool on) {
    m_smart = on;
    base::writeSetting(m_file, kSmartKey, on);
}

void SearchOptions::setInstantSearch(bool on) {
    m_instant = on;
    base::writeSetting(m_file, kInstantKey, on);
}

void SearchOptions::setWindowSize(QSize size) {
    if (size == m_windowSize)
        return;
    m_windowSize = size;
    base::writeSetting(m_file, kWindowSizeKey, size);
}

std::vector<std::string> SearchOptions::defaultExcludedFolders() {
    return {".git", "node_modules", "$RECYCLE.BIN", "System Volume Information"};
}

void SearchOptions::setExcludedFolders(std::vector<std::string> folders) {
    std::vector<std::string> kept;
    for (std::string& folder : folders)
        if (isExcludableFolder(folder) && std::find(kept.begin(), kept.end(), folder) == kept.end())
            kept.push_back(std::move(folder));
    if (kept == m_excluded && base::readSetting(m_file, kExcludedKey, QVariant()).isValid())
        return;
    m_excluded = std::move(kept);
    writeFolders(m_file, kExcludedKey, m_excluded);
}

void SearchOptions::addRecentFolder(const std::string& folder) {
    if (!isStartFolder(folder) || (!m_recent.empty() && m_recent.front() == folder))
        return;
    m_recent = withNewest(std::move(m_recent), folder, kRecentKept);
    writeFolders(m_file, kRecentKey, m_recent);
}

bool SearchOptions::addBookmark(const std::string& folder) {
    if (!isStartFolder(folder) ||
        std::find(m_bookmarks.begin(), m_bookmarks.end(), folder) != m_bookmarks.end())
        return false;
    m_bookmarks.push_back(folder);
    writeFolders(m_file, kBookmarksKey, m_bookmarks);
    return true;
}

void SearchOptions::removeBookmark(const std::string& folder) {
    if (std::erase(m_bookmarks, folder) > 0)
        writeFolders(m_file, kBookmarksKey, m_bookmarks);
}

std::vector<std::string> withNewest(std::vector<std::string> list, const std::string& folder,
                                    std::size_t keep) {
    std::erase(list, folder);
    list.insert(list.begin(), folder);
    if (list.size() > keep)
        list.resize(keep);
    return list;
}

void SearchOptions::excludedForWalk(std::vector<std::string>& names, std::vector<std::string>& paths) const {
    for (const std::string& folder : m_excluded) {
        if (folder.front() == '/') {
            std::string path = folder;
            while (path.size() > 1 && path.back() == '/')
                path.pop_back();
            paths.push_back(std::move(path));
        } else {
            names.push_back(folder);
        }
    }
}

bool isExcludableFolder(const std::string& folder) {
    if (folder.empty() || folder == "." || folder == ".." || folder.find('\0') != std::string::npos)
        return false;
    return folder.front() == '/' || folder.find('/') == std::string::npos;
}

} // namespace search
