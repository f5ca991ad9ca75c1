#pragma once

// Reading a folder's tree into an index, and bringing an index up to date with the tree.

#include "search/index/folder_index.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace search {

// A folder that changed this shortly before it was read is read again at the next check: a later
// change within the same tick of the file system's clock (two seconds on FAT) leaves its times as
// they were. Tests shorten it.
inline std::atomic<std::int64_t> racyWindowNs{3'000'000'000LL};

// The wall clock in nanoseconds, as the index stamps when it read and checked its folders.
std::int64_t realtimeNs();

// The index of the tree below `folder` (raw bytes, ending with '/'), read by the walk itself: the
// same folders in the same order, the same ones skipped. `progress` is told the names taken so far
// now and then; `part`, when given, the index of the folders read so far (the first in the walk's
// order, each whole), each time their names have doubled since the last. Nothing when `going`
// turned false.
std::optional<std::vector<unsigned char>>
buildIndex(const std::string& folder, const std::atomic<bool>& going,
           const std::function<void(std::uint64_t names)>& progress = {},
           const std::function<void(std::vector<unsigned char> part)>& part = {});

struct IndexCheck {
    std::uint32_t folders = 0; // folders looked at
    std::uint32_t reread = 0;  // folders read again, new ones among them
    // Their numbers in the changed index.
    std::vector<std::uint32_t> rereadFolders;
    // For each folder of the changed index, the folder of the old one whose files it took as they
    // were; kNoParent for one read again.
    std::vector<std::uint32_t> takenFrom;
    bool stopped = false;
    // What the index's own checks left to go on beside this one found, when not None: the index
    // is not to be trusted, and nothing was read again.
    IndexFault fault = IndexFault::None;
    // The index as the tree is now, when it is no longer what it was.
    std::optional<std::vector<unsigned char>> changed;
};

// Looks at every folder of an index: one whose identity (device and inode) or change times moved,
// that holds links, or that had changed just before it was read, is read again, and the folders new
// inside it are read whole; the others are taken from the index as they are. A folder's times move
// whenever an entry is added to it, removed or renamed.
//
// `trusted`, when given, names folders known not to have changed since (inotify watches them and
// said nothing): those are taken as they are without a look, unless they hold links or changed
// just before they were read.
//
// `later`, when given, holds the checks of the index's names and checksum still going on (see
// FolderIndex::map): the folders are looked at meanwhile, and the checks waited for before any
// folder is read again.
IndexCheck checkIndex(const FolderIndex& index, const std::atomic<bool>& going,
                      const std::function<bool(const FolderRecord&)>& trusted = {},
                      LaterChecks* later = nullptr);

} // namespace search
