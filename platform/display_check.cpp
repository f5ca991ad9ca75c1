#include "platform/display_check.h"

#include "base/unique_fd.h"

#include <xcb/xcb.h>

#include <dlfcn.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kDeadline = std::chrono::seconds(2);

xcb_connection_t* g_kept = nullptr;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Whether something accepts connections on a Unix socket.
bool accepts(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const base::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return fd && connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool waylandAnswers() {
    if (!environment("WAYLAND_SOCKET").empty())
        return true; // a connection handed over by whoever started us
    std::string name = environment("WAYLAND_DISPLAY");
    if (name.empty())
        name = "wayland-0";
    std::string path = name;
    if (name.front() != '/') {
        const std::string runtime = environment("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return false;
        path = runtime + '/' + name;
    }
    return accepts(path);
}

// Whether the X display names a socket file of this machine that is there (":0" is
// /tmp/.X11-unix/X0): a server that may only be busy, worth asking again.
bool localSocketThere(const std::string& display) {
    if (display.empty() || display.front() != ':')
        return false;
    const std::string number =
        display.substr(1, display.find('.') == std::string::npos ? std::string::npos : display.find('.') - 1);
    struct stat st;
    return ::stat(("/tmp/.X11-unix/X" + number).c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// The answer of an X connection attempt, shared with the thread that makes it: a server that
// accepts and never answers holds that thread, not the start.
struct XAttempt {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false; // the start went on without it: a late connection is closed
    xcb_connection_t* connection = nullptr;
};

// An answering connection to the X server, or nothing within the deadline.
xcb_connection_t* connectX(const std::string& display) {
    auto attempt = std::make_shared<XAttempt>();
    std::thread([attempt, retry = localSocketThere(display)] {
        const auto until = Clock::now() + kDeadline;
        xcb_connection_t* c = nullptr;
        while (true) {
            c = xcb_connect(nullptr, nullptr);
            if (xcb_connection_has_error(c) == 0)
                break;
            xcb_disconnect(c);
            c = nullptr;
            if (!retry || Clock::now() + std::chrono::milliseconds(50) >= until)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::lock_guard lock(attempt->mutex);
        if (attempt->abandoned && c) {
            xcb_disconnect(c);
            c = nullptr;
        }
        attempt->finished = true;
        attempt->connection = c;
        attempt->done.notify_all();
    }).detach();
    // Meanwhile the libraries of Qt's X11 platform are loaded, which the application object would
    // load next, once the answer is in: the wait costs the start nothing where X11 answers. They
    // stay loaded for Qt's plugin; where X11 does not answer, they go again.
    void* platformLibraries = dlopen("libQt6XcbQpa.so.6", RTLD_LAZY | RTLD_LOCAL);
    std::unique_lock lock(attempt->mutex);
    if (!attempt->done.wait_for(lock, kDeadline + std::chrono::milliseconds(200),
                                [&] { return attempt->finished; })) {
        attempt->abandoned = true;
        if (platformLibraries)
            dlclose(platformLibraries);
        return nullptr; // the thread is left waiting on a server that does not answer
    }
    if (!attempt->connection && platformLibraries)
        dlclose(platformLibraries);
    return attempt->connection;
}

bool x11Answers() {
    const std::string display = environment("DISPLAY");
    if (display.empty())
        return false;
    xcb_connection_t* c = connectX(display);
    if (!c)
        return false;
    keptDisplayLetGo();
    g_kept = c;
    return true;
}

} // namespace

void keptDisplayLetGo() {
    if (g_kept)
        xcb_disconnect(g_kept);
    g_kept = nullptr;
}

std::string displayProblem(const char* chosen) {
    const std::string platform = chosen ? chosen : environment("QT_QPA_PLATFORM");
    const bool x11 = platform.empty() || platform.rfind("xcb", 0) == 0;
    const bool wayland = platform.empty() || platform.rfind("wayland", 0) == 0;
    if (!x11 && !wayland)
        return "";
    // In a Wayland session Qt tries Wayland first: asked first here too, so that a compositor
    // that starts its X server on demand is not made to start it for nothing.
    if (wayland && environment("XDG_SESSION_TYPE") == "wayland" && waylandAnswers())
        return "";
    if (x11 && x11Answers())
        return "";
    if (wayland && waylandAnswers()) {
        if (platform.empty())
            ::setenv("QT_QPA_PLATFORM", "wayland", 1); // not X11 first, which would abort
        return "";
    }
    return "no display to show the windows on: neither DISPLAY nor WAYLAND_DISPLAY names one that "
           "answers within two seconds (qiaojiang-cli does the same work without one)";
}

} // namespace platform
