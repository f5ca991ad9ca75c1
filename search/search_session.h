#pragma once

// The search window's decisions that need no window: which volumes the drive picker offers and
// which of them holds a folder, what a result becomes when its file moved, and the whole search
// as qiaojiang-cli find runs it.

#include "search/folder_walk.h"
#include "search/mount_table.h"
#include "search/program_store.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace search {

// Whether a volume holds no documents: the kernel's own, run-time state, packages' images,
// automount points (the volume mounted there has a line of its own).
bool isSystemVolume(const MountedVolume& volume);

// The roots the drive picker offers: always "/" and the home folder's volume (a chroot or a
// container may not list them), then every volume a user keeps documents on; each once.
std::vector<std::string> pickerVolumes(const std::vector<MountedVolume>& mounted,
                                       const std::string& homeVolume);

// The volume that holds a folder: the one with the longest root that the folder lies in; -1 when
// none does.
int volumeOf(const std::vector<std::string>& roots, const std::string& folder);

// A result whose file was moved from `from` to `to` follows it, so that a click opens it where it
// now is. False, and nothing changed, when the result is not that file.
bool followMove(SearchResult& result, const std::string& from, const std::string& to);

// One search as qiaojiang-cli find runs it: from `folder`, or the saved default folder, or home.
struct FindRequest {
    std::string text;
    std::optional<std::string> folder;
    bool smart = false;
    bool all = false; // every match, not only as many as the window's store holds
    // Told of the results as they settle, in order (see WalkOptions::onSettled).
    std::function<void(std::span<const SearchResult>)> onSettled;
};

struct FindOutcome {
    bool folderMissing = false; // the folder is not a folder: nothing was searched
    std::string folder;         // the folder searched, with one trailing '/'
    WalkOutcome walk;
    std::string summary; // the summary line, as the window writes it
};

FindOutcome find(const FindRequest& request, const ProgramStore& store);

} // namespace search
