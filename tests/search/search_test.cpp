#include "search/match/file_names.h"
#include "search/match/name_match.h"
#include "search/search_texts.h"
#include "search/walk/background_search.h"
#include "search/walk/folder_listing.h"
#include "search/walk/folder_walk.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A temporary folder tree built from relative paths; a path ending in '/' is a folder.
class Tree {
public:
    explicit Tree(std::initializer_list<std::string> paths = {}) {
        for (const std::string& p : paths)
            add(p);
    }
    void add(const std::string& relative) {
        fs::path p = root() + relative;
        if (relative.back() == '/') {
            fs::create_directories(p);
        } else {
            fs::create_directories(p.parent_path());
            std::ofstream(p) << "x";
        }
    }
    std::string root() const { return m_dir.path().toStdString() + "/"; }

    std::vector<std::string> find(const std::string& text, search::WalkOutcome* outcome = nullptr,
                                  const search::WalkOptions& options = {}) const {
        std::atomic<bool> searching{true};
        search::WalkOutcome o = search::walkFolders(root(), text, searching, options);
        std::vector<std::string> relative;
        for (const search::SearchResult& r : o.results) {
            EXPECT_EQ(r.path.rfind(root(), 0), 0u);
            relative.push_back(r.path.substr(root().size()));
        }
        if (outcome)
            *outcome = std::move(o);
        return relative;
    }

private:
    QTemporaryDir m_dir;
};

using Paths = std::vector<std::string>;

