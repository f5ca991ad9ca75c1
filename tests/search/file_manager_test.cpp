// 打开所在文件夹 through the file manager's D-Bus interface, answered by a fake file manager on a
// private session bus of the test's own; and the fallback when no file manager answers.
#include "desktop/shell_launcher.h"
#include "search/match/file_names.h"
#include "search/open/path_text.h"

#include <gio/gio.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// A dbus-daemon of the test's own, as the session bus of this process.
struct PrivateBus {
    pid_t pid = 0;
    std::string address;
    PrivateBus() {
        FILE* out = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
        if (!out)
            return;
        char line[512];
        if (std::fgets(line, sizeof line, out))
            address = std::string(line).substr(0, std::string(line).find('\n'));
        if (std::fgets(line, sizeof line, out))
            pid = static_cast<pid_t>(std::atol(line));
        pclose(out);
        if (!address.empty())
            setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
    ~PrivateBus() {
        if (pid > 0)
            kill(pid, SIGTERM);
    }
};

struct FakeFileManager {
    std::vector<std::string> shown;
    guint owner = 0, object = 0;
    GDBusConnection* bus = nullptr;

    static void call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
        auto* fake = static_cast<FakeFileManager*>(self);
        if (std::string(method) == "ShowItems") {
            GVariantIter* uris;
            const gchar* startup;
            g_variant_get(parameters, "(as&s)", &uris, &startup);
            const gchar* uri;
            while (g_variant_iter_next(uris, "&s", &uri))
                fake->shown.emplace_back(uri);
            g_variant_iter_free(uris);
        }
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }

    void serve(GDBusConnection* connection) {
        bus = connection;
        static const char* xml = "<node><interface name='org.freedesktop.FileManager1'>"
                                 "<method name='ShowItems'><arg type='as' direction='in'/>"
                                 "<arg type='s' direction='in'/></method></interface></node>";
        GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(xml, nullptr);
        static const GDBusInterfaceVTable vtable = {call, nullptr, nullptr, {}};
        object = g_dbus_connection_register_object(connection, "/org/freedesktop/FileManager1",
                                                   info->interfaces[0], &vtable, this, nullptr, nullptr);
        g_dbus_node_info_unref(info);
        owner = g_bus_own_name_on_connection(connection, "org.freedesktop.FileManager1",
                                             G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr, nullptr, nullptr);
    }
    void stop() {
        g_bus_unown_name(owner);
        g_dbus_connection_unregister_object(bus, object);
    }
};

struct RecordingShellLauncher : platform::ShellLauncher {
    std::vector<std::string> opened;
    bool handlerThere = true;
    bool openWithDefault(const std::string& path) override {
        opened.push_back(path);
        return handlerThere;
    }
};

void spinUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i)
        g_main_context_iteration(nullptr, FALSE), g_usleep(2000);
}

TEST(ShowInFolder, AsksTheFileManagerElseOpensTheFolder) {
    PrivateBus privateBus;
    if (privateBus.address.empty())
        GTEST_SKIP() << "dbus-daemon cannot start here";
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    ASSERT_NE(bus, nullptr) << (error ? error->message : "");
    RecordingShellLauncher launcher;

    // No file manager yet: the folder is opened instead; where nothing opens it either, that is
    // said, once.
    int failures = 0;
    launcher.showInFolder("/srv/文档/a b.pdf", [&] { ++failures; });
    spinUntil([&] { return !launcher.opened.empty(); });
    ASSERT_EQ(launcher.opened.size(), 1u);
    EXPECT_EQ(launcher.opened[0], "/srv/文档");
    EXPECT_EQ(failures, 0);
    launcher.handlerThere = false;
    launcher.showInFolder("/srv/b.pdf", [&] { ++failures; });
    spinUntil([&] { return failures > 0; });
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(launcher.opened.back(), "/srv");
    launcher.showInFolder(std::string("/srv/a\0b.pdf", 12), [&] { ++failures; });
    EXPECT_EQ(failures, 2) << "a path holding a NUL is refused at once";
    launcher.handlerThere = true;
    launcher.opened.clear();

    FakeFileManager fake;
    fake.serve(bus);
    spinUntil([] { return false; }); // let the name be taken
    const std::string gbk = "/srv/\xb5\xe7\xc2\xb7.doc";
    launcher.showInFolder(gbk, [&] { ++failures; });
    spinUntil([&] { return !fake.shown.empty(); });
    ASSERT_EQ(fake.shown.size(), 1u);
    EXPECT_EQ(fake.shown[0], "file:///srv/%B5%E7%C2%B7.doc") << "the exact bytes, as a file URI";
    EXPECT_TRUE(launcher.opened.empty()) << "the file manager answered: no folder opened";
    EXPECT_EQ(failures, 2);
    fake.stop();
    g_object_unref(bus);
}

TEST(ShowInFolder, FileUrisKeepEveryByte) {
    EXPECT_EQ(search::fileUri("/a b/文.txt"), "file:///a%20b/%E6%96%87.txt");
    EXPECT_EQ(search::fileUri("/x%y#z?"), "file:///x%25y%23z%3F");
}

// A copied path is text that names the file: decoded as the desktop decodes file names (GLib's
// file-name encoding), or else the file URI, which keeps every byte.
TEST(CopiedPath, IsTextThatTurnsBackIntoTheSameBytes) {
    const std::string gbk = "/srv/\xb5\xe7\xc2\xb7 1.doc"; // 电路 1.doc in GBK
    const struct {
        const char* encoding; // G_FILENAME_ENCODING, or none
        bool broken;          // G_BROKEN_FILENAMES (the locale here is C: ASCII)
        std::string path;
        std::string text;
    } cases[] = {
        {nullptr, false, "/home/u/资料/电路.doc", "/home/u/资料/电路.doc"},
        {nullptr, false, gbk, "file:///srv/%B5%E7%C2%B7%201.doc"}, // no UTF-8 text names it
        {"GBK,UTF-8", false, gbk, "/srv/电路 1.doc"},              // a GBK desktop turns it back
        {"gbk", false, "/srv/\xff\xfe.doc", "file:///srv/%FF%FE.doc"},
        {"no-such-charset", false, gbk, "file:///srv/%B5%E7%C2%B7%201.doc"},
        {"UTF-8", true, gbk, "file:///srv/%B5%E7%C2%B7%201.doc"}, // the first charset rules
        {nullptr, true, "/tmp/a.txt", "/tmp/a.txt"},
        {nullptr, true, "/tmp/电路.doc", "file:///tmp/%E7%94%B5%E8%B7%AF.doc"},
    };
    for (const auto& c : cases) {
        if (c.encoding)
            setenv("G_FILENAME_ENCODING", c.encoding, 1);
        if (c.broken)
            setenv("G_BROKEN_FILENAMES", "1", 1);
        EXPECT_EQ(search::pathAsText(c.path), c.text) << (c.encoding ? c.encoding : "-") << " " << c.broken;
        unsetenv("G_FILENAME_ENCODING");
        unsetenv("G_BROKEN_FILENAMES");
    }
}

} // namespace
