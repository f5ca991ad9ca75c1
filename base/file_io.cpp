#include "base/file_io.h"

#include "base/temporaries.h"
#include "base/unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace base {

std::optional<std::string> readRegularFile(const std::string& path, std::size_t bound) {
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!fd || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    std::string data;
    char buf[65536];
    while (data.size() < bound) {
        ssize_t n = read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    if (data.size() > bound)
        data.resize(bound);
    return data;
}

std::optional<std::string> readTail(int fd, std::size_t bound) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const auto size = static_cast<std::size_t>(st.st_size);
    const std::size_t start = size > bound ? size - bound : 0;
    std::string data(size - start, '\0');
    std::size_t got = 0;
    while (got < data.size()) {
        ssize_t n = pread(fd, data.data() + got, data.size() - got, static_cast<off_t>(start + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    data.resize(got);
    if (start > 0) {
        char before = '\n';
        if (pread(fd, &before, 1, static_cast<off_t>(start - 1)) != 1 || before != '\n')
            data.erase(0, std::min(data.size(), data.find('\n') + 1));
    }
    return data;
}

bool replaceFile(const std::string& path, std::string_view data, mode_t mode) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    removeStaleTemporaries(folder);
    const std::string temp = temporaryPathIn(folder);
    UniqueFd fd(open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!fd)
        return false;
    bool ok = writeAll(fd.get(), data) && fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    if (ok && rename(temp.c_str(), path.c_str()) == 0)
        return true;
    unlink(temp.c_str());
    return false;
}

int openFolderPath(const std::string& path, int flags) {
    flags |= O_DIRECTORY | O_CLOEXEC;
    if (path.size() < PATH_MAX)
        return open(path.c_str(), flags);
    // Pieces of whole names, each shorter than PATH_MAX; the first keeps the path's leading '/'.
    int fd = AT_FDCWD;
    for (std::size_t start = 0; start < path.size();) {
        std::size_t end = path.size();
        if (end - start >= PATH_MAX) {
            end = path.rfind('/', start + PATH_MAX - 1);
            if (end == std::string::npos || end <= start) {
                if (fd != AT_FDCWD)
                    close(fd);
                errno = ENAMETOOLONG; // one name longer than any path: no folder has it
                return -1;
            }
        }
        const std::string piece = path.substr(start, end - start);
        const bool last = end == path.size();
        // The pieces on the way are only passed through; the last is opened as asked.
        int next =
            openat(fd, piece.empty() ? "/" : piece.c_str(), last ? flags : O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd != AT_FDCWD)
            close(fd);
        if (next < 0)
            return -1;
        fd = next;
        start = end + 1;
        if (start >= path.size() && !last) {
            // The path ended in '/': the folder reached is the one asked for, opened as asked.
            int again = openat(fd, ".", flags);
            close(fd);
            return again;
        }
    }
    return fd;
}

bool makePrivateFolders(const std::string& folder) {
    struct stat st;
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (stat(part.c_str(), &st) != 0 && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
}

bool writeAll(int fd, std::string_view data) {
    for (std::size_t done = 0; done < data.size();) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace base
