#include "search/move/move_file.h"

#include "base/temporaries.h"
#include "base/unique_fd.h"
#include "search/move/file_copy.h"
#include "search/move/move_undo.h"
#include "search/move/read_lease.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <random>

namespace search {

namespace {

// The steps of a move that tests may fail, or make fail as a volume that lacks a call would.
class Steps {
public:
    explicit Steps(const std::function<bool(const char*)>& failAt) : m_failAt(failAt) {}
    bool failsAt(const char* step) const { return m_failAt && m_failAt(step); }
    // -1 with errno set when the step is to fail as on a volume without it, else 0.
    int lacks(const char* step, int error) const {
        if (!failsAt(step))
            return 0;
        errno = error;
        return -1;
    }

private:
    const std::function<bool(const char*)>& m_failAt;
};

int renameNoReplace(const char* from, const char* to, const Steps& steps) {
    if (steps.lacks("no-noreplace", EINVAL) != 0)
        return -1;
    return static_cast<int>(syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE));
}

int hardLink(const char* from, const char* to, const Steps& steps) {
    if (steps.lacks("no-hardlink", EPERM) != 0)
        return -1;
    return link(from, to);
}

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

MoveResult failure(int error, MoveDetails& details) {
    details.error = error;
    return error == ENOSPC || error == EDQUOT ? MoveResult::NoSpace : MoveResult::Failed;
}

// Where a cross-volume move keeps its source for the moment between checking it and removing
// it. Not one of the program's temporaries: those are removed once their run has ended, and this
// one may be the only copy of a document that could not be put back.
std::string asidePathFor(const std::string& from) {
    static thread_local std::mt19937 random{std::random_device{}()};
    char tail[16];
    std::snprintf(tail, sizeof tail, "%08x", static_cast<unsigned>(random()));
    const std::string folder = folderOf(from);
    return (folder == "/" ? "" : folder) + "/.qiaojiang-aside-" + std::to_string(getpid()) + "-" + tail;
}

// After a hard link has given a document its new name: the old name goes, but only while it still
// leads to that document. It is taken aside first, so that a document saved anew under the old
// name meanwhile is never removed: that one is put back, and the moved one stays where it went.
int dropOldName(const std::string& from, const std::string& to, const Steps& steps) {
    const std::string aside = asidePathFor(from);
    if (steps.failsAt("linked")) {
        unlink(to.c_str());
        return EIO;
    }
    if (rename(from.c_str(), aside.c_str()) != 0) {
        const int error = errno;
        unlink(to.c_str());
        return error;
    }
    struct stat taken, moved;
    if (lstat(aside.c_str(), &taken) == 0 && lstat(to.c_str(), &moved) == 0 && taken.st_dev == moved.st_dev &&
        taken.st_ino == moved.st_ino)
        return unlink(aside.c_str()) == 0 ? 0 : errno;
    if (link(aside.c_str(), from.c_str()) == 0)
        unlink(aside.c_str());
    return 0;
}

// Gives the file at `from` the new name `to` within one file system and takes the old name away,
// never replacing anything at `to`: the no-replace rename; where the volume lacks it, a hard link
// (which never replaces either); where it lacks those too, an empty file of our own made to hold
// the name, renamed over. `ours` says the old name is one of the program's own (a temporary, a
// name aside), which nobody else saves under. 0, or the errno (EEXIST when `to` is taken, EXDEV
// across volumes).
int placeWithoutReplacing(const std::string& from, const std::string& to, const Steps& steps, bool ours,
                          MoveUndo* undo = nullptr) {
    if (renameNoReplace(from.c_str(), to.c_str(), steps) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (hardLink(from.c_str(), to.c_str(), steps) == 0) {
        if (!ours)
            return dropOldName(from, to, steps);
        if (unlink(from.c_str()) == 0)
            return 0;
        const int error = errno;
        unlink(to.c_str());
        return error;
    }
    // Only a volume without hard links goes on to the last way.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOTSUP && errno != ENOSYS && errno != EMLINK)
        return errno;
    int hold = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (hold < 0)
        return errno;
    close(hold);
    if (undo)
        undo->copyPlacedAt(to);
    if (rename(from.c_str(), to.c_str()) == 0)
        return 0;
    const int error = errno;
    unlink(to.c_str());
    return error;
}

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether the open file is still, unchanged in size and content time, the one that was copied,
// and `name` leads to it. (A rename changes a file's ctime, so ctime is not compared here.)
bool stillTheCopiedFile(int in, const struct stat& before, off_t copied, const std::string& name) {
    struct stat now, named;
    if (fstat(in, &now) != 0 || lstat(name.c_str(), &named) != 0)
        return false;
    return now.st_dev == before.st_dev && now.st_ino == before.st_ino && now.st_size == before.st_size &&
           copied == before.st_size && sameTime(now.st_mtim, before.st_mtim) &&
           named.st_dev == before.st_dev && named.st_ino == before.st_ino;
}

bool unchangedSinceCopied(int in, const struct stat& before) {
    struct stat now;
    return fstat(in, &now) == 0 && sameTime(now.st_ctim, before.st_ctim);
}

// Takes the source away once its copy is in place: aside under a private name first, so that a
// document saved anew under the old name meanwhile is never touched; removed only if what was
// taken aside is the very file copied, else put back.
MoveResult removeSource(int in, const struct stat& source, off_t copied, const std::string& from,
                        const std::string& to, const ReadLease& lease, const Steps& steps, MoveUndo& undo,
                        MoveDetails& details) {
    auto copyGoes = [&] {
        undo.nothingToUndo();
        unlink(to.c_str());
    };
    if (steps.failsAt("check") || lease.broken() || !unchangedSinceCopied(in, source) ||
        !stillTheCopiedFile(in, source, copied, from)) {
        copyGoes();
        return MoveResult::SourceChanged;
    }
    if (steps.failsAt("remove")) {
        copyGoes();
        return MoveResult::Failed;
    }
    const std::string aside = asidePathFor(from);
    undo.sourceAside(aside, from);
    if (renameNoReplace(from.c_str(), aside.c_str(), steps) != 0) {
        // A volume without the no-replace rename: the private name is fresh, nobody else's.
        if ((errno != EINVAL && errno != ENOSYS) || rename(from.c_str(), aside.c_str()) != 0) {
            const int error = errno;
            copyGoes();
            return error == ENOENT ? MoveResult::SourceChanged : failure(error, details);
        }
    }
    const bool same =
        !steps.failsAt("aside") && !lease.broken() && stillTheCopiedFile(in, source, copied, aside);
    if (same) {
        undo.nothingToUndo(); // from here on the copy is the document
        if (unlink(aside.c_str()) == 0)
            return MoveResult::Moved;
    }
    const int error = same ? errno : 0;
    if (placeWithoutReplacing(aside, from, steps, true) != 0)
        details.keptAt = aside; // a new file took the name meanwhile: both are kept
    copyGoes();
    return same ? failure(error, details) : MoveResult::SourceChanged;
}

// Across file systems: copy, put the copy in place under the new name, then take the source away.
MoveResult copyAcross(const std::string& from, const std::string& to, const Steps& steps,
                      MoveDetails& details) {
    if (steps.failsAt("open"))
        return MoveResult::Failed;
    const base::UniqueFd in(open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!in)
        return errno == ELOOP ? MoveResult::NotRegularFile : failure(errno, details);
    struct stat source;
    if (fstat(in.get(), &source) != 0 || !S_ISREG(source.st_mode))
        return MoveResult::NotRegularFile;
    const ReadLease lease(in.get());
    if (lease.state() == ReadLease::State::InUse)
        return MoveResult::InUse;
    MoveResult result = MoveResult::Failed;
    MoveUndo undo;
    // An unnamed file in the destination folder needs no cleaning up if anything fails; where
    // the file system cannot make one, a temporary of the program's own, removed on failure,
    // on a signal to end, and (should the run be killed outright) by the next move into the
    // folder.
    const std::string folder = folderOf(to);
    std::string temp;
    base::UniqueFd out(steps.lacks("no-tmpfile", EOPNOTSUPP) == 0
                           ? open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)
                           : -1);
    if (!out) {
        base::removeStaleTemporaries(folder);
        temp = base::temporaryPathIn(folder);
        undo.partialCopyAt(temp);
        out.reset(open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    }
    if (!out)
        return failure(errno, details);
    off_t copied = 0;
    int error = steps.failsAt("copy")
                    ? EIO
                    : copyData(
                          in.get(), out.get(), source.st_size, [&] { return !lease.broken(); }, copied);
    if (error == 0)
        error = steps.failsAt("attributes") ? EIO : keepAttributes(in.get(), out.get(), source);
    if (error == 0)
        error = steps.failsAt("flush") ? EIO : fsync(out.get()) == 0 ? 0 : errno;
    if (error == 0 && lease.broken())
        error = ECANCELED;
    if (error == 0 && steps.failsAt("link"))
        error = EIO;
    if (error == 0) {
        if (temp.empty()) {
            const std::string self = "/proc/self/fd/" + std::to_string(out.get());
            error = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
        } else {
            error = placeWithoutReplacing(temp, to, steps, true, &undo);
        }
    }
    if (error == 0) {
        undo.noPartialCopy();
        undo.copyPlacedAt(to);
        temp.clear();
        result = removeSource(in.get(), source, copied, from, to, lease, steps, undo, details);
    } else if (error == EEXIST) {
        result = MoveResult::DestinationTaken;
    } else if (error == ECANCELED) {
        result = MoveResult::SourceChanged;
    } else {
        result = failure(error, details);
    }
    if (!temp.empty())
        unlink(temp.c_str());
    undo.nothingToUndo();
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
    {MoveResult::DestinationTaken, "the destination is taken", "目标位置已有同名文件，没有移动。"},
    {MoveResult::SourceChanged, "the file changed during the copy; it stays where it is",
     "文件在移动时被改动了，没有移动，仍在原处。"},
    {MoveResult::NotRegularFile, "not a regular file", "这不是一个普通文件，没有移动。"},
    {MoveResult::NoSpace, "no space left at the destination", "目标磁盘已满，文件没有移动，仍在原处。"},
    {MoveResult::InUse, "another program has the file open for writing; it stays where it is",
     "文件正被其他程序写入，没有移动，仍在原处。"},
    {MoveResult::SourceGone, "the file is no longer there", "文件已不在原处（已被删除或改名），没有移动。"},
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
                    const std::function<bool(const char*)>& failAt, MoveDetails* details) {
    MoveDetails ignored;
    MoveDetails& said = details ? *details : ignored;
    said = {};
    const Steps steps(failAt);
    // A name is bytes up to the first NUL: a path holding one is not the path it seems.
    if (hasNul(from) || hasNul(to) || from.empty() || to.empty())
        return failure(EINVAL, said);
    if (from == to)
        return MoveResult::DestinationTaken;
    struct stat st;
    if (lstat(from.c_str(), &st) != 0) {
        // A document removed or renamed since it was found is not refused by the destination.
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR)
            return failure(error, said);
        said.error = error;
        return MoveResult::SourceGone;
    }
    if (!S_ISREG(st.st_mode))
        return MoveResult::NotRegularFile;
    const int error = placeWithoutReplacing(from, to, steps, false);
    if (error == 0)
        return MoveResult::Moved;
    if (error == EEXIST)
        return MoveResult::DestinationTaken;
    if (error == EXDEV)
        return copyAcross(from, to, steps, said);
    return failure(error, said);
}

} // namespace search
