#include "search/result_details.h"

#include "base/file_io.h"
#include "base/unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <string_view>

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

bool readDetails(int folderFd, const char* name, std::int64_t& size, std::int64_t& modified) {
    struct statx stx;
    const unsigned mask = STATX_SIZE | STATX_MTIME;
    if (statx(folderFd, name, AT_STATX_DONT_SYNC, mask, &stx) != 0 &&
        statx(folderFd, name, AT_STATX_DONT_SYNC | AT_SYMLINK_NOFOLLOW, mask, &stx) != 0)
        return false;
    size = static_cast<std::int64_t>(stx.stx_size);
    modified = stx.stx_mtime.tv_sec;
    return true;
}

void readMissingDetails(std::span<SearchResult> results, const std::function<bool()>& keepGoing) {
    base::UniqueFd folder;
    std::string_view folderPath;
    for (SearchResult& r : results) {
        if (r.hasDetails())
            continue;
        if (!keepGoing())
            return;
        const std::string_view path(r.path);
        const std::string_view in = path.substr(0, r.nameOffset);
        if (!folder || in != folderPath) {
            folder.reset(base::openFolderPath(std::string(in), O_PATH));
            folderPath = in;
        }
        if (folder)
            readDetails(folder.get(), r.path.c_str() + r.nameOffset, r.size, r.modified);
    }
}

} // namespace search
