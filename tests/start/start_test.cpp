// Many starts of the built program at the same moment on one X server: exactly one shows the main
// window, every other says that a copy runs, and none fails to find the display or aborts. The
// server is one that starts anew whenever its last client leaves (as xvfb-run's does), and this
// test holds no connection to it but while it looks. And the class of the window a start shows,
// by which a dock ties it to its launcher.
#include "support/x11_titles.h"

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kMainTitle = "巧匠宝典20261218";
constexpr const char* kRunningTitle = "感谢你的支持";

struct Shown {
    int mainWindows = 0;
    int messages = 0;
};

// Calls back with each viewable top-level window on the server now (no window manager runs).
template <typename Each> void eachShownWindow(Each each) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) == 0) {
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
        if (tree) {
            xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
                xcb_get_window_attributes_reply_t* a =
                    xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
                const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
                free(a);
                if (viewable)
                    each(c, children[i]);
            }
            free(tree);
        }
    }
    xcb_disconnect(c);
}

// The windows shown on the server now, by their titles.
Shown shownWindows() {
    Shown shown;
    eachShownWindow([&](xcb_connection_t* c, xcb_window_t w) {
        const std::string title = x11_titles::title(c, w);
        shown.mainWindows += title == kMainTitle;
        shown.messages += title == kRunningTitle;
    });
    return shown;
}

// The value of KEY= in the desktop entry's main group.
std::string desktopEntryValue(const char* path, const std::string& key) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line) && line.rfind("[Desktop Action", 0) != 0)
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return {};
}

// A dock ties a window to its launcher by WM_CLASS: its class, and its instance name unless the
// user gives one (-name), are the desktop entry's StartupWMClass, the app id.
TEST(OneStart, TheWindowsClassIsTheLaunchers) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X server";
    const std::string id = QJ_APP_ID;
    EXPECT_EQ(desktopEntryValue(QJ_DESKTOP_FILE, "StartupWMClass"), id);
    char runtime[] = "/tmp/qiaojiang-class-XXXXXX";
    ASSERT_NE(mkdtemp(runtime), nullptr);
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    const struct {
        std::vector<std::string> options;
        std::string instance;
    } starts[] = {{{}, id}, {{"-name", "werkstatt"}, "werkstatt"}};
    for (const auto& start : starts) {
        std::vector<char*> argv = {const_cast<char*>(QJ_PROGRAM_PATH)};
        for (const std::string& option : start.options)
            argv.push_back(const_cast<char*>(option.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, QJ_PROGRAM_PATH, nullptr, nullptr, argv.data(), environ), 0);
        std::string wmClass;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (wmClass.empty() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            eachShownWindow([&](xcb_connection_t* c, xcb_window_t w) {
                if (x11_titles::title(c, w) == kMainTitle)
                    wmClass = x11_titles::wmClass(c, w);
            });
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        EXPECT_EQ(wmClass, start.instance + '\0' + id + '\0')
            << "with " << start.options.size() << " options";
    }
    unlink((std::string(runtime) + "/qiaojiang.lock").c_str());
    unlink((std::string(runtime) + "/qiaojiang.socket").c_str());
    rmdir(runtime);
}

TEST(ManyStarts, FortyAtOnceShowOneMainWindow) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X server";
    char runtime[] = "/tmp/qiaojiang-starts-XXXXXX";
    ASSERT_NE(mkdtemp(runtime), nullptr);
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    constexpr int kStarts = 40;
    std::vector<pid_t> programs;
    for (int i = 0; i < kStarts; ++i) {
        char* argv[] = {const_cast<char*>(QJ_PROGRAM_PATH), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, QJ_PROGRAM_PATH, nullptr, nullptr, argv, environ), 0);
        programs.push_back(pid);
    }
    // Until every start has shown its window, or ended.
    Shown shown;
    std::vector<int> ended;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < until) {
        for (pid_t& pid : programs) {
            int status = 0;
            if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
                ended.push_back(status);
                pid = -1;
            }
        }
        shown = shownWindows();
        if (shown.mainWindows + shown.messages + static_cast<int>(ended.size()) >= kStarts)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    for (pid_t pid : programs)
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    rmdir((std::string(runtime) + "/qiaojiang.lock").c_str());
    unlink((std::string(runtime) + "/qiaojiang.lock").c_str());
    unlink((std::string(runtime) + "/qiaojiang.socket").c_str());
    rmdir(runtime);
    EXPECT_EQ(shown.mainWindows, 1);
    EXPECT_EQ(shown.messages, kStarts - 1);
    for (int status : ended)
        ADD_FAILURE() << "a start ended by itself: "
                      << (WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                            : "signal " + std::to_string(WTERMSIG(status)));
}

} // namespace
