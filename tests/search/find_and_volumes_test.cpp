#include "search/find.h"
#include "search/move/follow_move.h"
#include "search/store/program_store.h"
#include "search/store/text_files.h"
#include "search/walk/volumes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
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

// The mount table is read as the kernel writes it: escaped names, any number of optional fields
// before the "-", lines that are not of that form skipped.
TEST(SearchSession, TheMountTableAsTheKernelWritesIt) {
    const std::string table =
        "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
        "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
        "40 28 0:40 / /mnt/my\\040disk\\011x\\134y rw shared:1 master:2 - vfat /dev/sdb1 rw\n"
        "41 28 0:41 / /home rw shared:7 - autofs systemd-1 rw\n"
        "42 41 0:42 / /home rw - nfs4 server:/home rw\n"
        "garbage\n"
        "43 28 0:43 / relative rw - ext4 /dev/x rw\n"
        "44 28 0:44 / /no-dash rw shared:1\n"
        "45 28 0:45 / /last rw - xfs /dev/y rw";
    const std::vector<search::MountedVolume> mounted = search::parseMountInfo(table);
    ASSERT_EQ(mounted.size(), 6u);
    EXPECT_EQ(mounted[0].root, "/");
    EXPECT_EQ(mounted[0].type, "ext4");
    EXPECT_EQ(mounted[2].root, "/mnt/my disk\tx\\y");
    EXPECT_EQ(mounted[2].type, "vfat");
    EXPECT_EQ(mounted[5].root, "/last");
    EXPECT_EQ(search::pickerVolumes(mounted, "/home"),
              (std::vector<std::string>{"/", "/home", "/mnt/my disk\tx\\y", "/last"}))
        << "the automount point is not a volume of its own";

    // This process's own table is read: it lists the proc file system it was read from. Not
    // necessarily "/": a plain chroot, as package builders use, has no mount at its root.
    const std::vector<search::MountedVolume> own = search::mountedVolumes();
    EXPECT_TRUE(std::any_of(own.begin(), own.end(), [](const auto& v) { return v.type == "proc"; }));
    EXPECT_TRUE(std::all_of(own.begin(), own.end(), [](const auto& v) { return v.root.starts_with('/'); }));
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
    search::FindRequest request;
    request.text = "abc";
    request.folder = root + "/missing";
    search::FindOutcome none = search::find(request, store);
    EXPECT_TRUE(none.folderMissing);
    ASSERT_TRUE(store.saveDefaultFolder(root + "/docs"));
    request.text = "ABC";
    request.folder.reset();
    search::FindOutcome found = search::find(request, store);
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
