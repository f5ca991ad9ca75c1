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

std::vector<std::string> readExcluded(const std::optional<std::string>& file) {
    const QVariant stored = base::readSetting(file, kExcludedKey, QVariant());
    if (!stored.isValid() || stored.typeId() != QMetaType::QByteArray)
        return SearchOptions::defaultExcludedFolders();
    std::vector<std::string> folders;
    const QByteArray bytes = stored.toByteArray();
    for (const QByteArray& part : bytes.split('\0')) {
        std::string folder(part.constData(), static_cast<std::size_t>(part.size()));
        // What a hand-edited file holds beyond what the list takes is dropped.
        if (isExcludableFolder(folder) && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    }
    return folders;
}

} // namespace

SearchOptions::SearchOptions(std::optional<std::string> file)
    : m_file(std::move(file)), m_smart(base::readSetting(m_file, kSmartKey, false).toBool()),
      m_instant(base::readSetting(m_file, kInstantKey, false).toBool()),
      m_windowSize(base::readSetting(m_file, kWindowSizeKey, QSize()).toSize()),
      m_excluded(readExcluded(m_file)) {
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
    QByteArray bytes;
    for (std::size_t i = 0; i < m_excluded.size(); ++i) {
        if (i > 0)
            bytes.append('\0');
        bytes.append(m_excluded[i].data(), static_cast<qsizetype>(m_excluded[i].size()));
    }
    base::writeSetting(m_file, kExcludedKey, bytes);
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
