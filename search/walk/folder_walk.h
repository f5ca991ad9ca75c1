#pragma once

#include "search/match/file_types.h"

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace search {

inline constexpr std::size_t kResultCapacity = 3001;

// One match: the full path as the file system's bytes, where its name starts, and the name's
// legible form for the list; its size and time of last change as the walk found them (for a link,
// those of the file it leads to), when the walk was asked for them and could read them.
struct SearchResult {
    std::string path;
    std::size_t nameOffset = 0;
    std::string displayName;
    std::int64_t size = -1;    // bytes; -1 when not known
    std::int64_t modified = 0; // seconds since 1970 (UTC); with size -1 not known either
    std::string_view name() const { return std::string_view(path).substr(nameOffset); }
    bool hasDetails() const { return size >= 0; }
};

// A folder the walk could not read: its raw path (without a closing '/') and the system's errno.
struct UnreadableFolder {
    std::string path;
    int error = 0;
};

struct WalkOutcome {
    std::vector<SearchResult> results;
    // In walk order; a folder that vanished or became a link during the walk is not among them,
    // unless it is the start folder, which is always said (first) when it cannot be read.
    std::vector<UnreadableFolder> unreadable;
    int startError = 0;   // why the start folder could not be read (it vanished, say), or 0
    bool full = false;    // a match beyond the store's capacity ended the walk
    bool stopped = false; // the stop flag ended it
};

// One folder as the walk took it, told to a caller that keeps the whole tree (the index).
struct ListedFolder {
    const std::string& path; // raw bytes, ending with '/'
    unsigned depth = 0;      // 0 for the start folder
    // Opened and looked at; false for one that vanished or is no folder any more.
    bool opened = false;
    // Opened but not entered: a kernel file system mounted inside the tree, or a folder that is
    // one of its own ancestors (mounted inside itself).
    bool skipped = false;
    bool links = false; // some entry is a link (see FolderEntries)
    int error = 0;      // why it could not be read
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t changedNs = 0;      // ctime, nanoseconds since the epoch
    std::int64_t modifiedNs = 0;     // mtime
    std::vector<std::string>& files; // every file, in name order (none when packed); may be taken
    const std::string& packed;       // the files as WalkOptions::packFiles packed them
    const std::vector<std::string_view>& folders; // the subfolders the walk goes on to, in order
};

struct WalkOptions {
    std::size_t capacity = kResultCapacity;
    // Threads that list folders, the calling one included; 0 lets the walk choose.
    unsigned threads = 0;
    // Smart matching: several keywords, Han characters also by their pinyin.
    bool smart = false;
    // How many folders may keep a descriptor open for the folders inside them; 0 takes most of
    // what the process may still open (its limit less the descriptors already open). Beyond it, folders are
    // opened again from the nearest one that keeps its descriptor: slower, but nothing is left out.
    long descriptorBudget = 0;
    // Size and time of each match, read for the matches alone (one statx in the folder already
    // open); off for a caller that shows only paths.
    bool details = true;
    // Only names of this kind match.
    FileType type = FileType::All;
    // Folders never entered: by name anywhere below the start folder (without regard to ASCII
    // case: a Windows disk may spell $RECYCLE.BIN either way), and by path (the folder itself,
    // wherever a link or a second mount shows it). The start folder itself is always searched.
    std::vector<std::string> excludedNames;
    std::vector<std::string> excludedPaths;
    // Told the raw path of each folder as the walk enters it (from the walking thread).
    std::function<void(const std::string& folder)> onFolder;
    // Told of results as they settle, in result order, on the walking thread: those of each
    // folder before the walk goes on to the next, the last before the walk returns. Results
    // settle once every folder before them in the walk's order has been gathered; the outcome
    // still holds them all.
    std::function<void(std::span<const SearchResult> settled)> onSettled;
    // Told the name of each folder as a thread is about to list it, on that thread (for tests).
    std::function<void(const std::string& name)> onListing;
    // When set, no names are matched: each folder is told here instead, in the walk's order (on
    // the walking thread), with all its files.
    std::function<void(ListedFolder&)> onListed;
    // With onListed: each folder's files (in name order) are handed here on the thread that listed
    // them, to be packed as the caller keeps them; onListed then has them packed.
    std::function<void(std::vector<std::string>& files, std::string& packed)> packFiles;
};

// Lets the process open as many descriptors as the system allows it (the soft limit up to the
// hard one), so that deep trees are walked with a descriptor kept for each level. A program
// calls this once at its start.
void raiseDescriptorLimit();

// Walks the tree below startFolder (raw bytes, ending with '/') and collects the files whose
// names match the typed text: a folder's own matches in name order first, then each subfolder's
// tree, depth-first in name order. Folders whose names begin with '.' are not entered, nor are
// links to folders, nor the kernel's own file systems mounted inside the tree (proc, sysfs and
// the like); a link to a file is a file (see listFolder). Each folder is opened by its name
// inside its parent, so a link swapped in for a folder during the walk is never followed and
// depth has no limit. An entry that vanishes or cannot be inspected is skipped; a folder that
// cannot be read contributes nothing and is named in the outcome. With every descriptor of the
// process in use, folders give back those they keep and the open is tried again: none is left
// out for want of a descriptor. The walk ends early when `searching` turns false (looked at for
// each folder, every few names and each block of a long listing) or when a match no longer fits
// the store. A stop does not wait for a helper thread that waits on a folder that does not
// answer: the walk returns what it gathered, and the helper ends on its own.
WalkOutcome walkFolders(const std::string& startFolder, std::string_view text,
                        const std::atomic<bool>& searching, const WalkOptions& options = {});

} // namespace search
