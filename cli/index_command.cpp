// qiaojiang-cli index: builds the index of a folder's tree, or brings the kept one up to date.
#include "cli/commands.h"

#include "search/index/kept_index.h"
#include "search/match/file_names.h"
#include "search/store/start_folder.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <iomanip>
#include <iostream>

namespace cli {

int indexCommand(const Arguments& given) {
    const Command* command = commandNamed("index");
    if (given.operands.size() != 1)
        return usageError("index takes one FOLDER", command);
    if (!search::isFolder(given.operands[0]))
        return usageError("\"" + given.operands[0] + "\" is not a folder", command);
    const std::optional<std::string> absolute = search::absoluteFolder(given.operands[0]);
    if (!absolute) {
        std::cerr << "qiaojiang-cli: the working folder is gone: name the folder from the root\n";
        return 1;
    }
    const std::string folder = *absolute;
    const std::optional<std::string> store = search::indexStore();
    if (!store) {
        std::cerr << "qiaojiang-cli: there is no home folder to keep the index in\n";
        return 1;
    }
    const bool terminal = isatty(STDERR_FILENO) == 1;
    const auto began = std::chrono::steady_clock::now();
    std::atomic<bool> going{true};
    search::FreshIndex fresh = search::freshIndex(folder, going, store, [terminal](std::uint64_t names) {
        if (terminal)
            std::cerr << "\rqiaojiang-cli: " << names << " names read" << std::flush;
    });
    if (terminal)
        std::cerr << "\r\033[K";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (!fresh.index) {
        std::cerr << "qiaojiang-cli: the index of " << folder << " could not be made\n";
        return 1;
    }
    const search::IndexView& view = fresh.index->view();
    for (std::uint32_t i : fresh.index->unreadable()) {
        std::string path = view.folderPath(i);
        path.pop_back();
        sayUnreadable(path, static_cast<int>(view.folder(i).error));
    }
    std::cout << view.fileCount() << " files in " << view.folderCount() << " folders, ";
    if (fresh.built)
        std::cout << "built";
    else
        std::cout << "checked, " << fresh.check.reread << " folders read again";
    std::cout << ", " << std::fixed << std::setprecision(2) << seconds << " s\n";
    if (!fresh.saved && (fresh.built || fresh.changed)) {
        std::cerr << "qiaojiang-cli: the index could not be kept in " << *store << "\n";
        return 1;
    }
    return fresh.index->unreadable().empty() ? 0 : 1;
}

} // namespace cli
