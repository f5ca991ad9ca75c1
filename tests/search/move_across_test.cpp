// The move across file systems keeps what mv keeps, never moves a file another program is writing,
// works on volumes without hard links or the no-replace rename, and leaves nothing behind when
// the program is told to end in the middle.
#include "search/move/file_copy.h"
#include "search/move/move_file.h"

#include <QTemporaryDir>

#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testing_files::put;
using testing_files::slurp;

std::size_t entriesIn(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A folder here and one on another file system (/dev/shm is a tmpfs), where there are two.
struct TwoVolumes {
    QTemporaryDir hereDir;
    QTemporaryDir thereDir{QStringLiteral("/dev/shm/qiaojiang-test-XXXXXX")};
    std::string here = hereDir.path().toStdString();
    std::string there = thereDir.path().toStdString();
    bool usable() const {
        struct stat a, b;
        return thereDir.isValid() && stat(here.c_str(), &a) == 0 && stat(there.c_str(), &b) == 0 &&
               a.st_dev != b.st_dev;
    }
};

#define NEED_TWO_VOLUMES(v)                                                                                  \
    if (!(v).usable())                                                                                       \
    GTEST_SKIP() << "no second file system to move to"

// Writes through a mapping made before the move change neither the file's times nor its ctime;
// only the lease shows that the file is open for writing.
TEST(MoveAcross, AFileOpenForWritingIsNotMoved) {
    TwoVolumes v;
    NEED_TWO_VOLUMES(v);
    const std::string from = v.here + "/mapped.dat", to = v.there + "/mapped.dat";
    put(from, std::string(8192, 'a'));
    {
        int probe = open(from.c_str(), O_RDONLY);
        const bool leases = fcntl(probe, F_SETLEASE, F_RDLCK) == 0;
        fcntl(probe, F_SETLEASE, F_UNLCK);
        close(probe);
        if (!leases)
            GTEST_SKIP() << "no leases here";
    }
    int fd = open(from.c_str(), O_RDWR);
    void* map = mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    ASSERT_NE(map, MAP_FAILED);
    EXPECT_EQ(search::moveFile(from, to), search::MoveResult::InUse);
    std::memcpy(map, "written", 7);
    munmap(map, 8192);
    EXPECT_FALSE(fs::exists(to));
    EXPECT_EQ(slurp(from).substr(0, 8), "writtena");
    EXPECT_EQ(search::moveRefusalText(search::MoveResult::InUse),
              "文件正被其他程序写入，没有移动，仍在原处。");
    // Unmapped, it moves with what was written.
    EXPECT_EQ(search::moveFile(from, to), search::MoveResult::Moved);
    EXPECT_EQ(slurp(to).substr(0, 8), "writtena");
}

// The ACL of the test: owner rw, user 65534 nothing, group r, mask r, others r.
std::string denyingAcl() {
    struct Entry {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    const Entry entries[] = {{0x01, 6, 0xFFFFFFFF},
                             {0x02, 0, 65534},
                             {0x04, 4, 0xFFFFFFFF},
                             {0x10, 4, 0xFFFFFFFF},
                             {0x20, 4, 0xFFFFFFFF}};
    std::string bytes(4, '\0');
    const std::uint32_t version = 2;
    std::memcpy(bytes.data(), &version, 4);
    for (const Entry& e : entries)
        bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
    return bytes;
}

std::string attribute(const std::string& path, const char* name) {
    char buf[256];
    ssize_t n = getxattr(path.c_str(), name, buf, sizeof buf);
    return n < 0 ? std::string() : std::string(buf, static_cast<std::size_t>(n));
}

// Whether user 65534 can read a file, tried in a child that becomes that user.
bool readableByNobody(const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        _exit(open(path.c_str(), O_RDONLY) >= 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(MoveAcross, KeepsOwnerAttributesAndTheAccessControlList) {
    TwoVolumes v;
    NEED_TWO_VOLUMES(v);
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user and trying it as that user needs root";
    const std::string from = v.here + "/secret.txt", to = v.there + "/secret.txt";
    put(from, "secret");
    chmod(from.c_str(), 0644);
    chmod(v.here.c_str(), 0755);
    chmod(v.there.c_str(), 0755);
    const std::string acl = denyingAcl();
    if (setxattr(from.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
        setxattr(v.there.c_str(), "user.probe", "1", 1, 0) != 0 ||
        setxattr(from.c_str(), "user.origin", "http://example.org/a", 20, 0) != 0)
        GTEST_SKIP() << "no ACLs or user attributes here";
    removexattr(v.there.c_str(), "user.probe");
    {
        // tmpfs may lack ACLs even where it has user attributes.
        const std::string probe = v.there + "/probe";
        put(probe, "");
        const bool acls = setxattr(probe.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
        unlink(probe.c_str());
        if (!acls)
            GTEST_SKIP() << "no ACLs on the second file system";
    }
    ASSERT_EQ(chown(from.c_str(), 12345, 23456), 0);
    ASSERT_FALSE(readableByNobody(from));

    ASSERT_EQ(search::moveFile(from, to), search::MoveResult::Moved);
    struct stat st;
    ASSERT_EQ(stat(to.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 23456u);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(attribute(to, "system.posix_acl_access"), acl);
    EXPECT_EQ(attribute(to, "user.origin"), "http://example.org/a");
    EXPECT_FALSE(readableByNobody(to)) << "the list that shut a user out still does";
    EXPECT_EQ(slurp(to), "secret");
}

// On a volume that holds no extended attributes (FAT), the user's own and a security label may
// stay behind, as mv leaves them; an access control list or a capability never: without it the
// file would be open to more, or able to do less, than it was.
TEST(MoveAcross, WhichAttributesMayStayBehind) {
    for (const char* name : {"user.xdg.origin.url", "user.a", "security.selinux"})
        EXPECT_TRUE(search::mayStayBehind(name)) << name;
    for (const char* name : {"system.posix_acl_access", "system.posix_acl_default", "security.capability",
                             "trusted.overlay", "security.ima", "users.x"})
        EXPECT_FALSE(search::mayStayBehind(name)) << name;
}

// Something else swapped in for the file between the look at it and its opening for the copy
// (here a FIFO, whose opening would wait for a writer): not moved, and nothing left behind.
TEST(MoveAcross, AFileSwappedForAFifoIsNotMoved) {
    TwoVolumes v;
    NEED_TWO_VOLUMES(v);
    const std::string from = v.here + "/doc.pdf", to = v.there + "/doc.pdf";
    put(from, "document");
    auto swap = [&](const char* step) {
        if (std::string(step) == "open") {
            unlink(from.c_str());
            mkfifo(from.c_str(), 0600);
        }
        return false;
    };
    EXPECT_EQ(search::moveFile(from, to, swap), search::MoveResult::NotRegularFile);
    EXPECT_EQ(entriesIn(v.there), 0u);
    struct stat st;
    ASSERT_EQ(lstat(from.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(MoveAcross, HolesStayHoles) {
    TwoVolumes v;
    NEED_TWO_VOLUMES(v);
    const std::string from = v.here + "/disk.img", to = v.there + "/disk.img";
    const off_t size = off_t{1} << 30;
    int fd = open(from.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_EQ(ftruncate(fd, size), 0);
    ASSERT_EQ(pwrite(fd, "start", 5, 0), 5);
    ASSERT_EQ(pwrite(fd, "middle", 6, size / 2), 6);
    close(fd);
    ASSERT_EQ(search::moveFile(from, to), search::MoveResult::Moved);
    struct stat st;
    ASSERT_EQ(stat(to.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, size);
    EXPECT_LT(st.st_blocks * 512, 1 << 20) << "a 1 GiB file of 11 bytes takes no more room than it did";
    fd = open(to.c_str(), O_RDONLY);
    char buf[8] = {};
    EXPECT_EQ(pread(fd, buf, 6, size / 2), 6);
    EXPECT_EQ(std::string(buf, 6), "middle");
    EXPECT_EQ(pread(fd, buf, 5, 0), 5);
    EXPECT_EQ(std::string(buf, 5), "start");
    EXPECT_EQ(pread(fd, buf, 4, size - 4), 4);
    EXPECT_EQ(std::string(buf, 4), std::string(4, '\0'));
    close(fd);
}

// FAT sticks and FUSE mounts have neither hard links nor the no-replace rename, nor unnamed
// temporaries: the move is made there too, still never replacing anything.
TEST(MoveAcross, VolumesWithoutHardLinksOrTheNoReplaceRename) {
    TwoVolumes v;
    NEED_TWO_VOLUMES(v);
    auto bareVolume = [](const char* step) {
        const std::string s = step;
        return s == "no-tmpfile" || s == "no-hardlink" || s == "no-noreplace";
    };
    for (const std::string& folder : {v.there, v.here}) { // across, and within one volume
        const std::string from = v.here + "/a.doc", to = folder + "/b.doc";
        put(from, "document");
        EXPECT_EQ(search::moveFile(from, to, bareVolume), search::MoveResult::Moved) << folder;
        EXPECT_EQ(slurp(to), "document");
        EXPECT_FALSE(fs::exists(from));
        put(from, "another");
        EXPECT_EQ(search::moveFile(from, to, bareVolume), search::MoveResult::DestinationTaken) << folder;
        EXPECT_EQ(slurp(to), "document");
        EXPECT_EQ(slurp(from), "another");
        unlink(to.c_str());
        unlink(from.c_str());
    }
    EXPECT_EQ(entriesIn(v.there), 0u);
    EXPECT_EQ(entriesIn(v.here), 0u);
}

// Within a volume that lacks the no-replace rename (NFS), the move links the new name, then drops
// the old one: a document saved anew under the old name in between is never what is dropped.
TEST(MoveWithin, ADocumentSavedAnewAsTheOldNameGoesStays) {
    QTemporaryDir d;
    const std::string from = d.path().toStdString() + "/draft.doc",
                      to = d.path().toStdString() + "/final.doc";
    put(from, "old version");
    auto saveWhenLinked = [&](const char* step) {
        const std::string s = step;
        if (s == "linked") {
            put(from + ".new", "new version");
            rename((from + ".new").c_str(), from.c_str());
        }
        return s == "no-noreplace";
    };
    EXPECT_EQ(search::moveFile(from, to, saveWhenLinked), search::MoveResult::Moved);
    EXPECT_EQ(slurp(to), "old version");
    EXPECT_EQ(slurp(from), "new version");
    EXPECT_EQ(entriesIn(d.path().toStdString()), 2u) << "nothing left aside";
    unlink(to.c_str());
    auto noNoReplace = [](const char* step) { return std::string(step) == "no-noreplace"; };
    EXPECT_EQ(search::moveFile(from, to, noNoReplace), search::MoveResult::Moved);
    EXPECT_EQ(slurp(to), "new version");
    EXPECT_EQ(entriesIn(d.path().toStdString()), 1u);
}

// Told to end at any step, the program leaves the source whole under its name and nothing at the
// destination: no partial copy, no copy beside a source that still exists.
TEST(MoveAcross, AnEndInTheMiddleLeavesNothingBehind) {
    TwoVolumes v;
    NEED_TWO_VOLUMES(v);
    const std::string from = v.here + "/report.doc", to = v.there + "/report.doc";
    const std::string content(256 << 10, 'r');
    for (const char* step : {"copy", "attributes", "flush", "link", "check", "remove", "aside"}) {
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            put(from, content);
            const pid_t child = fork();
            if (child == 0) {
                auto endHere = [&](const char* s) {
                    const std::string name = s;
                    if (name == step)
                        raise(signal);
                    return name == "no-tmpfile"; // so that the copy has a name until it is in place
                };
                search::moveFile(from, to, endHere);
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << step << " " << signal;
            EXPECT_EQ(entriesIn(v.there), 0u) << step << " " << signal;
            EXPECT_EQ(entriesIn(v.here), 1u) << step << " " << signal;
            EXPECT_EQ(slurp(from), content) << step << " " << signal;
        }
    }
}

} // namespace

// A write the target refuses ends the copy with the target's reason, however often it is tried.
TEST(CopyData, AWriteTheTargetRefusesIsTheFailure) {
    QTemporaryDir dir;
    const std::string from = dir.path().toStdString() + "/data.bin";
    put(from, std::string(70000, 'q'));
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(in, 0);
    if (out < 0)
        GTEST_SKIP() << "no /dev/full here";
    off_t copied = -1;
    EXPECT_EQ(search::copyData(in, out, 70000, {}, copied), ENOSPC);
    EXPECT_EQ(copied, 0);
    close(in);
    close(out);
}
