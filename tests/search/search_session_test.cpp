#include "search/program_store.h"
#include "search/search_session.h"
#include "search/text_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(SearchSession, TheVolumesThePickerOffers) {
    const std::vector<search::MountedVolume> mounted = {
        {"/", "ext4"},
        {"/proc", "proc"},
        {"/sys/fs/cgroup", "cgroup2"},
        {"/dev/shm", "tmpfs"},
        {"/run/user/1000", "tmpfs"},
        {"/run/media/u/USB", "vfat"},
        {"/snap/core/1", "squashfs"},
        {"/srv/images", "squashfs"},
        {"/home", "ext4"},
        {"/mnt/nas", "nfs4"},
        {"/home", "ext4"},
    };
    EXPECT_EQ(search::pickerVolumes(mounted, "/home"),
              (std::vector<std::string>{"/", "/home", "/run/media/u/USB", "/mnt/nas"}));
    // A container's mount table may list neither the root nor home: they are offered all the same.
    EXPECT_EQ(search::pickerVolumes({}, "/data"), (std::vector<std::string>{"/", "/data"}));

    const std::vector<std::string> roots = {"/", "/home", "/home/u/usb", "/mnt/nas"};
    EXPECT_EQ(search::volumeOf(roots, "/home/u/资料"), 1);
    EXPECT_EQ(search::volumeOf(roots, "/home/u/usb"), 2);
    EXPECT_EQ(search::volumeOf(roots, "/home/u/usb2"), 1) << "a longer name is not inside";
    EXPECT_EQ(search::volumeOf(roots, "/etc"), 0);
    EXPECT_EQ(search::volumeOf({"/home"}, "/etc"), -1);
}

TEST(SearchSession, AResultFollowsItsMovedFile) {
    search::SearchResult r{"/a/\xb2\xe2\xca\xd4.doc", 3, "测试.doc"};
    EXPECT_FALSE(search::followMove(r, "/other.doc", "/b/x.doc"));
    EXPECT_EQ(r.path, "/a/\xb2\xe2\xca\xd4.doc");
    EXPECT_TRUE(search::followMove(r, "/a/\xb2\xe2\xca\xd4.doc", "/b/c/新.doc"));
    EXPECT_EQ(r.name(), "新.doc");
    EXPECT_EQ(r.displayName, "新.doc");
}

TEST(SearchSession, FindAsTheCommandLineRunsIt) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    fs::create_directories(root + "/docs/sub");
    std::ofstream(root + "/docs/sub/abc.txt") << "x";
    search::ProgramStore store(root + "/打开程序");
    search::FindOutcome none = search::find({"abc", root + "/missing", false}, store);
    EXPECT_TRUE(none.folderMissing);
    ASSERT_TRUE(store.saveDefaultFolder(root + "/docs"));
    search::FindOutcome found = search::find({"ABC", std::nullopt, false}, store);
    EXPECT_EQ(found.folder, root + "/docs/");
    ASSERT_EQ(found.walk.results.size(), 1u);
    EXPECT_EQ(found.summary, "共找到  1 个文件匹配 \"*ABC*.*\"");
}

// Valid UTF-8 that is also GBK: it is UTF-8, unless only its GBK reading names an existing path.
TEST(SearchSession, AnAmbiguousLineIsReadAsThePathThatExists) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    // "\xe4\xbd\xa0\xe5\xa5\xbd" is 你好 in UTF-8, and three other characters in GBK (浣犲ソ).
    const std::string utf8Name = "\xe4\xbd\xa0\xe5\xa5\xbd";
    const std::string gbkReading = "浣犲ソ";
    std::ofstream(root + "/line.txt", std::ios::binary) << root + "/" + utf8Name + "\r\n";
    EXPECT_EQ(search::readFirstLine(root + "/line.txt"), root + "/" + utf8Name) << "neither exists: UTF-8";
    fs::create_directory(root + "/" + gbkReading);
    EXPECT_EQ(search::readFirstLine(root + "/line.txt"), root + "/" + gbkReading)
        << "only the GBK reading exists";
    fs::create_directory(root + "/" + utf8Name);
    EXPECT_EQ(search::readFirstLine(root + "/line.txt"), root + "/" + utf8Name) << "both exist: UTF-8";
}

// The store beside the program wins; else it is under the XDG config home.
TEST(SearchSession, WhereTheStandardStoreIs) {
    QTemporaryDir config;
    const char* kept = std::getenv("XDG_CONFIG_HOME");
    const std::string keptValue = kept ? kept : "";
    setenv("XDG_CONFIG_HOME", config.path().toUtf8().constData(), 1);
    EXPECT_EQ(search::ProgramStore::standard().folder(), config.path().toStdString() + "/qiaojiang/打开程序");
    const std::string beside = fs::read_symlink("/proc/self/exe").parent_path().string() + "/打开程序";
    if (!fs::exists(beside) && fs::create_directory(beside)) {
        EXPECT_EQ(search::ProgramStore::standard().folder(), beside);
        fs::remove(beside);
    }
    if (kept)
        setenv("XDG_CONFIG_HOME", keptValue.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

} // namespace
