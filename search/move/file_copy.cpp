#include "search/move/file_copy.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace search {

namespace {

constexpr std::size_t kBlock = 1 << 20;

// Copies [from, to) at the same offsets. 0, or the errno; `copied` ends where the data ended.
int copyRange(int in, int out, off_t from, off_t to, std::vector<char>& buf,
              const std::function<bool()>& keepGoing, off_t& copied) {
    for (off_t at = from; at < to;) {
        if (keepGoing && !keepGoing())
            return ECANCELED;
        const auto want = static_cast<std::size_t>(std::min<off_t>(to - at, static_cast<off_t>(buf.size())));
        ssize_t n = pread(in, buf.data(), want, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0; // shorter than it was: `copied` tells
        for (ssize_t done = 0; done < n;) {
            ssize_t w = pwrite(out, buf.data() + done, static_cast<std::size_t>(n - done), at + done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return w < 0 ? errno : ENOSPC;
            done += w;
        }
        at += n;
        copied = at;
    }
    return 0;
}

bool unsupported(int error) {
    return error == ENOTSUP || error == EOPNOTSUPP;
}

int copyExtendedAttributes(int in, int out) {
    std::vector<char> names;
    while (true) {
        ssize_t n = flistxattr(in, nullptr, 0);
        if (n < 0)
            return unsupported(errno) ? 0 : errno;
        names.resize(static_cast<std::size_t>(n));
        n = flistxattr(in, names.data(), names.size());
        if (n >= 0) {
            names.resize(static_cast<std::size_t>(n));
            break;
        }
        if (errno != ERANGE)
            return errno;
    }
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        const char* name = names.data() + at;
        ssize_t n;
        while (true) {
            n = fgetxattr(in, name, nullptr, 0);
            if (n < 0)
                break;
            value.resize(static_cast<std::size_t>(n));
            n = fgetxattr(in, name, value.data(), value.size());
            if (n >= 0 || errno != ERANGE)
                break;
        }
        if (n < 0) {
            if (errno == ENODATA)
                continue; // gone meanwhile
            return errno;
        }
        if (fsetxattr(out, name, value.data(), static_cast<std::size_t>(n), 0) != 0 &&
            !(unsupported(errno) && mayStayBehind(name)))
            return errno;
    }
    return 0;
}

} // namespace

bool mayStayBehind(std::string_view name) {
    return name.starts_with("user.") || name == "security.selinux";
}

int copyData(int in, int out, off_t size, const std::function<bool()>& keepGoing, off_t& copied) {
    std::vector<char> buf(kBlock);
    copied = 0;
    for (off_t at = 0; at < size;) {
        off_t data = lseek(in, at, SEEK_DATA);
        off_t hole = size;
        if (data < 0) {
            if (errno == ENXIO) { // only a hole is left
                copied = size;
                break;
            }
            data = at; // a file system that cannot tell: all of it is data
        } else {
            hole = lseek(in, data, SEEK_HOLE);
            if (hole < 0 || hole > size)
                hole = size;
        }
        if (data >= size) {
            copied = size;
            break;
        }
        copied = data;
        if (int error = copyRange(in, out, data, hole, buf, keepGoing, copied))
            return error;
        if (copied < hole)
            return 0; // it shrank
        at = hole;
    }
    // A hole at the end has no data to write: the size says it.
    if (ftruncate(out, copied) != 0)
        return errno;
    return 0;
}

int keepAttributes(int in, int out, const struct stat& original) {
    mode_t mode = original.st_mode & 07777;
    if (fchown(out, original.st_uid, original.st_gid) != 0) {
        // As mv: a file the mover cannot give away keeps its group where the mover may give that,
        // and loses the bits that would run it as someone it no longer belongs to.
        // Where it may not, the copy stays in the mover's group.
        [[maybe_unused]] const int group = fchown(out, static_cast<uid_t>(-1), original.st_gid);
        mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    }
    if (fchmod(out, mode) != 0 && !(errno == EPERM || unsupported(errno)))
        return errno;
    if (int error = copyExtendedAttributes(in, out))
        return error;
    const timespec times[2] = {original.st_atim, original.st_mtim};
    if (futimens(out, times) != 0)
        return errno;
    return 0;
}

} // namespace search
