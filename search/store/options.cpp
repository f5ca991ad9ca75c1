#include "search/store/options.h"

namespace search {

namespace {

constexpr const char* kSmartKey = "search/smartMatching";

} // namespace

SearchOptions::SearchOptions(std::optional<std::string> file)
    : m_file(std::move(file)), m_smart(base::readSetting(m_file, kSmartKey, false).toBool()) {}

void SearchOptions::setSmartMatching(bool on) {
    m_smart = on;
    base::writeSetting(m_file, kSmartKey, on);
}

} // namespace search
