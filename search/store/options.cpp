#include "search/store/options.h"

namespace search {

namespace {

constexpr const char* kSmartKey = "search/smartMatching";
constexpr const char* kInstantKey = "search/instantSearch";

} // namespace

SearchOptions::SearchOptions(std::optional<std::string> file)
    : m_file(std::move(file)), m_smart(base::readSetting(m_file, kSmartKey, false).toBool()),
      m_instant(base::readSetting(m_file, kInstantKey, false).toBool()) {}

void SearchOptions::setSmartMatching(bool on) {
    m_smart = on;
    base::writeSetting(m_file, kSmartKey, on);
}

void SearchOptions::setInstantSearch(bool on) {
    m_instant = on;
    base::writeSetting(m_file, kInstantKey, on);
}

} // namespace search
