#include "platform/shell_launcher.h"

#include <gio/gio.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace platform {

namespace {

// A name ends at its first NUL: a path holding one would open something else than it names.
bool hasNul(const std::string& s) {
    return s.find('\0') != std::string::npos;
}

} // namespace

bool ShellLauncher::openWithDefault(const std::string& path) {
    if (hasNul(path))
        return false;
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return false; // a document that no longer exists has nothing to open
    GFile* file = g_file_new_for_path(path.c_str());
    char* uri = g_file_get_uri(file);
    GError* error = nullptr;
    gboolean ok = g_app_info_launch_default_for_uri(uri, nullptr, &error);
    if (error)
        g_error_free(error);
    g_free(uri);
    g_object_unref(file);
    return ok;
}

bool ShellLauncher::startProgram(const std::string& program, const std::string& path) {
    struct stat st;
    if (program.empty() || hasNul(program) || hasNul(path) || stat(program.c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode) || access(program.c_str(), X_OK) != 0)
        return false;
    std::string argv0 = program, argument = path;
    char* argv[] = {argv0.data(), argument.data(), nullptr};
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return false;
    // Reap it when it ends, so it leaves no zombie behind.
    std::thread([pid] {
        int status;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace platform
