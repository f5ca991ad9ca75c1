// Starts a window program under the X server of DISPLAY and times it until a window with the
// given title is mapped, and until that window shows more than one colour (its first frame
// drawn); then, a second later, its resident memory. Prints "MAPPED_MS DRAWN_MS MB".
//   window_mapped TITLE COMMAND [ARG ...]
#include "support/x11_titles.h"

#include <xcb/xcb.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace {

double residentMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: window_mapped TITLE COMMAND [ARG ...]\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    const auto began = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0)
        return 1;
    double ms = -1, drawn = -1;
    xcb_window_t window = 0;
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        // The time the server told of the map, not the time the title's answer came back: a
        // program that starts drawing at once keeps the server busy, and its answer late.
        const auto told = std::chrono::steady_clock::now();
        const bool mapped = (e->response_type & 0x7F) == XCB_MAP_NOTIFY;
        const xcb_window_t w = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(e)->window : 0;
        free(e);
        if (mapped && x11_titles::title(c, w) == argv[1]) {
            ms = std::chrono::duration<double, std::milli>(told - began).count();
            window = w;
            break;
        }
    }
    // Drawn once its pixels are not all of one colour (the background the server fills in).
    for (int look = 0; window && look < 5000 && drawn < 0; ++look) {
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
        xcb_get_image_reply_t* image =
            g ? xcb_get_image_reply(
                    c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, g->width, g->height, ~0u),
                    nullptr)
              : nullptr;
        free(g);
        if (image) {
            const auto* p = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
            const int n = xcb_get_image_data_length(image) / 4;
            for (int i = 1; i < n; ++i)
                if ((p[i] & 0xFFFFFF) != (p[0] & 0xFFFFFF)) {
                    drawn =
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
                            .count();
                    break;
                }
            free(image);
        }
        if (drawn < 0)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double mb = residentMegabytes(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(c);
    std::printf("%.1f %.1f %.1f\n", ms, drawn, mb);
    return 0;
}
