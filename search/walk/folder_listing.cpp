#include "search/walk/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace search {

namespace {

// The layout of a record that getdents64 fills in: inode (8 bytes), offset (8), record length
// (2), type (1), then the name with its terminating zero.
constexpr std::size_t kRecordLength = 16;
constexpr std::size_t kRecordType = 18;
constexpr std::size_t kRecordName = 19;

enum class Kind { File, Folder, Other };

// What an entry is, by d_type where the file system gives it. A link counts as what it points
// to when that is a file; a link to a folder is not entered, so it counts as neither. `link` is
// set when the entry is a link.
Kind kindOf(int dirFd, const char* name, unsigned char type, bool& link) {
    if (type == DT_DIR)
        return Kind::Folder;
    if (type == DT_REG)
        return Kind::File;
    if (type != DT_LNK && type != DT_UNKNOWN)
        return Kind::Other;
    if (type == DT_LNK)
        link = true;
    struct stat st;
    if (fstatat(dirFd, name, &st, type == DT_UNKNOWN ? AT_SYMLINK_NOFOLLOW : 0) != 0)
        return Kind::Other; // vanished or unreachable: skipped
    if (S_ISLNK(st.st_mode)) {
        link = true;
        if (fstatat(dirFd, name, &st, 0) != 0)
            return Kind::Other;
        return S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
    }
    if (S_ISDIR(st.st_mode))
        return type == DT_LNK ? Kind::Other : Kind::Folder;
    return S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
}

// How many entries are looked at one by one between two looks for a stop.
constexpr std::size_t kEntriesBetweenLooks = 8;

} // namespace

int listFolder(int fd, FolderEntries& out, std::vector<char>& buffer,
               const std::function<bool()>& keepGoing) {
    out.files.clear();
    out.folders.clear();
    out.links = false;
    std::size_t asked = 0;
    while (true) {
        if (keepGoing && !keepGoing())
            return -1;
        long n = syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        for (long off = 0; off < n;) {
            const char* record = buffer.data() + off;
            unsigned short length;
            std::memcpy(&length, record + kRecordLength, sizeof length);
            std::uint64_t inode;
            std::memcpy(&inode, record, sizeof inode);
            off += length;
            const auto type = static_cast<unsigned char>(record[kRecordType]);
            const char* name = record + kRecordName;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            // Where the file system does not give the kinds, each entry is asked apart (on a
            // network share, slowly): a stop is looked for meanwhile.
            if ((type == DT_UNKNOWN || type == DT_LNK) && ++asked % kEntriesBetweenLooks == 0 && keepGoing &&
                !keepGoing())
                return -1;
            const Kind kind = kindOf(fd, name, type, out.links);
            if (kind == Kind::Folder) {
                if (name[0] != '.')
                    out.folders.emplace_back(name, static_cast<ino_t>(inode));
            } else if (kind == Kind::File) {
                out.files.emplace_back(name);
            }
        }
    }
    // Listing order is whatever the file system keeps; name order makes results reproducible.
    std::sort(out.files.begin(), out.files.end());
    std::sort(out.folders.begin(), out.folders.end());
    return 0;
}

bool isKernelFileSystem(int fd) {
    struct statfs fs;
    if (fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
    case 0x62656570: // configfs
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case EFIVARFS_MAGIC:
    case BINFMTFS_MAGIC:
    case NSFS_MAGIC:
    case 0x19800202: // mqueue
    case 0x65735543: // fusectl
    case 0x67596969: // rpc_pipefs
        return true;
    default:
        return false;
    }
}

} // namespace search
