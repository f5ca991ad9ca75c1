#include "search/folder_walk.h"

#include "search/file_names.h"
#include "search/name_match.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

namespace search {

namespace {

// Folders deeper than this are opened by their full path instead of holding a descriptor for
// each level, so a very deep tree cannot run out of descriptors.
constexpr std::size_t kHeldDescriptors = 128;
constexpr std::size_t kListingBuffer = 256 * 1024;

// The layout of a record that getdents64 fills in: inode (8 bytes), offset (8), record length
// (2), type (1), then the name with its terminating zero.
constexpr std::size_t kRecordLength = 16;
constexpr std::size_t kRecordType = 18;
constexpr std::size_t kRecordName = 19;

enum class Kind { File, Folder, Other };

// What an entry is, by d_type where the file system gives it. A link counts as what it points
// to when that is a file; a link to a folder is not entered, so it counts as neither.
Kind kindOf(int dirFd, const char* name, unsigned char type) {
    if (type == DT_DIR)
        return Kind::Folder;
    if (type == DT_REG)
        return Kind::File;
    if (type != DT_LNK && type != DT_UNKNOWN)
        return Kind::Other;
    struct stat st;
    if (fstatat(dirFd, name, &st, type == DT_UNKNOWN ? AT_SYMLINK_NOFOLLOW : 0) != 0)
        return Kind::Other; // vanished or unreachable: skipped
    if (S_ISLNK(st.st_mode)) {
        if (fstatat(dirFd, name, &st, 0) != 0)
            return Kind::Other;
        return S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
    }
    if (S_ISDIR(st.st_mode))
        return type == DT_LNK ? Kind::Other : Kind::Folder;
    return S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
}

class Walker {
public:
    Walker(std::string_view text, const std::atomic<bool>& searching, const WalkOptions& options)
        : m_matcher(text), m_searching(searching), m_options(options), m_buffer(kListingBuffer) {}

    WalkOutcome run(const std::string& start) {
        walk(AT_FDCWD, start, start, 0);
        m_outcome.stopped = !m_outcome.full && !m_searching.load(std::memory_order_relaxed);
        return std::move(m_outcome);
    }

private:
    bool going() const { return !m_done && m_searching.load(std::memory_order_relaxed); }

    // Lists one folder. Returns false when the listing was cut short by a stop.
    bool list(int fd, std::vector<std::string>& files, std::vector<std::string>& folders) {
        while (true) {
            if (!going())
                return false;
            long n = syscall(SYS_getdents64, fd, m_buffer.data(), m_buffer.size());
            if (n <= 0)
                return true;
            for (long off = 0; off < n;) {
                const char* record = m_buffer.data() + off;
                unsigned short length;
                std::memcpy(&length, record + kRecordLength, sizeof length);
                off += length;
                const auto type = static_cast<unsigned char>(record[kRecordType]);
                const char* name = record + kRecordName;
                if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                    continue;
                Kind kind = kindOf(fd, name, type);
                if (kind == Kind::Folder) {
                    if (name[0] != '.')
                        folders.emplace_back(name);
                } else if (kind == Kind::File) {
                    files.emplace_back(name);
                }
            }
        }
    }

    void walk(int parentFd, const std::string& nameInParent, const std::string& folder, std::size_t depth) {
        if (m_options.onFolder)
            m_options.onFolder(folder);
        if (!going())
            return;
        int fd = openat(parentFd, nameInParent.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && parentFd != AT_FDCWD)
            fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return; // a folder that cannot be read contributes nothing
        struct stat st;
        std::pair<dev_t, ino_t> id{0, 0};
        if (fstat(fd, &st) == 0) {
            id = {st.st_dev, st.st_ino};
            // A folder mounted inside itself must not make the walk endless.
            if (!m_ancestors.insert(id).second) {
                close(fd);
                return;
            }
        }
        std::vector<std::string> files;
        std::vector<std::string> folders;
        bool complete = list(fd, files, folders);
        // Listing order is whatever the file system keeps; name order makes results reproducible.
        std::sort(folders.begin(), folders.end());
        std::sort(files.begin(), files.end());
        if (complete)
            listMatches(folder, files);

        int heldFd = fd;
        if (depth >= kHeldDescriptors) {
            close(fd);
            heldFd = AT_FDCWD;
        }
        for (const std::string& sub : folders) {
            if (!going())
                break;
            std::string child = folder + sub + "/";
            walk(heldFd, heldFd == AT_FDCWD ? child : sub, child, depth + 1);
        }
        if (heldFd != AT_FDCWD)
            close(heldFd);
        m_ancestors.erase(id);
    }

    void listMatches(const std::string& folder, const std::vector<std::string>& files) {
        for (const std::string& name : files) {
            // Matching is on the legible name; most names are UTF-8 already and need no copy.
            bool utf8 = isValidUtf8(name);
            std::string decoded = utf8 ? std::string() : displayText(name);
            if (!m_matcher.matches(utf8 ? std::string_view(name) : std::string_view(decoded)))
                continue;
            if (!going())
                return;
            if (m_outcome.results.size() >= m_options.capacity) {
                m_outcome.full = true;
                m_done = true;
                return;
            }
            m_outcome.results.push_back({folder + name, folder.size(), utf8 ? name : std::move(decoded)});
        }
    }

    NameMatcher m_matcher;
    const std::atomic<bool>& m_searching;
    const WalkOptions& m_options;
    std::vector<char> m_buffer;
    std::set<std::pair<dev_t, ino_t>> m_ancestors;
    WalkOutcome m_outcome;
    bool m_done = false;
};

} // namespace

WalkOutcome walkFolders(const std::string& startFolder, std::string_view text,
                        const std::atomic<bool>& searching, const WalkOptions& options) {
    return Walker(text, searching, options).run(startFolder);
}

} // namespace search
