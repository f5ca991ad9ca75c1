#include "base/temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <random>
#include <string_view>

namespace base {

namespace {

constexpr std::string_view kPrefix = ".qiaojiang-";
constexpr std::string_view kSuffix = ".tmp";

// The process that made a temporary, from its name; 0 when the name is not one of ours.
pid_t makerOf(std::string_view name) {
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix))
        return 0;
    name.remove_prefix(kPrefix.size());
    pid_t pid = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end == name.data() || *end != '-' || pid <= 0)
        return 0;
    return pid;
}

} // namespace

std::string temporaryName() {
    static thread_local std::mt19937 random{std::random_device{}()};
    char tail[16];
    std::snprintf(tail, sizeof tail, "%08x", static_cast<unsigned>(random()));
    return std::string(kPrefix) + std::to_string(getpid()) + "-" + tail + std::string(kSuffix);
}

std::string temporaryPathIn(const std::string& folder) {
    return (folder == "/" ? "" : folder) + "/" + temporaryName();
}

void removeStaleTemporaries(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return;
    }
    while (dirent* e = readdir(dir)) {
        pid_t maker = makerOf(e->d_name);
        if (maker == 0 || maker == getpid())
            continue;
        // Only a run that has ended: a living one may still be writing its temporary.
        if (kill(maker, 0) == 0 || errno != ESRCH)
            continue;
        struct stat st;
        if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == geteuid())
            unlinkat(fd, e->d_name, 0);
    }
    closedir(dir);
}

} // namespace base
