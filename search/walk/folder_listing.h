#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace search {

// One folder's entries as the walk takes them: its files (a link to a file counts as one, any
// other kind of entry as none) and its subfolders (not those whose names begin with '.', nor
// links to folders), each in name order, as raw bytes; a subfolder with the inode its listing gave.
struct FolderEntries {
    std::vector<std::string> files;
    std::vector<std::pair<std::string, ino_t>> folders;
    // Some entry is a link: what it counts as depends on its target, which may change without
    // the folder changing.
    bool links = false;
};

// A buffer of this size takes a few thousand entries at each call into the kernel.
inline constexpr std::size_t kListingBuffer = 256 * 1024;

// Lists an open folder into `out` (emptied first), with `buffer` for the kernel's records. 0 when
// listed; -1 when `keepGoing`, asked between blocks of entries and now and then while entries are
// looked at one by one, said stop; else the errno of a listing the file system refused.
int listFolder(int fd, FolderEntries& out, std::vector<char>& buffer, const std::function<bool()>& keepGoing);

// Whether an open folder lies on one of the kernel's own file systems: views of processes, devices
// and settings, never documents.
bool isKernelFileSystem(int fd);

} // namespace search
