#include "search/walk/mount_table.h"

#include "base/file_io.h"

#include <algorithm>

namespace search {

namespace {

// The kernel writes a blank, a tab, a line end and a backslash in a name as \ and three octal
// digits.
std::string unescape(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        auto octal = [&](std::size_t k) { return field[k] >= '0' && field[k] <= '7'; };
        if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t end = std::min(line.find(' ', i), line.size());
        if (end > i)
            out.push_back(line.substr(i, end - i));
        i = end + 1;
    }
    return out;
}

} // namespace

std::vector<MountedVolume> parseMountInfo(std::string_view text) {
    // ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
    std::vector<MountedVolume> out;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::vector<std::string_view> f = fields(text.substr(start, end - start));
        start = end + 1;
        std::size_t dash = 6;
        while (dash < f.size() && f[dash] != "-")
            ++dash;
        if (f.size() < 6 || dash + 1 >= f.size() || f[4].empty() || f[4][0] != '/')
            continue;
        out.push_back({unescape(f[4]), unescape(f[dash + 1])});
    }
    return out;
}

std::vector<MountedVolume> mountedVolumes() {
    return parseMountInfo(base::readRegularFile("/proc/self/mountinfo", 16u << 20).value_or(std::string()));
}

} // namespace search
