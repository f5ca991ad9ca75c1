#include "search/store/text_files.h"

#include "base/file_io.h"
#include "search/match/file_names.h"

#include <sys/stat.h>

#include <cerrno>

namespace search {

namespace {

bool pathExists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

// These files hold one line; 64 KiB is far more than any of them needs.
constexpr std::size_t kReadBound = 64 * 1024;

std::optional<std::string> readAll(const std::string& path) {
    return base::readRegularFile(path, kReadBound);
}

} // namespace

std::optional<std::string> readFirstLine(const std::string& path) {
    std::optional<std::string> data = readAll(path);
    if (!data)
        return std::nullopt;
    std::string bytes = *data;
    bool marked = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
    if (marked)
        bytes.erase(0, 3);
    std::size_t end = bytes.find_first_of("\r\n");
    std::string line = bytes.substr(0, end);
    if (marked)
        return line;
    if (isValidUtf8(line)) {
        std::string gbk = decodeGbk(line);
        if (!gbk.empty() && gbk != line && !pathExists(line) && pathExists(gbk))
            return gbk;
        return line;
    }
    std::string gbk = decodeGbk(line);
    return gbk.empty() ? displayText(line) : gbk;
}

bool writeSingleLine(const std::string& path, const std::string& text) {
    return base::replaceFile(path, "\xEF\xBB\xBF" + text + "\r\n", 0644);
}

} // namespace search
