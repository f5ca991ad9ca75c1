#pragma once

// One whole search, as qiaojiang-cli find runs it.

#include "search/store/program_store.h"
#include "search/walk/folder_walk.h"

#include <atomic>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace search {

// One search as qiaojiang-cli find runs it: from `folder`, or the saved default folder, or home.
struct FindRequest {
    std::string text;
    std::optional<std::string> folder;
    bool smart = false;
    bool all = false; // every match, not only as many as the window's store holds
    // Told of the results as they settle, in order (see WalkOptions::onSettled).
    std::function<void(std::span<const SearchResult>)> onSettled;
    // Set to false (by onSettled, say, once its output cannot be written) to end the search early.
    std::atomic<bool>* searching = nullptr;
    // Answered from the folder's kept index, checked first (built when there is none), not by a
    // walk; the results are the same.
    bool index = false;
    bool details = false; // each result's size and time as well
    FileType type = FileType::All;
    // Folders never entered, as WalkOptions takes them.
    std::vector<std::string> excludedNames;
    std::vector<std::string> excludedPaths;
};

// Sorts what the user gave as folders to leave out: a text with a '/' in it is a path (made
// absolute against `workingFolder`, a closing '/' dropped), any other a name. An empty text is none.
void addExcluded(std::string_view given, const std::string& workingFolder, std::vector<std::string>& names,
                 std::vector<std::string>& paths);

struct FindOutcome {
    bool folderMissing = false; // the folder is not a folder: nothing was searched
    std::string folder;         // the folder searched, with one trailing '/'
    WalkOutcome walk;
    std::string summary;       // the summary line, as the window writes it
    bool indexBuilt = false;   // with `index`: there was none to trust, so it was built
    bool indexMissing = false; // with `index`: none could be made, so nothing was searched
};

FindOutcome find(const FindRequest& request, const ProgramStore& store);

} // namespace search
