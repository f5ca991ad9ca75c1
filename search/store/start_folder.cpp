#include "search/store/start_folder.h"

#include "search/match/file_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace search {

std::string homeFolder() {
    return base::userHome().value_or("/");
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

std::optional<std::string> workingFolder() {
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

std::optional<std::string> absoluteFolder(const std::string& folder) {
    if (!folder.empty() && folder.front() == '/')
        return withOneSeparator(folder);
    const std::optional<std::string> here = workingFolder();
    if (!here || here->empty() || here->front() != '/')
        return std::nullopt;
    return withOneSeparator(withOneSeparator(*here) + folder);
}

std::optional<std::string> savedStartFolder(const ProgramStore& store) {
    std::optional<std::string> saved = store.defaultFolder();
    if (!saved || saved->empty() || saved->front() != '/')
        return std::nullopt;
    return withoutSeparator(*saved);
}

std::string startFolder(const ProgramStore& store) {
    std::optional<std::string> saved = savedStartFolder(store);
    return saved && isFolder(*saved) ? *saved : homeFolder();
}

} // namespace search
