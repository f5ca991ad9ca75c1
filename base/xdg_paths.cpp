#include "base/xdg_paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace base {

namespace {

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool isFolder(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> underHome(const char* variable, const char* fallback) {
    if (const char* set = std::getenv(variable); set && *set == '/')
        return withoutTrailingSlashes(set);
    if (std::optional<std::string> home = userHome())
        return (*home == "/" ? "" : *home) + fallback;
    return std::nullopt;
}

} // namespace

std::optional<std::string> userHome() {
    if (const char* home = std::getenv("HOME"); home && *home == '/' && isFolder(home))
        return withoutTrailingSlashes(home);
    if (const passwd* pw = getpwuid(getuid());
        pw && pw->pw_dir && pw->pw_dir[0] == '/' && isFolder(pw->pw_dir))
        return withoutTrailingSlashes(pw->pw_dir);
    return std::nullopt;
}

std::optional<std::string> configHome() {
    return underHome("XDG_CONFIG_HOME", "/.config");
}

std::optional<std::string> dataHome() {
    return underHome("XDG_DATA_HOME", "/.local/share");
}

std::optional<std::string> stateHome() {
    return underHome("XDG_STATE_HOME", "/.local/state");
}

std::optional<std::string> cacheHome() {
    return underHome("XDG_CACHE_HOME", "/.cache");
}

} // namespace base