TEST(NameMatch, ContainsTheTextWithoutRegardToCase) {
    const struct {
        const char* text;
        const char* name;
        bool match;
    } cases[] = {
        {"abc", "ABC.TXT", true},
        {"abc", "xabcx.doc", true},
        {"abc", "report.abc", true},
        {"abc", "ab.c", false},
        {"a?c", "abc.txt", true},
        {"a?c", "a1c.doc", true},
        {"a?c", "ac.doc", false},
        {"*.pdf", "手册.PDF", true},
        {"*.pdf", "pdf", false},
        {"a*z", "aXYZ", true},
        {"ä", "BÄR.txt", true},
        {"σ", "ΣΙΓΜΑ", true},
        {"测试", "电路测试报告.doc", true},
        {"测试", "测验.doc", false},
        {"ＡＢ", "ａｂ.txt", true},
        {"abc", "", false},
        // A '*' or '?' of the text is a wildcard, also where the name holds a '*' of its own.
        {"a*", "*ba", true},
        {"?", "*", true},
        {"*a*b", "x*ab", true},
        {"a*b", "*a*c", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search::NameMatcher(c.text).matches(c.name), c.match) << c.text << " in " << c.name;
    EXPECT_EQ(search::searchPattern("abc"), "*abc*.*");
}

TEST(Walk, FindsFilesNotFoldersAndSearchesInsideMatchingFolders) {
    Tree t{"ABC.TXT",       "xabcx.doc",   "report.abc",      "other.txt",
           "abc/inner.abc", "abc/deeper/", ".hidden/abc.txt", "sub/.abc-hidden-file"};
    EXPECT_EQ(t.find("abc"),
              (Paths{"ABC.TXT", "report.abc", "xabcx.doc", "abc/inner.abc", "sub/.abc-hidden-file"}));
    EXPECT_EQ(t.find("a?c"), t.find("abc"));
}

TEST(Walk, OwnMatchesFirstThenEachSubfolderTreeInNameOrder) {
    Tree t{"b/x1", "b/a/x2", "a/z/x3", "a/x4", "x5", "c/x6"};
    const Paths order{"x5", "a/x4", "a/z/x3", "b/x1", "b/a/x2", "c/x6"};
    for (unsigned threads : {1u, 2u, 8u}) {
        search::WalkOptions options;
        options.threads = threads;
        EXPECT_EQ(t.find("x", nullptr, options), order) << threads << " threads";
    }
}

// One folder's listing, as the walk takes it, without the walk: files and links to files in
// name order, subfolders (not dot-folders, not links) in name order with their inodes; nothing
// else. A stop said before the listing gives nothing.
TEST(FolderListing, WhatAFolderHolds) {
    Tree t{"b.txt", "a.txt", ".dotfile", "sub/", ".hidden/", "zeta/"};
    const std::string root = t.root();
    ASSERT_EQ(symlink((root + "a.txt").c_str(), (root + "link-to-file").c_str()), 0);
    ASSERT_EQ(symlink((root + "sub").c_str(), (root + "link-to-folder").c_str()), 0);
    ASSERT_EQ(symlink((root + "nowhere").c_str(), (root + "dangling").c_str()), 0);
    mkfifo((root + "fifo").c_str(), 0600);
    const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::vector<char> buffer(search::kListingBuffer);
    search::FolderEntries entries;
    ASSERT_EQ(search::listFolder(fd, entries, buffer, {}), 0);
    EXPECT_EQ(entries.files, (std::vector<std::string>{".dotfile", "a.txt", "b.txt", "link-to-file"}));
    ASSERT_EQ(entries.folders.size(), 2u);
    EXPECT_EQ(entries.folders[0].first, "sub");
    EXPECT_EQ(entries.folders[1].first, "zeta");
    struct stat sub;
    stat((root + "sub").c_str(), &sub);
    EXPECT_EQ(entries.folders[0].second, sub.st_ino);
    lseek(fd, 0, SEEK_SET);
    EXPECT_EQ(search::listFolder(fd, entries, buffer, [] { return false; }), -1);
    EXPECT_TRUE(entries.files.empty());
    close(fd);
}

// Results are told as they settle, in order: the first before the walk lists what comes after it,
// and all of them, once each, by its end, whatever the threads.
TEST(Walk, ResultsAreToldAsTheySettle) {
    Tree t{"a/hit-first"};
    for (int i = 0; i < 60; ++i)
        t.add("z" + std::to_string(100 + i) + "/hit" + std::to_string(i));
    for (unsigned threads : {1u, 4u}) {
        std::vector<std::string> told, events;
        search::WalkOptions options;
        options.threads = threads;
        std::mutex eventsLock; // the walk's threads list, the caller's thread is told
        options.onSettled = [&](std::span<const search::SearchResult> settled) {
            {
                std::lock_guard lock(eventsLock);
                events.push_back("told");
            }
            for (const search::SearchResult& r : settled)
                told.push_back(r.path);
        };
        options.onListing = [&](const std::string& name) {
            std::lock_guard lock(eventsLock);
            if (name == "z159")
                events.push_back("listing the last");
        };
        std::atomic<bool> searching{true};
        search::WalkOutcome o = search::walkFolders(t.root(), "hit", searching, options);
        std::vector<std::string> all;
        for (const search::SearchResult& r : o.results)
            all.push_back(r.path);
        EXPECT_EQ(told, all) << threads << " threads";
        ASSERT_EQ(all.size(), 61u);
        if (threads == 1) {
            ASSERT_FALSE(events.empty());
            EXPECT_EQ(events.front(), "told") << "the first result is told before the rest is listed";
        }
    }
}

// However many threads list the folders, the results come in the one depth-first order.
TEST(Walk, ParallelWalkKeepsTheOrderOnABiggerTree) {
    Tree t;
    for (int a = 0; a < 12; ++a)
        for (int b = 0; b < 12; ++b) {
            t.add("d" + std::to_string(a) + "/e" + std::to_string(b) + "/hit");
            t.add("d" + std::to_string(a) + "/hit" + std::to_string(b));
        }
    search::WalkOptions one;
    one.threads = 1;
    Paths reference = t.find("hit", nullptr, one);
    EXPECT_EQ(reference.size(), 288u);
    for (unsigned threads : {2u, 4u, 8u}) {
        search::WalkOptions options;
        options.threads = threads;
        EXPECT_EQ(t.find("hit", nullptr, options), reference) << threads << " threads";
    }
}

TEST(Walk, TheStoreHolds3001AndTheRestIsNotSearched) {
    Tree t;
    for (int i = 0; i < 3002; ++i)
        t.add("a/m" + std::to_string(10000 + i));
    t.add("b/m-late");
    search::WalkOutcome outcome;
    std::vector<std::string> entered;
    search::WalkOptions options;
    options.onFolder = [&](const std::string& folder) { entered.push_back(folder); };
    Paths found = t.find("m", &outcome, options);
    EXPECT_EQ(entered.size(), 2u) << "the walk ends before the next folder";
    EXPECT_EQ(found.size(), 3001u);
    EXPECT_TRUE(outcome.full);
    EXPECT_EQ(found.back(), "a/m13000");
    EXPECT_EQ(std::count(found.begin(), found.end(), "b/m-late"), 0);
}

TEST(Walk, StopsInTheMiddle) {
    Tree t{"a/hit1", "b/hit2", "c/hit3"};
    std::atomic<bool> searching{true};
    search::WalkOptions options;
    options.onFolder = [&](const std::string& folder) {
        if (folder.ends_with("/b/"))
            searching = false;
    };
    search::WalkOutcome o = search::walkFolders(t.root(), "hit", searching, options);
    ASSERT_EQ(o.results.size(), 1u);
    EXPECT_TRUE(o.results[0].path.ends_with("a/hit1"));
    EXPECT_TRUE(o.stopped);
}

TEST(Walk, LinksToFoldersAreNotEnteredLinksToFilesAreFiles) {
    Tree t{"real/doc-abc.txt"};
    fs::create_directory_symlink(t.root(), t.root() + "real/loop");
    fs::create_directory_symlink(t.root() + "real", t.root() + "abc-folder-link");
    fs::create_symlink(t.root() + "real/doc-abc.txt", t.root() + "link-abc.txt");
    fs::create_symlink(t.root() + "missing", t.root() + "dangling-abc");
    EXPECT_EQ(t.find("abc"), (Paths{"link-abc.txt", "real/doc-abc.txt"}));
}

TEST(Walk, EntriesThatVanishDuringTheWalkAreSkipped) {
    Tree t{"a/hit1", "b/hit2", "b/c/hit3", "d/hit4"};
    search::WalkOptions options;
    options.threads = 1; // so that the folders are listed exactly when the walk reaches them
    options.onFolder = [&](const std::string& folder) {
        if (folder.ends_with("/a/"))
            fs::remove_all(t.root() + "b");
    };
    EXPECT_EQ(t.find("hit", nullptr, options), (Paths{"a/hit1", "d/hit4"}));
}

TEST(Walk, UnreadableFolderContributesNothing) {
    Tree t{"locked/hit1", "open/hit2"};
    fs::permissions(t.root() + "locked", fs::perms::none);
    Paths found = t.find("hit");
    fs::permissions(t.root() + "locked", fs::perms::owner_all);
    if (geteuid() == 0)
        EXPECT_EQ(found, (Paths{"locked/hit1", "open/hit2"})) << "root reads every folder";
    else
        EXPECT_EQ(found, (Paths{"open/hit2"}));
}

TEST(Walk, GbkNamesAreFoundListedLegiblyAndKeepTheirBytes) {
    Tree t{"电路/"};
    const std::string gbkName = "\xb5\xe7\xc2\xb7\xb2\xe2\xca\xd4.doc"; // 电路测试.doc in GBK
    std::ofstream(t.root() + "电路/" + gbkName) << "x";
    search::WalkOutcome o;
    EXPECT_EQ(t.find("测试", &o), (Paths{"电路/" + gbkName}));
    ASSERT_EQ(o.results.size(), 1u);
    EXPECT_EQ(o.results[0].displayName, "电路测试.doc");
    EXPECT_EQ(o.results[0].name(), gbkName);
    EXPECT_TRUE(fs::exists(o.results[0].path));
    EXPECT_EQ(search::displayPath(o.results[0].path).substr(t.root().size()), "电路/电路测试.doc");
    EXPECT_EQ(search::displayText("ab\x81"), "ab\\x81");
}

// Bytes that stand for no character of any encoding tried are shown as their escapes, not as the
// private-use glyphs the GBK tables give them; the rest of such a name still reads.
TEST(Names, BytesOfNoCharacterShowAsEscapes) {
    const struct {
        const char* raw;
        const char* shown;
    } cases[] = {
        {"\xff", "\\xFF"},
        {"\xb5\xe7\xc2\xb7\xff.doc", "电路\\xFF.doc"},
        {"\xfe\xfe\xb2\xe2.txt", "\\xFE\\xFE测.txt"}, // a user-defined pair before 测
        {"\x80.txt", "€.txt"},                        // the one GBK byte that is a character
        // Neither GBK nor GB18030 ends a lead byte left at the end: the readable runs stay as
        // they are, wherever they lie.
        {"report.doc\x81", "report.doc\\x81"},
        {"\xe7\x94\xb5\xe8\xb7\xaf\xe5\x9b\xbe-v2\x81", "电路图-v2\\x81"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search::displayText(c.raw), c.shown) << c.raw;
}

// Characters that show nothing or reorder text are drawn as marks, so that two names never look
// the same: zero-width ones, the soft hyphen, the Hangul filler, the byte-order mark.
TEST(Names, InvisibleCharactersAreShownAsMarks) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"a\u200bb", "a<U+200B>b"},     {"a\u200cb", "a<U+200C>b"},     {"a\u200db", "a<U+200D>b"},
        {"a\u2060b", "a<U+2060>b"},     {"\ufeffab", "<U+FEFF>ab"},     {"a\u00adb", "a<U+00AD>b"},
        {"\u3164.txt", "<U+3164>.txt"}, {"x\u202etxt", "x<U+202E>txt"}, {"a\nb", "a\u240ab"},
        {"a\u034fb", "a<U+034F>b"},     {"a\u17b4b", "a<U+17B4>b"},     {"a\u17b5b", "a<U+17B5>b"},
        {"a\u180eb", "a<U+180E>b"},     {"a\u2064b", "a<U+2064>b"},     {"a\uffa0b", "a<U+FFA0>b"},
        {"a\u2065b", "a\u2065b"},       {"a\u009fb", "a<U+009F>b"},     {"a\u00a0b", "a\u00a0b"},
        {"报告.doc", "报告.doc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search::visibleText(c.name), c.shown) << c.name;
}

TEST(Texts, SummaryAndElapsedTime) {
    EXPECT_EQ(search::summaryText(12, "*abc*.*"), "共找到  12 个文件匹配 \"*abc*.*\"");
    const std::pair<int, const char*> times[] = {{0, "用时_0秒"},      {1, "用时_0.1秒"},
                                                 {20, "用时_2秒"},     {25, "用时_2.5秒"},
                                                 {123, "用时_12.3秒"}, {36000, "用时_3600秒"}};
    for (auto [ticks, text] : times)
        EXPECT_EQ(search::elapsedText(ticks), text);
}

TEST(BackgroundSearch, RunsOffThreadAndStops) {
    Tree t;
    for (int i = 0; i < 300; ++i)
        t.add("f" + std::to_string(i) + "/g/h/file" + std::to_string(i));
    search::BackgroundSearch s;
    std::atomic<int> finished{0};
    ASSERT_TRUE(s.start(t.root(), "file", false, [&] { ++finished; }));
    s.stop();
    search::WalkOutcome stopped = s.takeOutcome();
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(finished, 1);
    EXPECT_LT(stopped.results.size(), 300u);

    ASSERT_TRUE(s.start(t.root(), "file", false, {}));
    search::WalkOutcome full = s.takeOutcome();
    EXPECT_EQ(full.results.size(), 300u);
    EXPECT_FALSE(full.stopped);
}

// A walk that waits on a folder that does not answer (here its walking thread is held inside
// "stuck") is left behind once stopped: it counts as finished, with nothing found, it tells
// nobody, a new search can start, and the search object goes without waiting for it for ever.
TEST(BackgroundSearch, AStuckWalkIsLeftBehind) {
    Tree t{"stuck/x/file1", "other/file2"};
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    auto holdInside = [gate](const std::string& folder) {
        if (folder.find("/stuck/") == std::string::npos)
            return;
        std::unique_lock lock(gate->mutex);
        gate->opened.wait(lock, [&] { return gate->open; });
    };
    auto waitUntilInside = [](const search::BackgroundSearch& s) {
        for (int i = 0; i < 500 && s.currentFolder().find("/stuck/") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    std::atomic<int> told{0};
    {
        search::BackgroundSearch s;
        s.setFolderHook(holdInside);
        ASSERT_TRUE(s.start(t.root(), "file", false, [&] { ++told; }));
        waitUntilInside(s);
        EXPECT_FALSE(s.leaveIfStuck(std::chrono::milliseconds(0))) << "not told to stop";
        s.stop();
        EXPECT_FALSE(s.leaveIfStuck(std::chrono::seconds(60))) << "still within its grace";
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_TRUE(s.leaveIfStuck(std::chrono::milliseconds(10)));
        EXPECT_TRUE(s.finished());
        EXPECT_FALSE(s.searching());
        const search::WalkOutcome none = s.takeOutcome();
        EXPECT_TRUE(none.stopped);
        EXPECT_TRUE(none.results.empty());

        s.setFolderHook({});
        ASSERT_TRUE(s.start(t.root(), "file2", false, {}));
        EXPECT_EQ(s.takeOutcome().results.size(), 1u);
    }
    const auto began = std::chrono::steady_clock::now();
    {
        search::BackgroundSearch s;
        s.setFolderHook(holdInside);
        ASSERT_TRUE(s.start(t.root(), "file", false, [&] { ++told; }));
        waitUntilInside(s);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - began,
              search::BackgroundSearch::kGrace + std::chrono::seconds(5));
    {
        std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->opened.notify_all();
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the walks left behind end now
    EXPECT_EQ(told, 0);
}

} // namespace
