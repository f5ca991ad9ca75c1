// The store, the move and the start against hostile conditions: files changed during a move,
// NULs and FIFOs where one-line files belong, an empty environment, kills in the middle of a save.
#include "base/file_io.h"
#include "base/temporaries.h"
#include "desktop/shell_launcher.h"
#include "search/index/kept_index.h"
#include "search/move/move_destination.h"
#include "search/move/move_file.h"
#include "search/search_texts.h"
#include "search/store/options.h"
#include "search/store/program_store.h"
#include "search/store/search_dialogs.h"
#include "search/store/start_folder.h"
#include "search/store/text_files.h"

#include <QTemporaryDir>

#include "support/file_bytes.h"
#include "support/locked_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

using testing_files::put;
using testing_files::slurp;

// Appends to a file as another program would, and returns once the kernel has seen it ask for
// the file: a program that holds a read lease on it learns of the writer at once, and the
// writer's own open waits until the lease is let go. The writer is reaped by `awaitWriter`.
pid_t appendAsAnotherProgram(const std::string& path, const std::string& text) {
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK);
        if (fd < 0 && errno == EWOULDBLOCK) {
            (void)!write(ready[1], "b", 1); // the lease's break has begun: wait for it
            fd = open(path.c_str(), O_WRONLY | O_APPEND);
        }
        if (fd >= 0)
            (void)!write(fd, text.data(), text.size());
        (void)!write(ready[1], "w", 1);
        _exit(0);
    }
    close(ready[1]);
    char c;
    (void)!read(ready[0], &c, 1);
    close(ready[0]);
    return child;
}

void awaitWriter(pid_t& child) {
    if (child > 0)
        waitpid(child, nullptr, 0);
    child = -1;
}

bool secondFileSystem(const QTemporaryDir& here) {
    struct stat a, b;
    return stat("/dev/shm", &b) == 0 && stat(here.path().toLocal8Bit().constData(), &a) == 0 &&
           a.st_dev != b.st_dev;
}

// A move across file systems whose source is saved anew, or written to, while it is copied: the
// source stays as it now is, the copy goes, and the move says why.
TEST(HostileMove, ASourceChangedDuringTheCopyIsNeverLost) {
    QTemporaryDir here;
    if (!secondFileSystem(here))
        GTEST_SKIP() << "no second file system to move to";
    QTemporaryDir there(QStringLiteral("/dev/shm/qiaojiang-test-XXXXXX"));
    const std::string from = here.path().toStdString() + "/report.doc";
    const std::string to = there.path().toStdString() + "/report.doc";
    pid_t writer = -1;
    const struct {
        const char* name;
        const char* step;
        std::function<void()> change;
        const char* now;
    } cases[] = {
        {"saved anew by rename", "check",
         [&] {
             put(from + ".new", "new version");
             rename((from + ".new").c_str(), from.c_str());
         },
         "new version"},
        {"appended to", "check", [&] { writer = appendAsAnotherProgram(from, " more"); }, "old version more"},
        {"written to during the copy", "flush", [&] { writer = appendAsAnotherProgram(from, "++"); },
         "old version++"},
        {"removed", "check", [&] { unlink(from.c_str()); }, nullptr},
        // An editor's save that lands after the last look at the source, before it goes.
        {"saved anew as it is taken away", "remove",
         [&] {
             put(from + ".new", "newer version");
             rename((from + ".new").c_str(), from.c_str());
         },
         "newer version"},
    };
    for (const auto& c : cases) {
        put(from, "old version");
        auto change = [&](const char* step) {
            if (std::string(step) == c.step)
                c.change();
            return false;
        };
        EXPECT_EQ(search::moveFile(from, to, change), search::MoveResult::SourceChanged) << c.name;
        awaitWriter(writer);
        EXPECT_FALSE(fs::exists(to)) << c.name;
        if (c.now) {
            EXPECT_EQ(slurp(from), c.now) << c.name;
        }
    }
    // Saved anew once the old one is out of reach: the move is made, and the new one stays.
    put(from, "old version");
    auto saveAfterAside = [&](const char* step) {
        if (std::string(step) == "aside")
            put(from, "saved after");
        return false;
    };
    EXPECT_EQ(search::moveFile(from, to, saveAfterAside), search::MoveResult::Moved);
    EXPECT_EQ(slurp(to), "old version");
    EXPECT_EQ(slurp(from), "saved after");
    unlink(to.c_str());
    put(from, "old version");
    EXPECT_EQ(search::moveFile(from, to), search::MoveResult::Moved);
    EXPECT_EQ(slurp(to), "old version");
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(std::distance(fs::directory_iterator(here.path().toStdString()), fs::directory_iterator()), 0)
        << "nothing is left aside";
}

