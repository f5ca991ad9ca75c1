#include "platform/display_check.h"

#include <xcb/xcb.h>

#include <sys/stat.h>

#include <cstdlib>

namespace platform {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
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
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool x11Answers() {
    if (environment("DISPLAY").empty())
        return false;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return answers;
}

} // namespace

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
           "answers (qiaojiang-cli does the same work without one)";
}

} // namespace platform
