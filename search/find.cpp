#include "search/find.h"

#include "search/index/kept_index.h"
#include "search/match/file_names.h"
#include "search/match/name_match.h"
#include "search/result_details.h"
#include "search/search_texts.h"
#include "search/store/start_folder.h"

#include <atomic>
#include <limits>

namespace search {

namespace {

// Paths under `indexed` (from the root, ending with '/') moved under `named`, the same folder.
void fromFolderAsNamed(WalkOutcome& walk, const std::string& indexed, const std::string& named) {
    for (SearchResult& r : walk.results) {
        r.path.replace(0, indexed.size(), named);
        r.nameOffset = r.nameOffset - indexed.size() + named.size();
    }
    for (UnreadableFolder& u : walk.unreadable) {
        if (u.path.size() >= indexed.size())
            u.path.replace(0, indexed.size(), named);
        else
            u.path = withoutSeparator(named);
    }
}

} // namespace

FindOutcome find(const FindRequest& request, const ProgramStore& store) {
    FindOutcome outcome;
    const std::string folder = request.folder.value_or(startFolder(store));
    if (!isFolder(folder)) {
        outcome.folderMissing = true;
        outcome.folder = folder;
        return outcome;
    }
    outcome.folder = withOneSeparator(folder);
    if (request.text.empty())
        return outcome; // an empty text searches nothing
    std::atomic<bool> ownFlag{true};
    std::atomic<bool>& searching = request.searching ? *request.searching : ownFlag;
    WalkOptions options;
    options.smart = request.smart;
    if (request.all)
        options.capacity = std::numeric_limits<std::size_t>::max();
    options.onSettled = request.onSettled;
    options.details = request.details;
    options.type = request.type;
    options.excludedNames = request.excludedNames;
    options.excludedPaths = request.excludedPaths;
    if (request.index) {
        // The index knows a folder from the root; the paths are given back as the walk gives
        // them, from the folder as it was named.
        const std::optional<std::string> indexed = absoluteFolder(outcome.folder);
        FreshIndex fresh;
        if (indexed)
            fresh = askFreshIndex(*indexed,
                                  {request.text, request.smart, options.capacity, 0, request.excludedNames,
                                   request.excludedPaths, request.type},
                                  searching);
        outcome.indexBuilt = fresh.built;
        outcome.indexMissing = !fresh.index;
        if (fresh.index && fresh.answer) {
            outcome.walk = std::move(*fresh.answer);
            if (*indexed != outcome.folder)
                fromFolderAsNamed(outcome.walk, *indexed, outcome.folder);
            // The index keeps names alone: the sizes and times are read now.
            if (request.details)
                readMissingDetails(outcome.walk.results, [] { return true; });
        }
        if (request.onSettled)
            request.onSettled(outcome.walk.results);
    } else {
        outcome.walk = walkFolders(outcome.folder, request.text, searching, options);
    }
    outcome.summary = summaryText(outcome.walk.results.size(), searchPattern(request.text));
    return outcome;
}

void addExcluded(std::string_view given, const std::string& workingFolder, std::vector<std::string>& names,
                 std::vector<std::string>& paths) {
    std::string text(given);
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    if (text.empty() || text == "/")
        return;
    if (text.find('/') == std::string::npos) {
        names.push_back(std::move(text));
        return;
    }
    if (text.front() != '/')
        text = withOneSeparator(workingFolder) + text;
    paths.push_back(std::move(text));
}

} // namespace search
