#include "search/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace search {

std::optional<std::string> readRegularFile(const std::string& path, std::size_t bound) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    std::string data;
    char buf[65536];
    while (data.size() < bound) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    if (data.size() > bound)
        data.resize(bound);
    return data;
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

} // namespace search