TEST(HostileMove, RefusalsSayWhy) {
    QTemporaryDir d;
    const std::string root = d.path().toStdString();
    put(root + "/a.txt", "a");
    fs::create_directory(root + "/folder");
    mkfifo((root + "/fifo").c_str(), 0600);
    EXPECT_EQ(search::moveFile(root + "/folder", root + "/f2"), search::MoveResult::NotRegularFile);
    EXPECT_EQ(search::moveFile(root + "/fifo", root + "/f3"), search::MoveResult::NotRegularFile);
    EXPECT_EQ(search::moveFile(root + "/a.txt", root + "/folder"), search::MoveResult::DestinationTaken);
    // A path with a NUL in it is not the path it seems: refused whole.
    EXPECT_EQ(search::moveFile(root + std::string("/a.txt\0junk", 11), root + "/b.txt"),
              search::MoveResult::Failed);
    EXPECT_EQ(search::moveFile(root + "/a.txt", root + std::string("/b\0.txt", 7)),
              search::MoveResult::Failed);
    EXPECT_TRUE(fs::exists(root + "/a.txt"));
    // Its folder replaced by a file since it was found: gone, the destination not to blame.
    EXPECT_EQ(search::moveFile(root + "/a.txt/gone.txt", root + "/g.txt"), search::MoveResult::SourceGone);
    EXPECT_EQ(search::moveRefusal(search::MoveResult::SourceChanged),
              "the file changed during the copy; it stays where it is");
}

// A stored line with a NUL or another control character is no path: the default folder is then
// home, and the registration none.
TEST(HostileStore, ControlCharactersInAStoredLineMakeItNoPath) {
    QTemporaryDir d;
    const std::string folder = d.path().toStdString() + "/打开程序";
    search::ProgramStore store(folder);
    const std::string docs = d.path().toStdString();
    for (const std::string& line : {docs + std::string("\0junk", 5), docs + "\tx", docs + "\x1b[2J"}) {
        put(folder + "/MRLJ.txt", line + "\r\n");
        put(folder + "/pdf.txt", "/usr/bin/evince" + line.substr(docs.size()) + "\r\n");
        EXPECT_EQ(store.defaultFolder(), std::nullopt);
        EXPECT_EQ(search::startFolder(store), search::homeFolder());
        EXPECT_EQ(store.registeredProgram("pdf"), std::nullopt);
    }
    EXPECT_FALSE(store.saveDefaultFolder(docs + std::string("\0x", 2)));
    platform::ShellLauncher launcher;
    EXPECT_FALSE(launcher.startProgram("/bin/true" + std::string("\0x", 2), docs));
    EXPECT_FALSE(launcher.openWithDefault(docs + std::string("\0x", 2)));
}

