#include "search/result_details.h"

#include <cstdio>
#include <ctime>

namespace search {

std::string sizeText(std::int64_t bytes) {
    if (bytes < 0)
        return {};
    if (bytes < 1024)
        return std::to_string(bytes) + " B";
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB"};
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // 1023.96 KB would print as "1024.0 KB": it is shown as the next unit.
    while (value >= 1023.95 && unit + 1 < std::size(units)) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

std::string timeText(std::int64_t secondsSince1970) {
    const std::time_t t = static_cast<std::time_t>(secondsSince1970);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return {};
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) == 0)
        return {};
    return text;
}

std::string detailsColumns(const SearchResult& result) {
    if (!result.hasDetails())
        return "-\t-\t";
    return std::to_string(result.size) + "\t" + timeText(result.modified) + "\t";
}

} // namespace search
