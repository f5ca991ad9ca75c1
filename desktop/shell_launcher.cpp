#include "desktop/shell_launcher.h"

#include "search/match/file_names.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <thread>

#include "desktop/gio_redirect.h"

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
    if (!gio::calls())
        return false;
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

namespace {

struct ShowRequest {
    ShellLauncher* launcher;
    std::string folder;
    std::function<void()> failed;
};

void shown(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<ShowRequest> request(static_cast<ShowRequest*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply) {
        g_variant_unref(reply);
        return;
    }
    g_error_free(error);
    // No file manager answered: the folder itself, with the default handler.
    if (!request->launcher->openWithDefault(request->folder) && request->failed)
        request->failed();
}

} // namespace

void ShellLauncher::showInFolder(const std::string& path, std::function<void()> failed) {
    const std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (hasNul(path) || !gio::calls()) {
        if (failed)
            failed();
        return;
    }
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_error_free(error);
        if (!openWithDefault(folder) && failed)
            failed();
        return;
    }
    const std::string uri = search::fileUri(path);
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&uris, "s", uri.c_str());
    g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""),
                           nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, shown,
                           new ShowRequest{this, std::move(folder), std::move(failed)});
    g_object_unref(bus);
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