// A FIFO where a one-line file belongs is not read (it would block for ever).
TEST(HostileStore, AFifoInTheStoreIsNoFile) {
    QTemporaryDir d;
    const std::string folder = d.path().toStdString() + "/打开程序";
    fs::create_directories(folder);
    ASSERT_EQ(mkfifo((folder + "/MRLJ.txt").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((folder + "/txt.txt").c_str(), 0600), 0);
    search::ProgramStore store(folder);
    EXPECT_EQ(store.defaultFolder(), std::nullopt);
    EXPECT_EQ(store.registeredProgram("txt"), std::nullopt);
    EXPECT_EQ(search::readFirstLine(folder + "/MRLJ.txt"), std::nullopt);
}

// The same for the search window's options: not read, and switching an option does not wait on
// it either; the choice lasts the run.
TEST(HostileStore, AFifoForTheOptionsIsNoFile) {
    QTemporaryDir d;
    const std::string file = d.path().toStdString() + "/qiaojiang.conf";
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    search::SearchOptions options(file);
    EXPECT_FALSE(options.smartMatching());
    options.setSmartMatching(true);
    EXPECT_TRUE(options.smartMatching());
    struct stat st;
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it was";
}

// A link where the options belong is replaced by a file of our own; the file it led to (a user's
// own, with lines of its own) is never rewritten. The other options of the file are kept.
TEST(HostileStore, ALinkForTheOptionsIsReplacedNotWrittenThrough) {
    QTemporaryDir d;
    const std::string folder = d.path().toStdString();
    const std::string mine = folder + "/my.ini", file = folder + "/qiaojiang.conf";
    const std::string own = "; my own settings\n[search]\nsmartMatching=false\nother=kept\n";
    put(mine, own);
    ASSERT_EQ(symlink(mine.c_str(), file.c_str()), 0);
    search::SearchOptions options(file);
    options.setSmartMatching(true);
    EXPECT_EQ(slurp(mine), own);
    struct stat st;
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_TRUE(search::SearchOptions(file).smartMatching());
    EXPECT_NE(slurp(file).find("other=kept"), std::string::npos);
    int left = 0;
    for (const auto& e : fs::directory_iterator(folder))
        left += e.path().filename().string().rfind(".qiaojiang-", 0) == 0;
    EXPECT_EQ(left, 0);
}

// A save the disk cannot take whole (here a file size limit, as a full disk would) is no save:
// the file stays as it was and no temporary is left.
TEST(HostileStore, AWriteThatFailsHalfWayIsNoSave) {
    QTemporaryDir d;
    const std::string folder = d.path().toStdString(), file = folder + "/MRLJ.txt";
    put(file, "old");
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit small{16, 16};
        setrlimit(RLIMIT_FSIZE, &small);
        const bool saved = base::replaceFile(file, std::string(64, 'n'), 0600) ||
                           search::writeSingleLine(file, std::string(40, 'w'));
        _exit(saved ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a cut write was taken for a save";
    EXPECT_EQ(slurp(file), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

struct RefusingDialogs : search::SearchDialogs {
    std::string extension;
    std::vector<std::string> refusals;
    std::optional<std::string> askExtension() override { return extension; }
    std::optional<std::string> chooseProgram() override { return std::string("/usr/bin/editor"); }
    std::optional<std::string> chooseMoveDestination(const std::string&) override { return std::nullopt; }
    void refuseExtension(const std::string& why) override { refusals.push_back(why); }
};

// mrlj would overwrite the default-folder file; a long extension registers; temporaries are
// short, recognisable, and those of runs that ended are cleared at the next save.
TEST(HostileStore, RegistrationsThatWouldBreakTheStore) {
    QTemporaryDir d;
    const std::string folder = d.path().toStdString() + "/打开程序";
    search::ProgramStore store(folder);
    ASSERT_TRUE(store.saveDefaultFolder("/srv/docs"));
    for (const char* typed : {"mrlj", "MRLJ", " .MrLj "}) {
        RefusingDialogs dialogs;
        dialogs.extension = typed;
        EXPECT_EQ(search::registerThroughDialogs(store, dialogs), search::RegisterResult::ReservedExtension);
        ASSERT_EQ(dialogs.refusals.size(), 1u) << typed;
        EXPECT_EQ(dialogs.refusals[0], search::kReservedExtensionText);
    }
    EXPECT_EQ(store.defaultFolder(), "/srv/docs");

    const std::string longExtension(240, 'x');
    EXPECT_EQ(store.registerProgram(longExtension, "/usr/bin/editor"), search::RegisterResult::Written);
    EXPECT_EQ(store.registeredProgram(longExtension), "/usr/bin/editor");

    // Temporaries left by a run that was killed, and by one still running.
    pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string stale = folder + "/.qiaojiang-" + std::to_string(gone) + "-0badf00d.tmp";
    const std::string living = folder + "/.qiaojiang-1-0badf00d.tmp";
    put(stale, "half");
    put(living, "half");
    EXPECT_EQ(base::temporaryName().rfind(".qiaojiang-" + std::to_string(getpid()) + "-", 0), 0u);
    EXPECT_LT(base::temporaryName().size(), 40u);
    ASSERT_TRUE(store.saveDefaultFolder("/srv/other"));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(living)) << "a temporary of a running program stays";
    int ours = 0;
    for (const auto& e : fs::directory_iterator(folder))
        ours += e.path().filename().string().starts_with(".qiaojiang-");
    EXPECT_EQ(ours, 1);
}

// Removing a registration reaches nothing outside the store: a name that would lead out of it,
// or to the default-folder file, removes nothing; a link in the store goes, what it leads to
// stays; a folder of a registration's name is none.
TEST(HostileStore, RemovalStaysInsideTheStore) {
    QTemporaryDir d;
    const std::string root = d.path().toStdString(), folder = root + "/打开程序";
    search::ProgramStore store(folder);
    ASSERT_TRUE(store.saveDefaultFolder("/srv/docs"));
    put(root + "/evil.txt", "/usr/bin/evince\r\n");
    put(root + "/target.txt", "/usr/bin/okular\r\n");
    for (const char* typed : {"../evil", "/../evil", "..\\evil", "mrlj", " MRLJ ", "", "..", "a\nb"})
        EXPECT_EQ(store.removeRegistration(typed), search::RemoveResult::UnusableExtension) << typed;
    ASSERT_EQ(symlink((root + "/target.txt").c_str(), (folder + "/link.txt").c_str()), 0);
    fs::create_directories(folder + "/dir.txt");
    EXPECT_EQ(store.removeRegistration("LINK"), search::RemoveResult::Removed);
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "/link.txt")));
    EXPECT_EQ(store.removeRegistration("dir"), search::RemoveResult::NotRegistered);
    EXPECT_TRUE(fs::is_directory(folder + "/dir.txt"));
    EXPECT_EQ(slurp(root + "/evil.txt"), "/usr/bin/evince\r\n");
    EXPECT_EQ(slurp(root + "/target.txt"), "/usr/bin/okular\r\n");
    EXPECT_EQ(store.defaultFolder(), "/srv/docs");
    EXPECT_EQ(search::ProgramStore(std::string()).removeRegistration("pdf"),
              search::RemoveResult::NotRegistered);
}

