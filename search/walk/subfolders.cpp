#include "search/walk/subfolders.h"

#include "base/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace search {

std::vector<std::string> listSubfolders(const std::string& folder, const std::atomic<bool>* cancelled) {
    std::vector<std::string> names;
    int fd = base::openFolderPath(folder, O_RDONLY);
    if (fd < 0)
        return names;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return names;
    }
    std::size_t seen = 0;
    while (dirent* e = readdir(dir)) {
        if (cancelled && ++seen % 1024 == 0 && cancelled->load(std::memory_order_relaxed)) {
            names.clear();
            break;
        }
        if (e->d_name[0] == '.')
            continue;
        struct stat st;
        bool isFolder = e->d_type == DT_DIR ||
                        (e->d_type == DT_UNKNOWN && fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISDIR(st.st_mode));
        if (isFolder)
            names.emplace_back(e->d_name);
    }
    closedir(dir);
    if (cancelled && cancelled->load())
        return {};
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace search
