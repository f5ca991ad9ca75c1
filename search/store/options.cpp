#include "search/store/options.h"

namespace search {

namespace {

constexpr const char* kSmartKey = "search/smartMatching";
constexpr const char* kInstantKey = "search/instantSearch";
constexpr const char* kWindowSizeKey = "search/windowSize";

} // namespace

SearchOptions::SearchOptions(std::optional<std::string> file)
    : m_file(std::move(file)), m_smart(base::readSetting(m_file, kSmartKey, false).toBool()),
      m_instant(base::readSetting(m_file, kInstantKey, false).toBool()),
      m_windowSize(base::readSetting(m_file, kWindowSizeKey, QSize()).toSize()) {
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

} // namespace search