// A removal the file system refuses is said, with its reason, and the registration stays.
TEST(HostileStore, ARemovalThatFailsIsSaid) {
    QTemporaryDir d;
    const std::string folder = d.path().toStdString() + "/打开程序";
    search::ProgramStore store(folder);
    ASSERT_EQ(store.registerProgram("pdf", "/usr/bin/evince"), search::RegisterResult::Written);
    int error = 0;
    {
        testing_files::LockedFolder locked(folder);
        if (!locked.held())
            GTEST_SKIP() << "cannot make a folder whose files stay";
        EXPECT_EQ(store.removeRegistration("pdf", &error), search::RemoveResult::RemoveFailed);
    }
    EXPECT_TRUE(error == EPERM || error == EACCES) << error;
    EXPECT_EQ(store.registeredProgram("pdf"), "/usr/bin/evince");
}

// A registration the store cannot keep (its folder cannot be made; no home at all) is said.
TEST(HostileStore, ARegistrationThatCannotBeSavedIsSaid) {
    QTemporaryDir d;
    put(d.path().toStdString() + "/blocker", "x");
    const std::pair<search::ProgramStore, const char*> cases[] = {
        {search::ProgramStore(d.path().toStdString() + "/blocker/打开程序"), search::kProgramNotSaved},
        {search::ProgramStore(std::string()), search::kNoStoreText},
    };
    for (const auto& [store, said] : cases) {
        RefusingDialogs dialogs;
        dialogs.extension = "txt";
        EXPECT_EQ(search::registerThroughDialogs(store, dialogs), search::RegisterResult::WriteFailed);
        EXPECT_EQ(dialogs.refusals, std::vector<std::string>{said});
    }
}

