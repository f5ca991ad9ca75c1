#include "search/move_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <vector>

namespace search {

namespace {

int renameNoReplace(const char* from, const char* to) {
    return static_cast<int>(syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE));
}

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool copyData(int in, int out) {
    std::vector<char> buf(1 << 20);
    while (true) {
        ssize_t n = read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, buf.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            done += w;
        }
    }
}

// Across file systems: copy, then link the copy in under the new name, then remove the source.
MoveResult copyAcross(const std::string& from, const std::string& to,
                      const std::function<bool(const char*)>& failAt) {
    auto fails = [&](const char* step) { return failAt && failAt(step); };
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        return MoveResult::Failed;
    struct stat source;
    if (fstat(in, &source) != 0 || !S_ISREG(source.st_mode)) {
        close(in);
        return MoveResult::Failed;
    }
    // An unnamed file in the destination folder needs no cleaning up if anything fails; where the
    // file system cannot make one, a temporary name that nobody else uses.
    std::string temp;
    int out = open(folderOf(to).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (out < 0) {
        temp = folderOf(to) + "/.qiaojiang-move-" + std::to_string(std::random_device{}());
        out = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    if (out < 0) {
        close(in);
        return MoveResult::Failed;
    }
    const timespec times[2] = {source.st_atim, source.st_mtim};
    bool ok = !fails("copy") && copyData(in, out) && !fails("attributes") &&
              fchmod(out, source.st_mode & 07777) == 0 && futimens(out, times) == 0 && !fails("flush") &&
              fsync(out) == 0;
    MoveResult result = MoveResult::Failed;
    if (ok && !fails("link")) {
        int linked;
        if (temp.empty()) {
            std::string self = "/proc/self/fd/" + std::to_string(out);
            linked = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW);
        } else {
            linked = link(temp.c_str(), to.c_str());
            if (linked != 0 && errno != EEXIST)
                linked = renameNoReplace(temp.c_str(), to.c_str());
        }
        if (linked == 0) {
            struct stat copied;
            if (!fails("check") && stat(to.c_str(), &copied) == 0 && copied.st_size == source.st_size &&
                unlink(from.c_str()) == 0) {
                result = MoveResult::Moved;
            } else {
                unlink(to.c_str()); // the copy goes; the source was never touched
            }
        } else if (errno == EEXIST) {
            result = MoveResult::DestinationTaken;
        }
    }
    if (!temp.empty())
        unlink(temp.c_str());
    close(out);
    close(in);
    return result;
}

} // namespace

MoveResult moveFile(const std::string& from, const std::string& to,
                    const std::function<bool(const char*)>& failAt) {
    if (from == to)
        return MoveResult::DestinationTaken;
    if (renameNoReplace(from.c_str(), to.c_str()) == 0)
        return MoveResult::Moved;
    if (errno == EEXIST)
        return MoveResult::DestinationTaken;
    if (errno == EXDEV)
        return copyAcross(from, to, failAt);
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without the no-replace rename: a hard link never replaces either.
        if (link(from.c_str(), to.c_str()) == 0)
            return unlink(from.c_str()) == 0 ? MoveResult::Moved : (unlink(to.c_str()), MoveResult::Failed);
        if (errno == EEXIST)
            return MoveResult::DestinationTaken;
        if (errno == EXDEV)
            return copyAcross(from, to, failAt);
        // Nor hard links (FAT): hold the name with an empty file of our own, then rename over it.
        int hold = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (hold < 0)
            return errno == EEXIST ? MoveResult::DestinationTaken : MoveResult::Failed;
        close(hold);
        if (rename(from.c_str(), to.c_str()) == 0)
            return MoveResult::Moved;
        unlink(to.c_str());
    }
    return MoveResult::Failed;
}

} // namespace search
