#include "search/text_files.h"

#include "search/file_io.h"
#include "search/file_names.h"
#include "search/temporaries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    return readRegularFile(path, kReadBound);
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
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    removeStaleTemporaries(folder);
    const std::string temp = temporaryPathIn(folder);
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, "\xEF\xBB\xBF" + text + "\r\n") && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp.c_str(), path.c_str()) == 0)
        return true;
    unlink(temp.c_str());
    return false;
}

} // namespace search
