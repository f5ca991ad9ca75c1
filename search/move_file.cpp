#include "search/move_file.h"

#include "search/temporaries.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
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

MoveResult failure(int error) {
    return error == ENOSPC || error == EDQUOT ? MoveResult::NoSpace : MoveResult::Failed;
}

// Copies until the end; the number of bytes copied goes to `copied`. 0, or the errno.
int copyData(int in, int out, off_t& copied) {
    std::vector<char> buf(1 << 20);
    copied = 0;
    while (true) {
        ssize_t n = read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, buf.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return w < 0 ? errno : ENOSPC;
            done += w;
        }
        copied += n;
    }
}

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether the file open as `in` is still, unchanged, the one that was copied, and its name still
// leads to it.
bool stillTheCopiedFile(int in, const struct stat& before, off_t copied, const std::string& from) {
    struct stat now, named;
    if (fstat(in, &now) != 0 || lstat(from.c_str(), &named) != 0)
        return false;
    return now.st_dev == before.st_dev && now.st_ino == before.st_ino && now.st_size == before.st_size &&
           copied == before.st_size && sameTime(now.st_mtim, before.st_mtim) &&
           sameTime(now.st_ctim, before.st_ctim) && named.st_dev == before.st_dev &&
           named.st_ino == before.st_ino;
}

// Across file systems: copy, then link the copy in under the new name, then remove the source.
MoveResult copyAcross(const std::string& from, const std::string& to,
                      const std::function<bool(const char*)>& failAt) {
    auto fails = [&](const char* step) { return failAt && failAt(step); };
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (in < 0)
        return errno == ELOOP ? MoveResult::NotRegularFile : failure(errno);
    struct stat source;
    if (fstat(in, &source) != 0 || !S_ISREG(source.st_mode)) {
        close(in);
        return MoveResult::NotRegularFile;
    }
    // An unnamed file in the destination folder needs no cleaning up if anything fails; where the
    // file system cannot make one, a temporary of the program's own, which the next move into
    // the folder removes should this run be killed before it does.
    const std::string folder = folderOf(to);
    std::string temp;
    int out = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (out < 0) {
        removeStaleTemporaries(folder);
        temp = temporaryPathIn(folder);
        out = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    if (out < 0) {
        int error = errno;
        close(in);
        return failure(error);
    }
    const timespec times[2] = {source.st_atim, source.st_mtim};
    off_t copied = 0;
    int error = 0;
    bool ok = !fails("copy") && (error = copyData(in, out, copied)) == 0 && !fails("attributes") &&
              fchmod(out, source.st_mode & 07777) == 0 && futimens(out, times) == 0 && !fails("flush") &&
              (fsync(out) == 0 || ((error = errno), false));
    MoveResult result = error ? failure(error) : MoveResult::Failed;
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
            // The source goes only if it is still the very file that was copied, unchanged.
            if (fails("check") || !stillTheCopiedFile(in, source, copied, from)) {
                result = MoveResult::SourceChanged;
                unlink(to.c_str()); // the copy goes; the source stays as it now is
            } else if (unlink(from.c_str()) == 0) {
                result = MoveResult::Moved;
            } else {
                result = failure(errno);
                unlink(to.c_str());
            }
        } else {
            result = errno == EEXIST ? MoveResult::DestinationTaken : failure(errno);
        }
    }
    if (!temp.empty())
        unlink(temp.c_str());
    close(out);
    close(in);
    return result;
}

bool hasNul(const std::string& s) {
    return s.find('\0') != std::string::npos;
}

// What each result is called: on the command line, and in the search window's status line (where
// a taken destination passes in silence).
struct Refusal {
    MoveResult result;
    std::string_view english;
    std::string_view chinese;
};
constexpr Refusal kRefusals[] = {
    {MoveResult::Moved, "moved", ""},
    {MoveResult::DestinationTaken, "the destination is taken", ""},
    {MoveResult::SourceChanged, "the file changed during the copy; it stays where it is",
     "文件在移动时被改动了，没有移动，仍在原处。"},
    {MoveResult::NotRegularFile, "not a regular file", "这不是一个普通文件，没有移动。"},
    {MoveResult::NoSpace, "no space left at the destination", "目标磁盘已满，文件没有移动，仍在原处。"},
    {MoveResult::Failed, "the file system refused the move",
     "文件不能移到那里（没有权限，或文件夹不存在），仍在原处。"},
};

const Refusal& refusalOf(MoveResult result) {
    for (const Refusal& r : kRefusals)
        if (r.result == result)
            return r;
    return kRefusals[std::size(kRefusals) - 1];
}

} // namespace

std::string_view moveRefusal(MoveResult result) {
    return refusalOf(result).english;
}

std::string_view moveRefusalText(MoveResult result) {
    return refusalOf(result).chinese;
}

MoveResult moveFile(const std::string& from, const std::string& to,
                    const std::function<bool(const char*)>& failAt) {
    // A name is bytes up to the first NUL: a path holding one is not the path it seems.
    if (hasNul(from) || hasNul(to) || from.empty() || to.empty())
        return MoveResult::Failed;
    if (from == to)
        return MoveResult::DestinationTaken;
    struct stat st;
    if (lstat(from.c_str(), &st) != 0)
        return failure(errno);
    if (!S_ISREG(st.st_mode))
        return MoveResult::NotRegularFile;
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
            return errno == EEXIST ? MoveResult::DestinationTaken : failure(errno);
        close(hold);
        if (rename(from.c_str(), to.c_str()) == 0)
            return MoveResult::Moved;
        int error = errno;
        unlink(to.c_str());
        return failure(error);
    }
    return failure(errno);
}

} // namespace search
