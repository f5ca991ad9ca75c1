// The desktop's programs through GIO, on a desktop of the test's own: two programs installed for
// plain text into a temporary XDG_DATA_HOME, one of them chosen as the default in a temporary
// XDG_CONFIG_HOME. This file is a program of its own so that GIO reads these folders when it is
// first used, here; where GIO finds neither the type of a text file nor the installed programs,
// the test is skipped and says why.
#include "desktop/desktop_programs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct TestDesktop {
    fs::path root;
    TestDesktop() {
        char name[] = "/tmp/qj-desktop-XXXXXX";
        root = mkdtemp(name);
        fs::create_directories(root / "data/applications");
        fs::create_directories(root / "config");
        fs::create_directories(root / "docs");
        // Writes its one argument, as it got it, beside itself: what GIO started it with.
        const fs::path recorder = root / "record";
        std::ofstream(recorder) << "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/$2\"\n";
        fs::permissions(recorder, fs::perms::owner_all);
        for (const char* which : {"a", "b"})
            std::ofstream(root / "data/applications" / (std::string("qj-test-") + which + ".desktop"))
                << "[Desktop Entry]\nType=Application\nName=试验编辑器 " << which
                << "\nExec=" << recorder.string() << " %f launched-" << which
                << "\nIcon=accessories-text-editor\nMimeType=text/plain;\n";
        // What installing them leaves beside them (update-desktop-database), which GIO reads.
        std::ofstream(root / "data/applications/mimeinfo.cache")
            << "[MIME Cache]\ntext/plain=qj-test-a.desktop;qj-test-b.desktop;\n";
        std::ofstream(root / "config/mimeapps.list")
            << "[Default Applications]\ntext/plain=qj-test-b.desktop\n";
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (root / "config").c_str(), 1);
        // The system's folders stay for the types of documents (shared-mime-info).
        if (!getenv("XDG_DATA_DIRS"))
            setenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share", 1);
    }
    ~TestDesktop() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string launched(const char* which) {
        std::ifstream in(root / (std::string("launched-") + which));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

} // namespace

TEST(GioDesktopPrograms, ListsTheProgramsForTheTypeDefaultFirstAndStartsTheChosenOne) {
    TestDesktop desktop; // before GIO is first used
    // A name a shell would take apart: quotes, a space, a dollar sign, Chinese.
    const std::string doc = (desktop.root / "docs/说明 a'b $HOME.txt").string();
    std::ofstream(doc) << "plain text\n";

    platform::GioDesktopPrograms gio;
    const std::vector<search::DesktopProgram> programs = gio.programsFor(doc);
    std::vector<std::string> ours;
    for (const search::DesktopProgram& p : programs)
        if (p.id.starts_with("qj-test-"))
            ours.push_back(p.id);
    if (ours.size() != 2)
        GTEST_SKIP() << "GIO does not list the programs installed into a temporary XDG_DATA_HOME for "
                        "text/plain (no shared-mime-info?)";
    EXPECT_EQ(programs.front().id, "qj-test-b.desktop") << "the default comes first";
    EXPECT_EQ(programs.front().name, "试验编辑器 b");
    EXPECT_EQ(programs.front().icon, "accessories-text-editor");
    EXPECT_EQ(ours, (std::vector<std::string>{"qj-test-b.desktop", "qj-test-a.desktop"})) << "each once";

    ASSERT_TRUE(gio.openWith("qj-test-a.desktop", doc));
    for (int i = 0; i < 200 && desktop.launched("a").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ(desktop.launched("a"), doc) << "the document whole, as one argument";
    EXPECT_TRUE(desktop.launched("b").empty());

    // A program that is not one for the type, a document that is gone, a name cut by a NUL.
    EXPECT_FALSE(gio.openWith("qj-test-none.desktop", doc));
    EXPECT_FALSE(gio.openWith("qj-test-a.desktop", doc + ".gone"));
    EXPECT_TRUE(gio.programsFor(doc + ".gone").empty());
    EXPECT_TRUE(gio.programsFor(std::string(doc).insert(3, 1, '\0')).empty());
}
