#include "search/text_files.h"

#include "search/file_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace search {

namespace {

bool pathExists(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

std::optional<std::string> readAll(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string data;
    char buf[4096];
    // These files hold one line; a megabyte is far more than any of them needs.
    while (data.size() < (1u << 20)) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return data;
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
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
    std::string temp = path + ".tmp-" + std::to_string(std::random_device{}());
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
