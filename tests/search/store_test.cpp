/*
 * Drives the search features through real files: associations between extensions and programs, the
 * start folder, saved search options, opening a document and moving a file. Tests that touch the
 * disk build their own fixture in a temporary folder, which QTemporaryDir deletes when the test
 * ends, so none depends on the order they run in. Many plant raw bytes, read them back through the
 * store or the options, and then check the bytes or file names that a write leaves. Dialogs are
 * replaced by a fake with preset answers, and launching is done either by a recording fake or by
 * the real launcher running a small script. The code needs a POSIX system for fifos, symlinks,
 * device numbers and shell scripts.
 */
#include "desktop/shell_launcher.h"
#include "search/move/move_file.h"
#include "search/open/document_opening.h"
#include "search/store/options.h"
#include "search/store/program_store.h"
#include "search/store/search_dialogs.h"
#include "search/store/start_folder.h"
#include "search/store/text_files.h"

#include <QTemporaryDir>

#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

using testing_files::slurp;

// The members are initialised in the order declared, and each needs the one before it: the folder
// path is built from dir, and the store from the folder path. The folder itself does not exist
// until put or a write by the store creates it, so a fresh Store also covers a first run.
struct Store {
    QTemporaryDir dir;
    std::string folder = dir.path().toStdString() + "/打开程序";
    search::ProgramStore store{folder};
    // Writes the bytes unchanged, bypassing the store, to plant files in encodings and under names
    // that the store itself would not write. The stream is a temporary, closed at the end of the
    // statement, so the content is on disk before the next call reads it.
    void put(const std::string& name, const std::string& bytes) {
        fs::create_directories(folder);
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    }
    // Reads without any decoding, so a byte order mark and line ends can be compared. A missing
    // file gives an empty string.
    std::string bytesOf(const std::string& name) {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST(ProgramStore, ReadsLegacyGbkAndUtf8AndWritesItsOwn) {
    Store s;
    // The four escaped bytes are two GBK characters and are not valid UTF-8. The expected program
    // is the UTF-8 form of the first line alone, without its CRLF.
    s.put("TXT.txt", "C:\\Tools\\\xb1\xe0\xbc\xad.exe\r\nignored second line\r\n"); // 编辑 in GBK
    s.put("pdf.txt", "/usr/bin/evince\n");
    // Starts with a UTF-8 byte order mark, which must not become part of the program's path.
    s.put("doc.txt", "\xEF\xBB\xBF/opt/文档/writer\r\n");
    EXPECT_EQ(s.store.registeredProgram("txt"), "C:\\Tools\\编辑.exe"); // TXT.txt serves .txt
    EXPECT_EQ(s.store.registeredProgram("Txt"), "C:\\Tools\\编辑.exe");
    EXPECT_EQ(s.store.registeredProgram("PDF"), "/usr/bin/evince");
    EXPECT_EQ(s.store.registeredProgram("doc"), "/opt/文档/writer");
    EXPECT_EQ(s.store.registeredProgram("xls"), std::nullopt);

    EXPECT_EQ(s.store.registerProgram("pdf", "/usr/bin/okular"), search::RegisterResult::Written);
    // The store writes a byte order mark, the path and CRLF, whatever form the file had before;
    // this one was planted with neither a mark nor a carriage return.
    EXPECT_EQ(s.bytesOf("pdf.txt"), "\xEF\xBB\xBF/usr/bin/okular\r\n");
    EXPECT_EQ(s.store.registeredProgram("pdf"), "/usr/bin/okular");
    // Another case of a registered extension replaces that registration.
    EXPECT_EQ(s.store.registerProgram("txt", "/usr/bin/gedit"), search::RegisterResult::Written);
    EXPECT_EQ(s.store.registeredProgram("TXT"), "/usr/bin/gedit");
    // The new program went into the existing TXT.txt. On a case-sensitive file system a second
    // file, txt.txt, would leave two registrations for one extension.
    EXPECT_FALSE(fs::exists(s.folder + "/txt.txt"));
}

TEST(ProgramStore, TypedExtensionsAreCleanedOrRefused) {
    Store s;
    // Spaces and dots are trimmed from the ends, including the ideographic space U+3000. A space
    // inside stays, as in "tar gz", and so does the case: "TXT" makes TXT.txt.
    const std::pair<const char*, const char*> cleaned[] = {
        {" .pdf ", "pdf"}, {"..doc", "doc"}, {"\u3000TXT\u3000", "TXT"}, {"tar gz", "tar gz"}};
    for (auto [typed, ext] : cleaned) {
        EXPECT_EQ(s.store.registerProgram(typed, "/bin/true"), search::RegisterResult::Written) << typed;
        EXPECT_TRUE(fs::exists(s.folder + "/" + ext + ".txt")) << typed;
    }
    // Separators of either kind and control characters are refused outright rather than stripped,
    // since the extension becomes part of a file name.
    for (const char* unsafe : {"../evil", "a/b", "a\\b", "/etc/x", "a\nb", "a\x1f", "a\x7f"})
        EXPECT_EQ(s.store.registerProgram(unsafe, "/bin/true"), search::RegisterResult::UnsafeExtension)
            << unsafe;
    // These have nothing left once spaces and dots are trimmed. The test asks only that nothing is
    // written, not which refusal comes back.
    for (const char* empty : {"", "   ", ".", ".."})
        EXPECT_NE(s.store.registerProgram(empty, "/bin/true"), search::RegisterResult::Written) << empty;
    // Where "../evil" would have landed, one level above the store's folder.
    EXPECT_FALSE(fs::exists(s.dir.path().toStdString() + "/evil.txt"));
    // Exactly the four cleaned extensions: the refused ones left no file, and the successful
    // writes left no temporary file beside their own.
    EXPECT_EQ(std::distance(fs::directory_iterator(s.folder), fs::directory_iterator()), 4);
}

// The list is made of the association files alone, each as registeredProgram reads it: not the
// default-folder file, nor names no extension leads to, nor what is no regular file with a
// program on its first line.
TEST(ProgramStore, ListsTheAssociationFilesAlone) {
    Store s;
    s.put("TXT.txt", "C:\\Tools\\\xb1\xe0\xbc\xad.exe\r\nsecond line\r\n"); // 编辑 in GBK
    s.put("pdf.txt", "/usr/bin/evince\n");
    // The .txt suffix is matched in any case, so this one is listed as "doc".
    s.put("doc.TXT", "\xEF\xBB\xBF/opt/文档/writer\r\n");
    // MRLJ.txt holds the default folder. Both spellings are kept out of the list, so neither
    // appears as a program for an extension "MRLJ".
    s.put("MRLJ.txt", "/srv/docs\r\n");
    s.put("mrlj.TXT", "/srv/other\r\n");
    // Typed extensions lose their leading dots and spaces, so no request could reach this file or
    // the next one. Listing them would show entries that can't be looked up.
    s.put(".hidden.txt", "/usr/bin/a\n");
    s.put(" xls.txt", "/usr/bin/b\n");
    s.put("notes", "/usr/bin/c\n");
    s.put(".qiaojiang-1-0badf00d.tmp", "/usr/bin/d\n");
    s.put("empty.txt", "");
    // The first line holds an escape character, so it does not count as a program.
    s.put("ctl.txt", "/usr/bin/e\x1b[2J\n");
    s.put("\xb9\xa4.txt", "/usr/bin/f\n"); // a name in GBK
    fs::create_directories(s.folder + "/dir.txt");
    // Opening a fifo for reading blocks until a writer appears. A listing that opened entries
    // before checking their type would hang here instead of failing.
    ASSERT_EQ(mkfifo((s.folder + "/fifo.txt").c_str(), 0600), 0);
    // The target is a valid association, yet the link is not listed: the entry itself must be a
    // regular file.
    fs::create_symlink(s.folder + "/pdf.txt", s.folder + "/link.txt");
    // The order ignores case. Sorting by bytes would put "TXT" first, because capitals come before
    // small letters.
    const std::vector<search::Registration> expected = {
        {"doc", "/opt/文档/writer"}, {"pdf", "/usr/bin/evince"}, {"TXT", "C:\\Tools\\编辑.exe"}};
    EXPECT_EQ(s.store.registrations(), expected);
    for (const search::Registration& r : expected)
        EXPECT_EQ(s.store.registeredProgram(r.extension), r.program) << r.extension;
    // A store whose folder does not exist lists nothing and reports no error.
    EXPECT_TRUE(search::ProgramStore(s.folder + "/none").registrations().empty());
}

// A registration goes whatever the case it is named in, and only it: the store lists and opens
// without it, and another one stays.
TEST(ProgramStore, RemovesARegistrationInAnyCase) {
    Store s;
    ASSERT_EQ(s.store.registerProgram("pdf", "/usr/bin/evince"), search::RegisterResult::Written);
    ASSERT_EQ(s.store.registerProgram("DWG", "/opt/cad/viewer"), search::RegisterResult::Written);
    ASSERT_TRUE(s.store.saveDefaultFolder("/srv/docs"));
    // The argument is cleaned as in registering, so " .PDF" finds pdf.txt.
    EXPECT_EQ(s.store.removeRegistration(" .PDF"), search::RemoveResult::Removed);
    EXPECT_FALSE(fs::exists(s.folder + "/pdf.txt"));
    EXPECT_EQ(s.store.registeredProgram("pdf"), std::nullopt);
    EXPECT_EQ(s.store.registrations(), (std::vector<search::Registration>{{"DWG", "/opt/cad/viewer"}}));
    EXPECT_EQ(s.store.removeRegistration("pdf"), search::RemoveResult::NotRegistered);
    // The default folder is kept among the associations in the same folder, and removing one must
    // not touch it.
    EXPECT_EQ(s.store.defaultFolder(), "/srv/docs");
}

// Answers at once with whatever the test has set. An empty optional stands for a cancelled dialog,
// which differs from an empty string, the answer of a user who typed nothing. The counter and the
// lists let a test check which dialogs were reached.
struct FakeDialogs : search::SearchDialogs {
    std::optional<std::string> extension, program, destination;
    int programAsked = 0;
    std::optional<std::string> askExtension() override { return extension; }
    std::optional<std::string> chooseProgram() override {
        ++programAsked;
        return program;
    }
    std::optional<std::string> chooseMoveDestination(const std::string&) override { return destination; }
    std::vector<std::string> refusals, told;
    void refuseExtension(const std::string& why) override { refusals.push_back(why); }
    void tellRegistered(const std::string& what) override { told.push_back(what); }
};

TEST(Registration, CancelledDialogsWriteNothing) {
    Store s;
    s.store.registerProgram("pdf", "/usr/bin/evince");
    FakeDialogs d;
    d.extension = std::nullopt;
    search::registerThroughDialogs(s.store, d);
    d.extension = "";
    search::registerThroughDialogs(s.store, d);
    // Covers both calls above: neither a cancelled extension dialog nor an empty answer goes on to
    // ask for a program.
    EXPECT_EQ(d.programAsked, 0) << "no program dialog without an extension";
    d.extension = "pdf";
    d.program = std::nullopt;
    EXPECT_EQ(search::registerThroughDialogs(s.store, d), search::RegisterResult::NoProgram);
    EXPECT_EQ(s.store.registeredProgram("pdf"), "/usr/bin/evince") << "a cancelled dialog loses nothing";
    EXPECT_TRUE(d.told.empty()) << "nothing registered, nothing told";
    // Cleaned to "PDF", which replaces the program in the existing pdf registration. The message
    // shows the cleaned extension, not the text as typed.
    d.extension = " ..PDF ";
    d.program = "/opt/阅读器/okular";
    EXPECT_EQ(search::registerThroughDialogs(s.store, d), search::RegisterResult::Written);
    EXPECT_EQ(s.store.registeredProgram("pdf"), "/opt/阅读器/okular");
    EXPECT_EQ(d.told, std::vector<std::string>{"已登记：.PDF 文档今后用 /opt/阅读器/okular 打开。"});
}

TEST(DefaultFolder, SavedReadBackOrHome) {
    Store s;
    // Nothing is saved yet, so the start folder falls back to home.
    EXPECT_EQ(search::startFolder(s.store), search::homeFolder());
    EXPECT_TRUE(s.store.saveDefaultFolder(s.dir.path().toStdString()));
    EXPECT_EQ(search::startFolder(s.store), s.dir.path().toStdString());
    EXPECT_TRUE(s.store.saveDefaultFolder("/"));
    EXPECT_EQ(search::startFolder(s.store), "/");
    // The root already ends in its separator and gains no second one, while several at the end of
    // a path shrink to one.
    EXPECT_EQ(search::withOneSeparator("/"), "/");
    EXPECT_EQ(search::withOneSeparator("/a/b//"), "/a/b/");
    // Overwrites the saved folder behind the store's back; the next read must see it, so the value
    // can't be cached. The path decodes from GBK correctly but names no folder on this system, so
    // defaultFolder still returns it while startFolder falls back to home.
    s.put("MRLJ.txt", "D:\\\xd7\xca\xc1\xcf\r\n"); // D:\资料 from an old installation
    EXPECT_EQ(s.store.defaultFolder(), "D:\\资料");
    EXPECT_EQ(search::startFolder(s.store), search::homeFolder());
}

// A folder typed or pasted into the start folder's line names the path a shell's cd would take.
TEST(TypedFolder, TildeRelativeUriAndDotsResolvedByName) {
    // Neither folder has to exist, as the paths are resolved as text. "../备份" from /srv/资料 drops
    // the last component and gives /srv/备份, and ".." at the root stays at the root. In a file URI,
    // percent escapes become raw bytes, so GBK ones stay GBK, and an incomplete escape such as the
    // "%" in "100%" is kept. A URI naming a host other than localhost gives no folder, and neither
    // does blank input.
    const std::string home = "/home/王工", here = "/srv/资料";
    const struct {
        const char* typed;
        std::optional<std::string> folder;
    } cases[] = {
        {"~", "/home/王工"},
        {"~/", "/home/王工"},
        {"~/图纸/旧", "/home/王工/图纸/旧"},
        {"  ~/x \n", "/home/王工/x"},
        {"~other/x", "/srv/资料/~other/x"}, // another user's home is not guessed: a name here
        {"a~/b", "/srv/资料/a~/b"},
        {"sub", "/srv/资料/sub"},
        {"../备份", "/srv/备份"},
        {"/a//b/./c/../d/", "/a/b/d"},
        {"/..", "/"},
        {"/", "/"},
        {"file:///mnt/%E5%9B%BE%E7%BA%B8/%B9%A4%B3%CC", "/mnt/图纸/\xb9\xa4\xb3\xcc"},
        {"file://localhost/tmp/a%20b", "/tmp/a b"},
        {"file:///tmp/100%", "/tmp/100%"},
        {"file://server/share", std::nullopt},
        {"", std::nullopt},
        {" \t\r\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search::typedFolder(c.typed, home, here), c.folder) << c.typed;
}

// A folder whose name is GBK is shown, and so typed or completed, legibly: its bytes come back
// from the folders known, the rest of what was typed as typed.
TEST(TypedFolder, ShownNamesGoBackToTheirBytes) {
    const std::string gbk = "/mnt/\xb9\xa4\xb3\xcc"; // 工程 in GBK
    // The GBK folder is known only as the parent of a longer path, so leading parts of known paths
    // must match too. "/mnt/工" is a near miss: its shown name is the beginning of 工程, but it is a
    // different component.
    const std::vector<std::string> known = {"/home/a", gbk + "/\xb5\xe7\xc2\xb7", "/mnt/工"};
    EXPECT_EQ(search::shownPath(gbk), "/mnt/工程");
    EXPECT_EQ(search::shownToBytes("/mnt/工程", known), gbk);
    // The first two names after /mnt are known and return to GBK. 新 matches nothing known and
    // keeps its UTF-8 bytes, so the result mixes both encodings.
    EXPECT_EQ(search::shownToBytes("/mnt/工程/电路/新", known), gbk + "/\xb5\xe7\xc2\xb7/新");
    EXPECT_EQ(search::shownToBytes("/mnt/工程/", known), gbk + "/");
    // Components match whole: 工程师 merely begins with 工程 and is left as typed.
    EXPECT_EQ(search::shownToBytes("/mnt/工程师", known), "/mnt/工程师");
    EXPECT_EQ(search::shownToBytes("/home/b", known), "/home/b");
    EXPECT_EQ(search::shownToBytes("/mnt/工程", {}), "/mnt/工程");
}

// The folders searched from are kept newest first, each once, ten of them; the folders kept (收藏)
// in the order they were added; both byte for byte across a restart, in the one options file.
TEST(SearchOptions, RecentAndKeptFoldersSurviveARestart) {
    QTemporaryDir d;
    const std::string file = d.path().toStdString() + "/qiaojiang.conf";
    const std::string gbk = "/mnt/\xb9\xa4\xb3\xcc";
    {
        search::SearchOptions options(file);
        EXPECT_TRUE(options.recentFolders().empty());
        EXPECT_TRUE(options.bookmarks().empty());
        // After twelve additions the list runs from /f12 down to /f3. Adding /f5 again moves it to
        // the front without changing the length, and the GBK folder then pushes out /f3, the
        // oldest. Adding that folder a second time changes nothing.
        for (int i = 1; i <= 12; ++i)
            options.addRecentFolder("/f" + std::to_string(i));
        options.addRecentFolder("/f5");
        options.addRecentFolder(gbk);
        options.addRecentFolder(gbk);
        // Only absolute paths without a trailing separator are taken, so one folder can't appear
        // under two spellings.
        for (const char* refused : {"", "relative", "/trailing/"})
            options.addRecentFolder(refused);
        EXPECT_TRUE(options.addBookmark(gbk));
        EXPECT_TRUE(options.addBookmark("/"));
        EXPECT_TRUE(options.addBookmark("/srv/资料"));
        // False means nothing was added, here because the folder is already kept and on the next
        // line because the path is relative.
        EXPECT_FALSE(options.addBookmark(gbk));
        EXPECT_FALSE(options.addBookmark("relative"));
        options.removeBookmark("/");
        options.removeBookmark("/not/kept");
    }
    const std::vector<std::string> recent = {gbk,   "/f5", "/f12", "/f11", "/f10",
                                             "/f9", "/f8", "/f7",  "/f6",  "/f4"};
    // A second object on the same file plays the restart: what it returns can only have come from
    // disk.
    search::SearchOptions again(file);
    EXPECT_EQ(again.recentFolders(), recent);
    EXPECT_EQ(again.bookmarks(), (std::vector<std::string>{gbk, "/srv/资料"}));
    // Saving one setting must not write or disturb the others.
    EXPECT_EQ(again.excludedFolders(), search::SearchOptions::defaultExcludedFolders()) << "untouched";
    again.removeBookmark(gbk);
    again.removeBookmark("/srv/资料");
    EXPECT_TRUE(search::SearchOptions(file).bookmarks().empty());
    EXPECT_EQ(search::SearchOptions(file).recentFolders(), recent);
    // /c moves to the front, then the limit of two drops /b, the last one.
    EXPECT_EQ(search::withNewest({"/a", "/b", "/c"}, "/c", 2), (std::vector<std::string>{"/c", "/a"}));

    // A hand-edited file: what no start folder can be is dropped, a folder twice kept once, and
    // no more than ten are taken.
    QByteArray edited("relative\0/x/\0/x\0/x\0\0/", 21);
    // The NUL is the separator between folders, so the size is passed explicitly; without it
    // QByteArray would stop at the NUL and append nothing. With /x and / already accepted, eight
    // of these twelve fit within ten, /n0 to /n7.
    for (int i = 0; i < 12; ++i)
        edited += QByteArray("\0/n", 3) + QByteArray::number(i);
    base::writeSetting(file, "search/recentFolders", edited);
    const std::vector<std::string> kept = search::SearchOptions(file).recentFolders();
    EXPECT_EQ(kept,
              (std::vector<std::string>{"/x", "/", "/n0", "/n1", "/n2", "/n3", "/n4", "/n5", "/n6", "/n7"}));
}

TEST(Opening, ExtensionAndShortLabel) {
    // The label is the first twenty characters of the path, three dots, and the name without its
    // last extension. "/home/user/downloads" is exactly twenty long. Only the last dot counts, so
    // the extension is "gz" and the name keeps ".tar".
    const search::OpeningPlan plan =
        search::planOpening("archive.tar.gz", "/home/user/downloads/archive.tar.gz");
    EXPECT_EQ(plan.extension, "gz");
    EXPECT_EQ(plan.label, "/home/user/downloads...archive.tar");
    // A path shorter than twenty characters is used whole.
    EXPECT_EQ(search::planOpening("a.txt", "/a.txt").label, "/a.txt...a");
    // Without a dot: no extension, and the label ends in the whole name.
    const search::OpeningPlan readme = search::planOpening("README", "/docs/projects/alpha/README");
    EXPECT_EQ(readme.extension, "");
    EXPECT_EQ(readme.label, "/docs/projects/alpha...README");
    EXPECT_EQ(search::planOpening("notes.", "/notes.").extension, "");
    // Twenty characters, not bytes.
    EXPECT_EQ(
        search::planOpening("变压器计算手册大全.pdf", "/mnt/资料/电工手册/变压器计算手册大全.pdf").label,
        "/mnt/资料/电工手册/变压器计算手册...变压器计算手册大全");
}

// A program that records its arguments, one per line, after their count.
struct Recorder {
    QTemporaryDir dir;
    std::string program = dir.path().toStdString() + "/record";
    std::string out = dir.path().toStdString() + "/args";
    // The script writes to a .part file and renames it when done, so the output file appears only
    // once complete and wait can't read half of it. It must also be made executable, because it is
    // started as a program.
    Recorder() {
        std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out << ".part'\nmv '"
                               << out << ".part' '" << out << "'\n";
        fs::permissions(program, fs::perms::owner_all);
    }
    // The launched program runs on its own, so its output is polled for, up to 200 times 25 ms,
    // about five seconds.
    std::string wait() const {
        for (int i = 0; i < 200 && !fs::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return slurp(out);
    }
};

TEST(Opening, RegisteredProgramGetsThePathAsOneArgument) {
    Store s;
    Recorder r;
    s.store.registerProgram("txt", r.program);
    QTemporaryDir docs;
    // A shell would split this name at the spaces, end the command at the semicolon and run $(id).
    // The path must reach the program without being parsed as a command.
    std::string doc = docs.path().toStdString() + "/my \"notes\"; rm -rf x $(id).txt";
    std::ofstream(doc) << "x";
    platform::ShellLauncher launcher;
    // The number is the offset at which the name starts in the path: the folder's length plus one
    // for the slash.
    search::SearchResult result{doc, docs.path().toStdString().size() + 1,
                                "my \"notes\"; rm -rf x $(id).txt"};
    const search::OpeningReport report = search::openDocument(s.store, result, launcher);
    EXPECT_EQ(report.typeText, "你选择的是txt文件");
    // The leading 1 is the script's argument count. A path split into several arguments would give
    // a higher number.
    EXPECT_EQ(r.wait(), "1\n" + doc + "\n");
}

TEST(Opening, FailuresReportTheErrorText) {
    Store s;
    platform::ShellLauncher launcher;
    search::SearchResult gone{"/nonexistent/folder/file.pdf", 19, "file.pdf"};
    const search::OpeningReport report = search::openDocument(s.store, gone, launcher);
    // With the document gone there is no type line at all, only the error as status text.
    EXPECT_EQ(report.typeText, std::nullopt);
    EXPECT_EQ(report.statusText, "程序打开错误！");
    s.store.registerProgram("doc", "/nonexistent/program");
    search::SearchResult doc{"/tmp/x.doc", 5, "x.doc"};
    EXPECT_EQ(search::openDocument(s.store, doc, launcher).statusText, "程序打开错误！");
}

// A document without an extension goes to the default handler: no association is looked up,
// not even one stored under an empty extension.
TEST(Opening, ANameWithoutAnExtensionOpensWithTheDefaultHandler) {
    // Notes each call and reports success, so openDocument follows its normal path without
    // starting a process. The prefix "default" tells the two ways of opening apart.
    struct Recording : search::Launcher {
        std::vector<std::string> calls;
        bool openWithDefault(const std::string& path) override {
            calls.push_back("default " + path);
            return true;
        }
        bool startProgram(const std::string& program, const std::string& path) override {
            calls.push_back(program + " " + path);
            return true;
        }
        void showInFolder(const std::string&, std::function<void()>) override {}
    } launcher;
    Store s;
    // This is the file an empty extension would lead to if it were simply joined with ".txt". The
    // program in it must not be started.
    s.put(".txt", "/usr/bin/never\r\n");
    s.put("txt.txt", "/usr/bin/editor\r\n");
    const std::pair<const char*, const char*> cases[] = {
        {"Makefile", "/src/project/Makefil...Makefile"}, // the path's first 20 characters
        {"notes.", "/src/project/notes....notes"},       // shorter than 20, then the name before its dot
    };
    for (const auto& [name, label] : cases) {
        // 13 is the length of "/src/project/", where the name begins.
        const search::SearchResult doc{std::string("/src/project/") + name, 13, name};
        const search::OpeningReport report = search::openDocument(s.store, doc, launcher);
        EXPECT_EQ(launcher.calls.back(), "default " + doc.path);
        // The extension's place in the sentence is simply empty. On success the status text is the
        // label; on failure it is the error message.
        EXPECT_EQ(report.typeText, "你选择的是文件") << name;
        EXPECT_EQ(report.statusText, label);
    }
    // One call for each document, so the default handler was not tried in addition to something
    // else.
    EXPECT_EQ(launcher.calls.size(), 2u);
}

struct Files {
    QTemporaryDir dir;
    std::string at(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
    void put(const std::string& name, const std::string& text) const { std::ofstream(at(name)) << text; }
};

TEST(Move, RenamesNeverReplaces) {
    Files f;
    f.put("a.txt", "alpha");
    f.put("b.txt", "beta");
    fs::create_directory(f.at("sub"));
    EXPECT_EQ(search::moveFile(f.at("a.txt"), f.at("b.txt")), search::MoveResult::DestinationTaken);
    EXPECT_EQ(slurp(f.at("b.txt")), "beta");
    // Moving a file onto itself counts as a taken destination and leaves the file in place.
    EXPECT_EQ(search::moveFile(f.at("a.txt"), f.at("a.txt")), search::MoveResult::DestinationTaken);
    EXPECT_EQ(search::moveFile(f.at("a.txt"), f.at("sub/a2.txt")), search::MoveResult::Moved);
    EXPECT_FALSE(fs::exists(f.at("a.txt")));
    EXPECT_EQ(slurp(f.at("sub/a2.txt")), "alpha");
    EXPECT_EQ(search::moveFile(f.at("missing"), f.at("c.txt")), search::MoveResult::SourceGone);
    // A missing destination folder is not created; the move fails and the source stays whole.
    EXPECT_EQ(search::moveFile(f.at("b.txt"), f.at("no/such/folder/b.txt")), search::MoveResult::Failed);
    EXPECT_EQ(slurp(f.at("b.txt")), "beta");
}

// /dev/shm is a tmpfs: another file system than the temporary folder, where there is one.
TEST(Move, AcrossFileSystemsKeepsContentModeAndTimesAndLosesNothingOnFailure) {
    Files f;
    struct stat here, there;
    // The tests run left to right, so both structures are filled before their device numbers are
    // compared. Equal numbers mean one file system, where a plain rename would do and the copying
    // path would not be exercised.
    if (stat("/dev/shm", &there) != 0 || stat(f.dir.path().toLocal8Bit().constData(), &here) != 0 ||
        here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system to move to";
    QTemporaryDir other(QStringLiteral("/dev/shm/qiaojiang-test-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    const std::string big(3 << 20, 'z');
    f.put("doc.pdf", big);
    fs::permissions(f.at("doc.pdf"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    struct stat before;
    stat(f.at("doc.pdf").c_str(), &before);
    const std::string target = other.path().toStdString() + "/doc.pdf";

    // Each name is a point at which moveFile asks its third argument whether to fail. They must
    // match the names it uses: a misspelt one would inject no failure, the move would succeed and
    // the expectation would not hold.
    for (const char* step : {"copy", "attributes", "flush", "link", "check"}) {
        // Compares the text, as comparing two char pointers would only compare addresses.
        auto failHere = [&](const char* s) { return std::string(s) == step; };
        // A failure at "check" stands for a source that changed while it was being copied, which
        // has a result of its own.
        const auto expected =
            std::string(step) == "check" ? search::MoveResult::SourceChanged : search::MoveResult::Failed;
        EXPECT_EQ(search::moveFile(f.at("doc.pdf"), target, failHere), expected) << step;
        EXPECT_EQ(slurp(f.at("doc.pdf")), big) << "the source is whole after a failure at " << step;
        // The iterator also returns hidden names, so a leftover temporary copy would be counted as
        // well as a finished target.
        EXPECT_EQ(std::distance(fs::directory_iterator(other.path().toStdString()), fs::directory_iterator()),
                  0)
            << "nothing is left behind after a failure at " << step;
    }
    // Works on the same source and target as the five failed attempts, so none of them may have
    // harmed the source or occupied the target.
    EXPECT_EQ(search::moveFile(f.at("doc.pdf"), target), search::MoveResult::Moved);
    EXPECT_FALSE(fs::exists(f.at("doc.pdf")));
    EXPECT_EQ(slurp(target), big);
    struct stat after;
    stat(target.c_str(), &after);
    // The mask keeps the permission and special bits and drops the file type. Times are compared
    // in whole seconds.
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);

    f.put("again.pdf", "new");
    // The rule against replacing a file holds across file systems too, where the move is a copy
    // and not a rename.
    EXPECT_EQ(search::moveFile(f.at("again.pdf"), target), search::MoveResult::DestinationTaken);
    EXPECT_EQ(slurp(target), big);
    EXPECT_EQ(slurp(f.at("again.pdf")), "new");
}

} // namespace
