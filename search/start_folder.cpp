#include "search/start_folder.h"

#include "search/file_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace search {

std::string homeFolder() {
    return userHome().value_or("/");
}

std::string withoutSeparator(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder.empty() ? "/" : folder;
}

std::string withOneSeparator(const std::string& folder) {
    std::string f = withoutSeparator(folder);
    return f == "/" ? f : f + "/";
}

std::string startFolder(const ProgramStore& store) {
    if (std::optional<std::string> saved = store.defaultFolder()) {
        if (!saved->empty() && saved->front() == '/' && isFolder(*saved))
            return withoutSeparator(*saved);
    }
    return homeFolder();
}

} // namespace search