// Without HOME the store is under the home the password database gives; never in /tmp. With no
// home at all there is no store.
TEST(HostileStore, AnEmptyEnvironmentPutsNoStoreInASharedFolder) {
    const char* keptHome = std::getenv("HOME");
    const char* keptConfig = std::getenv("XDG_CONFIG_HOME");
    const char* keptCache = std::getenv("XDG_CACHE_HOME");
    const std::string home = keptHome ? keptHome : "", config = keptConfig ? keptConfig : "",
                      cache = keptCache ? keptCache : "";
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_CACHE_HOME");
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/home", "/nonexistent"}) {
        if (value)
            setenv("HOME", value, 1);
        else
            unsetenv("HOME");
        search::ProgramStore store = search::ProgramStore::standard();
        EXPECT_EQ(store.folder().rfind("/tmp", 0), std::string::npos) << store.folder();
        if (store.available()) {
            EXPECT_EQ(store.folder().front(), '/');
        }
        // A system user's home that is not there is not made for the store or the index.
        EXPECT_EQ(store.folder().rfind("/nonexistent", 0), std::string::npos) << store.folder();
        EXPECT_EQ(search::indexStore().value_or("").rfind("/nonexistent", 0), std::string::npos);
    }
    if (geteuid() == 0) {
        // A user the password database does not know, with no HOME: no store at all.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        if (child == 0) {
            unsetenv("HOME");
            char verdict = setuid(54321) == 0 && !search::ProgramStore::standard().available() &&
                                   !search::ProgramStore::standard().saveDefaultFolder("/x")
                               ? 'y'
                               : 'n';
            (void)!write(fds[1], &verdict, 1);
            _exit(0);
        }
        char verdict = 0;
        (void)!read(fds[0], &verdict, 1);
        waitpid(child, nullptr, 0);
        close(fds[0]);
        close(fds[1]);
        EXPECT_EQ(verdict, 'y');
    }
    if (keptHome)
        setenv("HOME", home.c_str(), 1);
    if (keptConfig)
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (keptCache)
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
}

