// qiaojiang-cli find: the search window's search from the command line.
#include "cli/commands.h"

#include "search/find.h"
#include "search/match/file_types.h"
#include "search/result_details.h"
#include "search/store/program_store.h"
#include "search/store/start_folder.h"
#include "search/walk/folder_walk.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

#include <optional>
#include <unistd.h>

namespace cli {

int findFilesCommand(const Arguments& given) {
    const Command* command = commandNamed("find");
    if (given.operands.empty() || given.operands.size() > 2)
        return usageError("find takes a TEXT and an optional FOLDER", command);
    search::FindRequest request;
    request.text = given.operands[0];
    request.smart = given.has("smart");
    request.all = given.has("all");
    if (given.operands.size() == 2)
        request.folder = given.operands[1];
    request.index = given.has("index");
    if (given.has("type")) {
        const std::optional<search::FileType> type = search::fileTypeNamed(given.values.at("type"));
        if (!type)
            return usageError(
                "unknown --type \"" + given.values.at("type") +
                    "\": 全部, 文档, 图纸, 图片 or 压缩包 (all, documents, drawings, pictures, archives)",
                command);
        request.type = *type;
    }
    // Where a relative --exclude PATH starts from; "/" when the working folder is gone.
    const std::string here = search::workingFolder().value_or("/");
    for (const std::string& e : given.all("exclude"))
        search::addExcluded(e, here, request.excludedNames, request.excludedPaths);
    // Paths are bytes: a line break may be part of a name, so -0 ends each with a NUL instead.
    // They are written as they settle, each batch flushed, so that a script or a pager sees the
    // first ones while the walk goes on.
    const char end = given.has("print0") ? '\0' : '\n';
    const bool longForm = given.has("long");
    request.details = longForm;
    // Output that cannot be written (a reader gone, with SIGPIPE ignored; a full disk) ends the
    // walk: nothing would see the rest, and the run fails as it ends.
    std::atomic<bool> searching{true};
    request.searching = &searching;
    request.onSettled = [end, longForm, &searching](std::span<const search::SearchResult> settled) {
        for (const search::SearchResult& r : settled) {
            if (longForm) {
                const std::string details = search::detailsColumns(r);
                std::fwrite(details.data(), 1, details.size(), stdout);
            }
            std::fwrite(r.path.data(), 1, r.path.size(), stdout);
            std::fputc(end, stdout);
        }
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            searching = false;
    };
    search::FindOutcome outcome = search::find(request, search::ProgramStore::standard());
    if (outcome.folderMissing)
        return usageError("\"" + outcome.folder + "\" is not a folder", command);
    if (request.text.empty())
        return 0; // an empty text searches nothing
    if (outcome.indexMissing) {
        std::cerr << "qiaojiang-cli: the index of " << outcome.folder << " could not be made\n";
        return 1;
    }
    // As find does: each folder that could not be read is named, and the run is not a success.
    for (const search::UnreadableFolder& u : outcome.walk.unreadable)
        sayUnreadable(u.path, u.error);
    std::cerr << outcome.summary << "\n";
    if (outcome.walk.full)
        std::cerr << "qiaojiang-cli: the list stops at " << search::kResultCapacity
                  << " matches, as the search window's does; --all lists every one\n";
    return outcome.walk.unreadable.empty() ? 0 : 1;
}

} // namespace cli