// The elapsed time is written with a point whatever the locale.
TEST(HostileStore, ElapsedTimeIgnoresTheLocale) {
    QTemporaryDir locales;
    const std::string dir = locales.path().toStdString();
    if (system(("localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "cannot make a German locale here";
    setenv("LOCPATH", dir.c_str(), 1);
    ASSERT_NE(setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    EXPECT_STREQ(probe, "2,5") << "the locale writes a decimal comma";
    EXPECT_EQ(search::elapsedText(25), "用时_2.5秒");
    setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
}

// The move dialog shows folders by their legible names; the destination keeps the bytes of the
// document's own folders and name where the chosen path goes their way.
TEST(HostileMove, DestinationsInFoldersWithGbkNamesKeepTheirBytes) {
    const std::string gbkFolder = "/srv/\xb5\xe7\xc2\xb7";        // 电路 in GBK
    const std::string from = gbkFolder + "/\xb2\xe2\xca\xd4.doc"; // 测试.doc in GBK
    const struct {
        const char* chosen;
        std::string expected;
    } cases[] = {
        {"/srv/电路/新名字.doc", gbkFolder + "/新名字.doc"},
        {"/srv/电路/测试.doc", from},
        {"/srv/电路/下层/测试.doc", gbkFolder + "/下层/\xb2\xe2\xca\xd4.doc"},
        {"/home/user/测试.doc", "/home/user/\xb2\xe2\xca\xd4.doc"},
        {"/srv/电路.doc", "/srv/电路.doc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search::destinationBytes(c.chosen, from), c.expected) << c.chosen;
    EXPECT_EQ(search::destinationBytes("/a/b.txt", "/x/y.txt"), "/a/b.txt");

    // A UTF-8 电路 beside the GBK one: the folder chosen by its own bytes is that one.
    QTemporaryDir d;
    const std::string root = d.path().toStdString();
    fs::create_directory(root + "/电路");
    fs::create_directory(root + "/\xb5\xe7\xc2\xb7");
    const std::string inGbk = root + "/\xb5\xe7\xc2\xb7/\xb2\xe2\xca\xd4.doc";
    EXPECT_EQ(search::destinationBytes(root + "/电路/新.doc", inGbk), root + "/电路/新.doc");
    EXPECT_EQ(search::destinationBytes(root + "/电路/测试.doc", inGbk), root + "/电路/\xb2\xe2\xca\xd4.doc");
    fs::remove(root + "/电路");
    EXPECT_EQ(search::destinationBytes(root + "/电路/新.doc", inGbk), root + "/\xb5\xe7\xc2\xb7/新.doc");
}

// The move dialog opens on the deepest folder it can list; accepted as it came, it names the
// document itself.
TEST(HostileMove, TheDialogStartsWhereItCanListAndNamesTheDocument) {
    const struct {
        std::string document, folder, rest;
    } cases[] = {
        {"/srv/a/测试.doc", "/srv/a/", "测试.doc"},
        {"/srv/a/\xb2\xe2\xca\xd4.doc", "/srv/a/", "测试.doc"},
        {"/srv/\xb5\xe7\xc2\xb7/测试.doc", "/srv/", "电路/测试.doc"},
        {"/srv/bad\xff/x/\xfe.txt", "/srv/", "bad\\xFF/x/\\xFE.txt"},
        {"/\xff/a.txt", "/", "\\xFF/a.txt"},
    };
    for (const auto& c : cases) {
        const search::DialogStart start = search::dialogStart(c.document);
        EXPECT_EQ(start.folder, c.folder) << c.rest;
        EXPECT_EQ(start.rest, c.rest) << c.folder;
        EXPECT_EQ(search::destinationBytes(start.folder + start.rest, c.document), c.document) << c.rest;
    }
}

} // namespace

// The folders left out come back byte for byte, whatever bytes their names hold (a name in GBK,
// a byte that is no UTF-8, a newline, INI's own = ; and quotes); the common ones until the user
// sets a list, and an empty list stays empty. What the list cannot hold is dropped.
TEST(HostileStore, FoldersLeftOutSurviveWithAnyBytes) {
    QTemporaryDir d;
    const std::string file = d.path().toStdString() + "/qiaojiang.conf";
    EXPECT_EQ(search::SearchOptions(file).excludedFolders(), search::SearchOptions::defaultExcludedFolders());
    const std::vector<std::string> odd = {"\xb9\xa4\xb3\xcc", "/mnt/\xff\xfe dir", "a\nb=c;\"d\"", "/",
                                          "node_modules",     "$RECYCLE.BIN",      "/srv/old/"};
    {
        search::SearchOptions options(file);
        std::vector<std::string> given = odd;
        given.insert(given.end(), {"", ".", "..", "a/b", std::string("x\0y", 3), "node_modules"});
        options.setExcludedFolders(given);
        EXPECT_EQ(options.excludedFolders(), odd);
    }
    search::SearchOptions again(file);
    EXPECT_EQ(again.excludedFolders(), odd);
    std::vector<std::string> names, paths;
    again.excludedForWalk(names, paths);
    EXPECT_EQ(names,
              (std::vector<std::string>{"\xb9\xa4\xb3\xcc", "a\nb=c;\"d\"", "node_modules", "$RECYCLE.BIN"}));
    EXPECT_EQ(paths, (std::vector<std::string>{"/mnt/\xff\xfe dir", "/", "/srv/old"}));
    again.setExcludedFolders({});
    EXPECT_TRUE(search::SearchOptions(file).excludedFolders().empty());
}
