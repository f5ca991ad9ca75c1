// The index of a folder's tree: its file, read in place and never trusted when damaged; checked
// against the tree after every kind of change, it answers exactly as a walk of the tree does.
#include "search/index/folder_index.h"
#include "search/index/index_build.h"
#include "search/index/index_watcher.h"
#include "search/index/instant_search.h"
#include "search/index/kept_index.h"
#include "search/walk/folder_walk.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace fs = std::filesystem;

namespace {

// What a search gives, in a form two searches can be compared by.
struct Answer {
    std::vector<std::string> paths;
    std::vector<std::string> names;
    std::vector<std::pair<std::string, int>> unreadable;
    bool full = false;
    bool operator==(const Answer&) const = default;
};

Answer answerOf(const search::WalkOutcome& o) {
    Answer a;
    for (const search::SearchResult& r : o.results) {
        a.paths.push_back(r.path);
        a.names.push_back(r.displayName + "|" + std::string(r.name()));
    }
    for (const search::UnreadableFolder& u : o.unreadable)
        a.unreadable.emplace_back(u.path, u.error);
    a.full = o.full;
    return a;
}

struct Search {
    const char* text;
    bool smart;
    std::size_t capacity;
};

// Texts that each select differently: every name, a few, a wildcard, pinyin, and a cut store.
constexpr Search kSearches[] = {
    {"", false, SIZE_MAX},
    {"a", false, SIZE_MAX},
    {"TXT", false, SIZE_MAX},
    {"a?c", false, SIZE_MAX},
    {"wx", true, SIZE_MAX},
    {"x", false, 3},
    {".", false, 5},
    {"维修", false, SIZE_MAX},
    {"X2.T", false, SIZE_MAX},
    {"手册.PDF", false, SIZE_MAX},
    {"x1.txtx", false, SIZE_MAX},
    {"t", false, SIZE_MAX},
    {"zaq", false, SIZE_MAX},
    // Smart rules whose names of ASCII alone are passed over unless they hold the longest plain
    // keyword: Han names by their readings still reach the matcher.
    {"x1 TXT", true, SIZE_MAX},
    {"wxsc PDF", true, SIZE_MAX},
    {"x*t ab", true, SIZE_MAX},
    {"ｘ１", true, SIZE_MAX},
};

// The superuser reads every folder: a test of an unreadable one runs meanwhile as nobody, who
// is let into the test's folder, and is the superuser again after it.
class AsAnotherUser {
public:
    explicit AsAnotherUser(const std::string& folder) {
        if (geteuid() != 0)
            return;
        // The superuser's group too: nobody keeps the groups it had.
        fs::permissions(folder,
                        fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec,
                        fs::perm_options::add);
        if (seteuid(65534) != 0)
            return;
        m_was = 0;
        // A folder above that nobody may not pass through.
        m_ok = faccessat(AT_FDCWD, folder.c_str(), R_OK | X_OK, AT_EACCESS) == 0;
    }
    bool ok() const { return m_ok; }
    ~AsAnotherUser() {
        if (m_was) {
            EXPECT_EQ(seteuid(*m_was), 0);
        }
    }
    AsAnotherUser(const AsAnotherUser&) = delete;
    AsAnotherUser& operator=(const AsAnotherUser&) = delete;

private:
    std::optional<uid_t> m_was;
    bool m_ok = geteuid() != 0;
};

class IndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Everything here was made a moment ago; folders changed 20 ms before they were read are
        // trusted again once that much has passed.
        search::racyWindowNs = 20'000'000;
        root = m_dir.path().toStdString() + "/";
    }
    void TearDown() override {
        search::racyWindowNs = 3'000'000'000LL;
        clear(); // Qt's removal passes over names that are not UTF-8
    }
    void clear() const {
        for (const fs::directory_entry& e : fs::directory_iterator(root))
            fs::remove_all(e.path());
    }

    void add(const std::string& relative) const {
        fs::path p = root + relative;
        if (relative.back() == '/') {
            fs::create_directories(p);
        } else {
            fs::create_directories(p.parent_path());
            std::ofstream(p) << "x";
        }
    }
    void addTree() const {
        for (const char* p : {"a.txt", "B.TXT", "abc.doc", "维修手册.pdf", "sub/x1.txt", "sub/deep/x2.txt",
                              "sub/deep/abc", "other/axc.txt", "other/y/", "other/y/z/xyz.txt",
                              ".hidden/x3.txt", "sub/.dotfile", "empty/", "many/"})
            add(p);
        for (int i = 0; i < 40; ++i)
            add("many/x" + std::to_string(i) + ".dat");
        // A name of 97 bytes (an 'a' as its length) after one that ends in 'z': "zaq" is in neither.
        add("cross/p.txtz");
        add("cross/q" + std::string(96, 'w'));
        std::ofstream(root + "\xce\xac\xd0\xde.doc") << "x"; // 维修 in GBK: no UTF-8
    }

    static Answer walk(const std::string& folder, const Search& s) {
        std::atomic<bool> going{true};
        search::WalkOptions options;
        options.smart = s.smart;
        options.capacity = s.capacity;
        return answerOf(search::walkFolders(folder, s.text, going, options));
    }
    static Answer fromIndex(const search::FolderIndex& index, const Search& s) {
        return answerOf(search::queryIndex(index, {s.text, s.smart, s.capacity, 0}));
    }
    std::shared_ptr<const search::FolderIndex> build() const {
        std::atomic<bool> going{true};
        auto bytes = search::buildIndex(root, going);
        EXPECT_TRUE(bytes);
        return bytes ? search::FolderIndex::fromBytes(std::move(*bytes), root) : nullptr;
    }
    // The index brought up to date, then asked every search: each answer must be the walk's.
    std::shared_ptr<const search::FolderIndex> expectAgrees(std::shared_ptr<const search::FolderIndex> index,
                                                            const std::string& what) const {
        std::atomic<bool> going{true};
        search::FreshIndex fresh = search::recheckIndex(index, going, std::nullopt);
        EXPECT_TRUE(fresh.index) << what;
        if (!fresh.index)
            return index;
        for (const Search& s : kSearches)
            EXPECT_EQ(fromIndex(*fresh.index, s), walk(root, s)) << what << ", text \"" << s.text << "\"";
        return fresh.index;
    }
    static void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(40)); }

    std::string root;

private:
    QTemporaryDir m_dir;
};

TEST_F(IndexTest, BuiltIndexAnswersAsTheWalk) {
    addTree();
    auto index = build();
    ASSERT_TRUE(index);
    EXPECT_EQ(index->view().fileCount(), 53u); // the hidden folder's file is not among them
    for (const Search& s : kSearches)
        EXPECT_EQ(fromIndex(*index, s), walk(root, s)) << s.text;
    // Many threads over few names, or one: the same answer.
    const Search all{"", false, SIZE_MAX};
    EXPECT_EQ(answerOf(search::queryIndex(*index, {"", false, SIZE_MAX, 1})), walk(root, all));
    EXPECT_EQ(answerOf(search::queryIndex(*index, {"", false, SIZE_MAX, 7})), walk(root, all));
}

// After each change made outside, the next answer from the index is the walk's, byte for byte
// and in order.
TEST_F(IndexTest, AfterEachChangeTheIndexAnswersAsTheWalk) {
    const struct {
        const char* what;
        std::function<void(const std::string&)> change;
    } changes[] = {
        {"a file created", [](const std::string& r) { std::ofstream(r + "sub/deep/new-abc.txt") << "x"; }},
        {"a file deleted", [](const std::string& r) { fs::remove(r + "sub/x1.txt"); }},
        {"a file renamed", [](const std::string& r) { fs::rename(r + "a.txt", r + "renamed-axc.txt"); }},
        {"a file moved to another folder",
         [](const std::string& r) { fs::rename(r + "other/axc.txt", r + "sub/deep/axc.txt"); }},
        {"a folder created with files",
         [](const std::string& r) {
             fs::create_directories(r + "sub/newfolder/inner");
             std::ofstream(r + "sub/newfolder/inner/x9.txt") << "x";
         }},
        {"a folder deleted", [](const std::string& r) { fs::remove_all(r + "other/y"); }},
        {"a folder renamed", [](const std::string& r) { fs::rename(r + "sub", r + "zsub"); }},
        {"a folder moved inside another",
         [](const std::string& r) { fs::rename(r + "many", r + "other/many"); }},
        {"a folder replaced by a link to a folder",
         [](const std::string& r) {
             fs::remove_all(r + "sub/deep");
             fs::create_directory_symlink(r + "other", r + "sub/deep");
         }},
        {"a file replaced by a folder",
         [](const std::string& r) {
             fs::remove(r + "abc.doc");
             fs::create_directories(r + "abc.doc");
             std::ofstream(r + "abc.doc/x5.txt") << "x";
         }},
        {"a hidden folder made visible",
         [](const std::string& r) { fs::rename(r + ".hidden", r + "visible"); }},
        {"a link to a file whose target goes",
         [](const std::string& r) { fs::remove(r + "other/y/z/xyz.txt"); }},
        {"many files at once",
         [](const std::string& r) {
             for (int i = 0; i < 40; i += 3)
                 fs::remove(r + "many/x" + std::to_string(i) + ".dat");
             std::ofstream(r + "many/x100.dat") << "x";
         }},
    };
    for (const auto& c : changes) {
        clear();
        addTree();
        fs::create_symlink(root + "other/y/z/xyz.txt", root + "link-xyz.txt");
        settle();
        auto index = build();
        ASSERT_TRUE(index);
        c.change(root);
        index = expectAgrees(index, c.what);
        // A second change after the first is seen as well.
        settle();
        std::ofstream(root + "empty/late-x.txt") << "x";
        expectAgrees(index, std::string(c.what) + ", then a file in another folder");
    }
}

// A tree deeper than the check's anchors lie apart and wider than one thread's run of folders:
// nothing unchanged is read again, wherever it lies, and each change is found and answered as the
// walk answers.
// Smart queries of an index of many runs of folders, on several threads that meet inside runs,
// with what is known of the names read as they go, all at once, or kept over a change: each
// answer the walk's.
TEST_F(IndexTest, SmartQueriesOverManyRunsOfFoldersAnswerAsTheWalk) {
    const char* names[] = {"维修手册.pdf", "电路图.dwg",   "abc.txt",
                           "DianLu.doc",   "说明书 b.xls", "\xce\xac\xd0\xde.doc"};
    for (int f = 0; f < 900; ++f)
        for (int k = 0; k < 3; ++k)
            add("f" + std::to_string(f / 30) + "/g" + std::to_string(f) + "/" + std::to_string(k) +
                names[(f + k) % 6]);
    settle();
    auto index = build();
    ASSERT_TRUE(index);
    ASSERT_GT(index->view().folderCount(), 3 * search::NameTraits::kRun);
    const Search searches[] = {{"wx", true, SIZE_MAX}, {"dl", true, SIZE_MAX}, {"sms b", true, SIZE_MAX},
                               {"dl", true, 40},       {"1a", true, SIZE_MAX}, {"d?t", true, SIZE_MAX}};
    const auto agree = [&](const search::FolderIndex& i, const char* what) {
        for (const Search& s : searches)
            for (unsigned threads : {1u, 3u, 8u})
                EXPECT_EQ(answerOf(search::queryIndex(i, {s.text, true, s.capacity, threads})), walk(root, s))
                    << what << ": " << s.text << " on " << threads;
    };
    agree(*index, "read as they go");
    auto all = build();
    all->nameTraits(3);
    agree(*all, "read at once");
    add("f7/g210/新电路.txt");
    std::atomic<bool> going{true};
    const search::FreshIndex fresh = search::recheckIndex(all, going, std::nullopt);
    ASSERT_TRUE(fresh.changed);
    agree(*fresh.index, "kept over a change");
}

TEST_F(IndexTest, ADeepWideTreeIsCheckedFolderByFolder) {
    std::string chain;
    for (int d = 0; d < 30; ++d) {
        chain += "d" + std::to_string(d) + "/";
        add(chain + "x" + std::to_string(d) + ".txt");
    }
    const std::string wide = "d0/d1/d2/d3/d4/d5/d6/d7/d8/d9/d10/d11/w/";
    for (int i = 0; i < 700; ++i)
        add(wide + "f" + std::to_string(i) + "/g/");
    settle();
    auto index = build();
    ASSERT_TRUE(index);
    ASSERT_GT(index->view().folderCount(), 1400u);
    settle();
    std::atomic<bool> going{true};
    EXPECT_EQ(search::checkIndex(*index, going).reread, 0u);

    // How many folders the check reads, and how many the one after it (a folder holding a link
    // is read at every check).
    const struct {
        const char* what;
        std::function<void()> change;
        std::uint32_t reread, again;
    } changes[] = {
        {"a file at the bottom", [&] { std::ofstream(root + chain + "new-x.txt") << "x"; }, 1, 0},
        {"a file far into the wide folder", [&] { std::ofstream(root + wide + "f650/g/x.txt") << "x"; }, 1,
         0},
        // The two folders, and the 17 of the one moved, new where it is now.
        {"a folder moved from half way down",
         [&] { fs::rename(root + "d0/d1/d2/d3/d4/d5/d6/d7/d8/d9/d10/d11/d12/d13", root + wide + "d13x"); },
         19, 0},
        {"a folder replaced by a link",
         [&] {
             fs::remove_all(root + wide + "f600");
             fs::create_directory_symlink(root + "d0", root + wide + "f600");
         },
         1, 1},
    };
    for (const auto& c : changes) {
        c.change();
        settle();
        EXPECT_EQ(search::checkIndex(*index, going).reread, c.reread) << c.what;
        index = expectAgrees(index, c.what);
        EXPECT_EQ(search::checkIndex(*index, going).reread, c.again) << c.what << ", checked again";
    }
}

// Only the folders whose times moved are read again, and nothing is written when nothing moved.
TEST_F(IndexTest, TheCheckReadsOnlyWhatMoved) {
    addTree();
    settle();
    auto index = build();
    settle();
    std::atomic<bool> going{true};
    search::IndexCheck quiet = search::checkIndex(*index, going);
    EXPECT_EQ(quiet.reread, 0u);
    EXPECT_FALSE(quiet.changed);
    std::ofstream(root + "sub/deep/new.txt") << "x";
    fs::create_directories(root + "other/n1/n2");
    search::IndexCheck moved = search::checkIndex(*index, going);
    // sub/deep, and other with its two new folders.
    EXPECT_EQ(moved.reread, 4u);
    ASSERT_TRUE(moved.changed);
}

// A kernel file system mounted inside the tree is passed over as the walk passes it; a volume
// mounted there is searched. Needs the right to mount.
TEST_F(IndexTest, AMountAppearingInsideTheTree) {
    addTree();
    settle();
    auto index = build();
    if (mount("qjtest", (root + "empty").c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "no right to mount here";
    std::ofstream(root + "empty/on-the-volume-x.txt") << "x";
    index = expectAgrees(index, "a volume mounted");
    const bool proc = mount("proc", (root + "other/y").c_str(), "proc", 0, nullptr) == 0;
    if (proc)
        index = expectAgrees(index, "the process file system mounted");
    umount2((root + "empty").c_str(), MNT_DETACH);
    if (proc)
        umount2((root + "other/y").c_str(), MNT_DETACH);
    expectAgrees(index, "both gone again");
}

// Once a smart query has run, the index a check makes of it keeps what the query learnt of the
// names of the folders it took as they were, and learns it of those read again: the same as
// reading every name anew, and answering as the walk.
TEST_F(IndexTest, AChangedIndexKeepsWhatSmartQueriesLearntOfItsNames) {
    addTree();
    settle(); // read when no longer new, so that a check takes the folders as they were
    auto index = build();
    ASSERT_TRUE(index);
    index->nameTraits();
    settle();
    add("电路图.pdf"); // every folder after the first holds files of new numbers
    add("other/y/新/维修.doc");
    fs::remove(root + "many/x3.dat");
    fs::rename(root + "\xce\xac\xd0\xde.doc", root + "sub/\xce\xac\xd0\xde.doc");
    std::atomic<bool> going{true};
    const search::FreshIndex fresh = search::recheckIndex(index, going, std::nullopt);
    ASSERT_TRUE(fresh.changed);
    EXPECT_TRUE(fresh.index->hasNameTraits());
    const std::string_view bytes = fresh.index->bytes();
    const auto anew =
        search::FolderIndex::fromWritten(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    EXPECT_FALSE(anew->hasNameTraits());
    const auto kept = fresh.index->nameTraits(), read = anew->nameTraits();
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), read.begin(), read.end()));
    for (const Search& s : {Search{"dlt", true, SIZE_MAX}, Search{"wx", true, SIZE_MAX}})
        EXPECT_EQ(fromIndex(*fresh.index, s), walk(root, s)) << s.text;
}

TEST_F(IndexTest, AnUnreadableFolderIsNamedAsTheWalkNamesIt) {
    addTree();
    fs::permissions(root + "other/y", fs::perms::none);
    std::shared_ptr<const search::FolderIndex> index;
    {
        const AsAnotherUser nobody(root);
        if (!nobody.ok())
            GTEST_SKIP() << "the superuser reads every folder, and nobody cannot reach this one";
        index = build();
        EXPECT_EQ(fromIndex(*index, kSearches[0]), walk(root, kSearches[0]));
        EXPECT_EQ(walk(root, kSearches[0]).unreadable.size(), 1u);
    }
    settle();
    fs::permissions(root + "other/y", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                          fs::perms::others_read | fs::perms::others_exec);
    const AsAnotherUser nobody(root);
    expectAgrees(index, "made readable");
}

// Folders left out by name (in any ASCII case) and by path: the index passes over them, their
// files and all inside them (an unreadable folder there is named by neither), as the walk does;
// the indexed folder itself is searched even when its own name or path is on the list.
TEST_F(IndexTest, FoldersLeftOutAreLeftOutAsTheWalkLeavesThemOut) {
    addTree();
    add("node_modules/x7.txt");
    add("sub/Node_Modules/x8.txt");
    add("other/axc/x9.txt");
    if (geteuid() != 0)
        fs::permissions(root + "other/y/z", fs::perms::none);
    auto index = build();
    ASSERT_TRUE(index);
    const std::string self = root.substr(0, root.size() - 1);
    const std::string selfName = self.substr(self.rfind('/') + 1);
    struct Exclusion {
        std::vector<std::string> names, paths;
    };
    const Exclusion cases[] = {
        {{"NODE_modules", "y"}, {}},
        {{}, {root + "many", root + "sub/deep", root + "gone"}},
        {{"deep", selfName}, {self, root + "other"}},
        {{"axc.txt", "sub"}, {root + "a.txt"}}, // a file's name or path leaves nothing out
    };
    for (const Exclusion& e : cases)
        for (const Search& s : {kSearches[0], Search{"x", false, SIZE_MAX}, Search{"x", false, 3}}) {
            std::atomic<bool> going{true};
            search::WalkOptions options;
            options.capacity = s.capacity;
            options.excludedNames = e.names;
            options.excludedPaths = e.paths;
            search::IndexQuery query;
            query.text = s.text;
            query.capacity = s.capacity;
            query.excludedNames = e.names;
            query.excludedPaths = e.paths;
            const Answer walked = answerOf(search::walkFolders(root, s.text, going, options));
            EXPECT_EQ(answerOf(search::queryIndex(*index, query)), walked)
                << (e.names.empty() ? e.paths[0] : e.names[0]) << ", text \"" << s.text << "\"";
            if (s.capacity == SIZE_MAX) {
                EXPECT_NE(walked, walk(root, s)) << "the case leaves something out";
            }
        }
    fs::permissions(root + "other/y/z", fs::perms::owner_all);
}

// The watches vouch for the folders they heard nothing of; a folder beyond the budget, or one they
// heard of, is looked at; after an overflow nothing is trusted.
TEST_F(IndexTest, WatchesVouchOnlyForWhatTheyHeardNothingOf) {
    addTree();
    settle();
    auto index = build();
    settle();
    search::IndexWatcher all(100);
    all.watch(*index);
    EXPECT_EQ(all.watched(), 9u); // every folder but the hidden one
    EXPECT_TRUE(all.quiet());
    std::ofstream(root + "other/y/new-x.txt") << "x";
    all.takeEvents();
    EXPECT_FALSE(all.quiet());
    std::atomic<bool> going{true};
    search::IndexCheck heard =
        search::checkIndex(*index, going, [&](const search::FolderRecord& r) { return all.trusts(r); });
    EXPECT_EQ(heard.reread, 1u);
    all.checked();
    EXPECT_TRUE(all.quiet());

    // Three watches for nine folders: the rest are looked at, and a change there is found.
    search::IndexWatcher few(3);
    few.watch(*index);
    EXPECT_EQ(few.watched(), 3u);
    EXPECT_FALSE(few.quiet());
    std::ofstream(root + "sub/deep/new-x.txt") << "x";
    few.takeEvents();
    auto fresh = search::recheckIndex(index, going, std::nullopt,
                                      [&](const search::FolderRecord& r) { return few.trusts(r); });
    ASSERT_TRUE(fresh.index);
    for (const Search& s : kSearches)
        EXPECT_EQ(fromIndex(*fresh.index, s), walk(root, s)) << s.text;
}

// An instant search without a store whose last status and every answer are kept, for a test to
// wait on; it goes before what its callbacks write.
struct Recorded {
    std::mutex m;
    std::condition_variable cv;
    std::vector<search::InstantAnswer> answers;
    search::InstantStatus last;
    search::InstantSearch instant{[this](const search::InstantStatus& s) {
                                      std::lock_guard lock(m);
                                      last = s;
                                  },
                                  [this](search::InstantAnswer a) {
                                      std::lock_guard lock(m);
                                      answers.push_back(std::move(a));
                                      cv.notify_all();
                                  },
                                  std::nullopt};
};

// The search as the user types: each answer is the walk's at that moment, the newest question
// answered last.
TEST_F(IndexTest, InstantSearchAnswersAsTheWalk) {
    addTree();
    Recorded recorded;
    std::mutex& m = recorded.m;
    std::condition_variable& cv = recorded.cv;
    std::vector<search::InstantAnswer>& answers = recorded.answers;
    search::InstantStatus& last = recorded.last;
    search::InstantSearch& instant = recorded.instant;
    instant.open(root);
    const auto answerTo = [&](std::uint64_t number) {
        std::unique_lock lock(m);
        EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(20),
                                [&] { return !answers.empty() && answers.back().number == number; }));
        return answers.empty() ? Answer() : answerOf(answers.back().outcome);
    };
    instant.ask("a", false);
    const std::uint64_t second = instant.ask("x", false);
    EXPECT_EQ(answerTo(second), walk(root, {"x", false, search::kResultCapacity}));
    {
        std::lock_guard lock(m);
        EXPECT_FALSE(last.building);
        EXPECT_EQ(last.names, 53u);
    }
    std::ofstream(root + "other/y/z/late-x.txt") << "x";
    fs::remove(root + "sub/x1.txt");
    const std::uint64_t third = instant.ask("x", false);
    EXPECT_EQ(answerTo(third), walk(root, {"x", false, search::kResultCapacity}));
    // Shown again with smart questions likely: their answers, also after a change, as the walk's.
    instant.open(root, true);
    EXPECT_EQ(answerTo(instant.ask("wx", true)), walk(root, {"wx", true, search::kResultCapacity}));
    std::ofstream(root + "sub/deep/维修记录.txt") << "x";
    EXPECT_EQ(answerTo(instant.ask("wx", true)), walk(root, {"wx", true, search::kResultCapacity}));
}

// Progress is told as the names are read, also to a caller who wants no parts of the index.
TEST_F(IndexTest, ProgressIsToldWithoutParts) {
    for (int f = 0; f < 3; ++f) {
        const std::string folder = root + "d" + std::to_string(f) + "/";
        fs::create_directory(folder);
        for (int i = 0; i < 4000; ++i)
            std::ofstream(folder + "f" + std::to_string(i));
    }
    std::atomic<bool> going{true};
    std::vector<std::uint64_t> told;
    auto bytes = search::buildIndex(root, going, [&](std::uint64_t names) { told.push_back(names); });
    ASSERT_TRUE(bytes);
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_GE(told.front(), 10000u);
    EXPECT_LE(told.back(), 12000u);
}

// While the first index of a folder is read, a question is answered from the part read so far
// (the first folders in the walk's order, so the first of the walk's results), marked as such, and
// again from the whole once it is read.
TEST_F(IndexTest, WhileTheIndexIsReadTheQuestionIsAnsweredFromThePartRead) {
    // Twelve folders of a thousand names, one of each matching: the first part holds ten.
    for (int f = 0; f < 12; ++f) {
        const std::string folder = root + "d" + std::to_string(f + 10) + "/";
        fs::create_directory(folder);
        std::ofstream(folder + "m" + std::to_string(f) + ".txt") << "x";
        for (int i = 0; i < 999; ++i)
            std::ofstream(folder + "f" + std::to_string(i) + ".dat");
    }
    Recorded recorded;
    std::mutex& m = recorded.m;
    std::condition_variable& cv = recorded.cv;
    std::vector<search::InstantAnswer>& answers = recorded.answers;
    search::InstantStatus& last = recorded.last;
    search::InstantSearch& instant = recorded.instant;
    instant.open(root);
    const std::uint64_t number = instant.ask("m", false);
    std::unique_lock lock(m);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(60),
                            [&] { return !answers.empty() && !answers.back().partial; }));
    const Answer whole = walk(root, {"m", false, search::kResultCapacity});
    ASSERT_EQ(whole.paths.size(), 12u);
    ASSERT_GE(answers.size(), 2u);
    for (const search::InstantAnswer& a : answers) {
        EXPECT_EQ(a.number, number);
        const Answer got = answerOf(a.outcome);
        if (!a.partial) {
            EXPECT_EQ(got, whole);
            continue;
        }
        ASSERT_LT(got.paths.size(), whole.paths.size());
        ASSERT_GE(got.paths.size(), 10u);
        EXPECT_TRUE(std::equal(got.paths.begin(), got.paths.end(), whole.paths.begin()));
    }
    EXPECT_TRUE(answers.front().partial);
    EXPECT_FALSE(last.building);
    EXPECT_EQ(last.names, 12000u);
}

// A question asked with the check is answered as the walk answers it: by an index built anew, by a
// kept one whose tree has not moved (asked while its folders are looked at) and by one whose tree
// moved meanwhile (asked again of the index as the tree is now).
TEST_F(IndexTest, AQuestionAskedWithTheCheckIsAnsweredAsTheWalk) {
    addTree();
    QTemporaryDir cache;
    const std::string store = cache.path().toStdString() + "/index";
    std::atomic<bool> going{true};
    const struct {
        const char* what;
        std::function<void()> before;
        bool built, changed;
    } steps[] = {
        {"none kept", [] {}, true, false},
        {"nothing moved", [] { settle(); }, false, false},
        {"a file added and one removed",
         [&] {
             add("sub/deep/xabc.txt");
             fs::remove(root + "a.txt");
             settle();
         },
         false, true},
    };
    for (const auto& step : steps) {
        step.before();
        bool first = true;
        for (const Search& s : kSearches) {
            const search::FreshIndex fresh =
                search::askFreshIndex(root, {s.text, s.smart, s.capacity, 0}, going, store);
            ASSERT_TRUE(fresh.index && fresh.answer) << step.what;
            if (first) {
                EXPECT_EQ(fresh.built, step.built) << step.what;
                EXPECT_EQ(fresh.changed, step.changed) << step.what;
                first = false;
            }
            EXPECT_EQ(answerOf(*fresh.answer), walk(root, s)) << step.what << ", text \"" << s.text << "\"";
        }
    }
}

// A kept index that is damaged, cut short, of another version or of another folder is not
// trusted: the index is built again, and answers as the walk.
TEST_F(IndexTest, AKeptIndexThatCannotBeTrustedIsBuiltAgain) {
    addTree();
    QTemporaryDir cache;
    const std::string store = cache.path().toStdString() + "/index";
    std::atomic<bool> going{true};
    search::FreshIndex first = search::freshIndex(root, going, store);
    ASSERT_TRUE(first.index && first.built && first.saved);
    const std::string file = search::indexFile(store, root);
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(stat((store + "/").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    search::FreshIndex again = search::freshIndex(root, going, store);
    EXPECT_FALSE(again.built);
    EXPECT_EQ(again.fault, search::IndexFault::None);

    std::string good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto otherFolderIndex = [&] {
        QTemporaryDir other;
        std::atomic<bool> g{true};
        auto bytes = search::buildIndex(other.path().toStdString() + "/", g);
        return std::string(bytes->begin(), bytes->end());
    };
    const struct {
        const char* what;
        std::function<std::string(std::string)> damage;
        search::IndexFault fault;
    } cases[] = {
        {"cut short", [](std::string s) { return s.substr(0, s.size() / 2); }, search::IndexFault::Short},
        {"cut to nothing", [](std::string) { return std::string(); }, search::IndexFault::Short},
        {"a byte changed",
         [](std::string s) {
             s[s.size() - 3] ^= 0x20;
             return s;
         },
         search::IndexFault::Checksum},
        {"another version",
         [](std::string s) {
             s[8] = 9;
             return s;
         },
         search::IndexFault::Version},
        {"no index", [](std::string) { return std::string(200, 'x'); }, search::IndexFault::Magic},
        {"another folder's", [&](std::string) { return otherFolderIndex(); },
         search::IndexFault::OtherFolder},
    };
    for (const auto& c : cases) {
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << c.damage(good);
        }
        search::FreshIndex fresh = search::freshIndex(root, going, store);
        EXPECT_TRUE(fresh.built) << c.what;
        EXPECT_EQ(fresh.fault, c.fault) << c.what;
        ASSERT_TRUE(fresh.index) << c.what;
        EXPECT_EQ(fromIndex(*fresh.index, kSearches[0]), walk(root, kSearches[0])) << c.what;
        search::FreshIndex kept = search::freshIndex(root, going, store);
        EXPECT_FALSE(kept.built) << c.what << ": the rebuilt index is kept";
    }
    // A sound index is not read either from a file of another user's, or through a link.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
        EXPECT_TRUE(search::freshIndex(root, going, store).built) << "another user's";
        EXPECT_FALSE(search::freshIndex(root, going, store).built);
    }
    fs::rename(file, file + ".elsewhere");
    fs::create_symlink(file + ".elsewhere", file);
    EXPECT_TRUE(search::freshIndex(root, going, store).built) << "a link";
    EXPECT_FALSE(fs::is_symlink(file));
}

// A kept index in use reads the same to its end whatever is done to its file meanwhile: cut short
// (which ends a reader of a plain mapping with SIGBUS) or written over in place.
TEST_F(IndexTest, AKeptIndexInUseKeepsItsBytesWhenItsFileIsCutOrWritten) {
    addTree();
    QTemporaryDir cache;
    const std::string store = cache.path().toStdString() + "/index";
    std::atomic<bool> going{true};
    ASSERT_TRUE(search::freshIndex(root, going, store).saved);
    const std::string file = search::indexFile(store, root);
    for (const bool cut : {true, false}) {
        const char* what = cut ? "cut" : "written over";
        std::shared_ptr<const search::FolderIndex> kept = search::loadIndex(store, root);
        ASSERT_TRUE(kept) << what;
        const std::string before(kept->bytes());
        const Answer answer = fromIndex(*kept, kSearches[0]);
        // Another thread's descriptor: the file system tells it from the index's own.
        std::thread([&] {
            if (cut) {
                EXPECT_EQ(truncate(file.c_str(), 0), 0);
                return;
            }
            const int fd = open(file.c_str(), O_WRONLY | O_CLOEXEC);
            const std::string zeros(before.size(), '\0');
            EXPECT_EQ(pwrite(fd, zeros.data(), zeros.size(), 0), static_cast<ssize_t>(zeros.size()));
            close(fd);
        }).join();
        EXPECT_EQ(std::string(kept->bytes()), before) << what;
        EXPECT_EQ(fromIndex(*kept, kSearches[0]), answer) << what;
        kept.reset();
        EXPECT_TRUE(search::freshIndex(root, going, store).built) << what << ": the file holds no index now";
    }
}

// What is written so far is a whole index of the folders written so far, those still open ending
// there; the writer goes on to the end as if it had not been asked.
TEST(IndexFormat, APartWrittenIsAWholeIndexOfWhatItHolds) {
    search::IndexWriter writer("/top/");
    search::FolderRecord r;
    r.flags = search::kFolderOpened;
    const std::uint32_t top = writer.addFolder(r, {});
    writer.addFile("a.txt");
    r.parent = top;
    const std::uint32_t sub = writer.addFolder(r, "sub");
    writer.addFile("b.txt");
    writer.addFile("c.txt");
    const std::vector<unsigned char> part = writer.snapshot(0);
    r.parent = sub;
    writer.addFolder(r, "deeper");
    writer.addFile("d.txt");
    const std::vector<unsigned char> whole = writer.finish(0);
    search::IndexView view;
    ASSERT_EQ(view.open(part.data(), part.size(), "/top/"), search::IndexFault::None);
    EXPECT_EQ(view.folderCount(), 2u);
    EXPECT_EQ(view.fileCount(), 3u);
    EXPECT_EQ(view.folder(0).subtreeEnd, 2u);
    EXPECT_EQ(view.folder(1).subtreeEnd, 2u);
    EXPECT_EQ(view.filesRegion(1), std::string("\x05"
                                               "b.txt"
                                               "\x05"
                                               "c.txt"));
    ASSERT_EQ(view.open(whole.data(), whole.size(), "/top/"), search::IndexFault::None);
    EXPECT_EQ(view.folderCount(), 3u);
    EXPECT_EQ(view.fileCount(), 4u);
    EXPECT_EQ(view.folder(1).subtreeEnd, 3u);
    EXPECT_EQ(view.folderPath(2), "/top/sub/deeper/");
}

// Every field of a file is checked before it is read: a file whose checksum is made to fit after a
// change of its records is still refused.
TEST(IndexFormat, RecordsThatDoNotFitAreRefused) {
    search::IndexWriter writer("/top/");
    search::FolderRecord r;
    r.flags = search::kFolderOpened;
    const std::uint32_t top = writer.addFolder(r, {});
    writer.addFile("a.txt");
    r.parent = top;
    const std::uint32_t sub = writer.addFolder(r, "sub");
    writer.addFile("b.txt");
    r.parent = sub;
    writer.addFolder(r, "deeper");
    r.parent = top;
    writer.addFolder(r, "second");
    writer.addFile("c.txt");
    const std::vector<unsigned char> good = writer.finish(0);
    search::IndexView view;
    ASSERT_EQ(view.open(good.data(), good.size(), "/top/"), search::IndexFault::None);
    EXPECT_EQ(view.folderPath(2), "/top/sub/deeper/");
    EXPECT_EQ(view.folderPath(3), "/top/second/");
    EXPECT_EQ(view.folder(1).subtreeEnd, 3u);
    EXPECT_EQ(view.folder(3).firstFile, 2u);

    std::size_t foldersAt = 0;
    for (int i = 7; i >= 0; --i)
        foldersAt = foldersAt << 8 | good[40 + i];
    const struct {
        const char* what;
        std::size_t at;
        unsigned char value;
    } cases[] = {
        {"a parent after its folder", foldersAt + 2 * 64, 3},
        {"a subtree beyond the folders", foldersAt + 1 * 64 + 20, 9},
        {"a subtree wider than its parent's", foldersAt + 2 * 64 + 20, 4},
        {"files counted wrong", foldersAt + 12, 2},
        {"an unknown flag", foldersAt + 4, 0x81},
        {"names beyond their region", foldersAt + 3 * 64 + 24, 0xff},
        {"a path that is not absolute", 128, 'x'},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> bad = good;
        bad[c.at] = c.value;
        const std::uint64_t sum = search::indexChecksum(bad.data() + 32, bad.size() - 32);
        for (int i = 0; i < 8; ++i)
            bad[24 + i] = static_cast<unsigned char>(sum >> (8 * i));
        EXPECT_EQ(view.open(bad.data(), bad.size()), search::IndexFault::Layout) << c.what;
    }
}

// An index of `folder` large enough to be checked on several threads: 4,000 folders inside it of
// ten files each, named "n<folder>-<file>-" and of every length from 1 to 300 ('/' (47) and
// NUL-free two-byte lengths among them).
std::vector<unsigned char> largeIndexOf(const std::string& folder) {
    search::IndexWriter writer(folder);
    search::FolderRecord r;
    r.flags = search::kFolderOpened;
    r.parent = writer.addFolder(r, {});
    std::size_t length = 0;
    for (int f = 0; writer.fileCount() < 40000; ++f) {
        writer.addFolder(r, "f" + std::to_string(f));
        for (int i = 0; i < 10; ++i) {
            std::string name = "n" + std::to_string(f) + "-" + std::to_string(i) + "-";
            length = length % 300 + 1;
            name.resize(std::max(length, name.size()), 'x');
            writer.addFile(name);
        }
    }
    return writer.finish(0);
}

// Where `text` first lies in an index's bytes.
std::size_t placeOf(const std::vector<unsigned char>& bytes, const std::string& text) {
    const auto found = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    EXPECT_NE(found, bytes.end()) << text;
    return static_cast<std::size_t>(found - bytes.begin());
}

// The checksum made to fit damaged bytes again.
void refit(std::vector<unsigned char>& bytes) {
    const std::uint64_t sum = search::indexChecksum(bytes.data() + 32, bytes.size() - 32);
    for (int i = 0; i < 8; ++i)
        bytes[24 + i] = static_cast<unsigned char>(sum >> (8 * i));
}

// An index large enough to be checked on several threads: a fault in any one thread's run of
// folders is found as it would be on one, and so is a damaged byte; the same when the checks go on
// beside a first use of the index.
TEST(IndexFormat, ALargeIndexIsCheckedWhole) {
    const std::vector<unsigned char> good = largeIndexOf("/top/");
    ASSERT_GT(good.size(), search::kParallelBytes);
    search::IndexView view;
    ASSERT_EQ(view.open(good.data(), good.size(), "/top/"), search::IndexFault::None);
    EXPECT_EQ(view.fileCount(), 40000u);
    {
        search::LaterChecks later;
        ASSERT_EQ(view.open(good.data(), good.size(), "/top/", &later), search::IndexFault::None);
        EXPECT_EQ(later.wait(), search::IndexFault::None);
        EXPECT_EQ(view.fileCount(), 40000u);
    }

    const auto at = [&](const std::string& text) { return placeOf(good, text); };
    const std::size_t first = at("n1-3-"), middle = at("n1999-5-"), last = at("n3999-8-");
    const struct {
        const char* what;
        std::size_t at;
        unsigned char value;
        bool refit; // the checksum made to fit again
        search::IndexFault fault;
    } cases[] = {
        {"a '/' in a name of the first run", first + 2, '/', true, search::IndexFault::Layout},
        {"a NUL in a name of a middle run", middle + 3, 0, true, search::IndexFault::Layout},
        {"a name running into the next, in the last run", last - 1, 0x7f, true, search::IndexFault::Layout},
        {"a byte changed", middle + 4, 'y', false, search::IndexFault::Checksum},
        {"a byte changed in a record", 300, 0x55, false, search::IndexFault::Checksum},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> bad = good;
        bad[c.at] = c.value;
        if (c.refit)
            refit(bad);
        EXPECT_EQ(view.open(bad.data(), bad.size()), c.fault) << c.what;
        search::LaterChecks later;
        EXPECT_EQ(view.open(bad.data(), bad.size(), "/top/", &later), search::IndexFault::None) << c.what;
        EXPECT_EQ(later.wait(), c.fault) << c.what;
    }

    // A record that does not fit is refused at once: reading the index could go astray.
    std::vector<unsigned char> bad = good;
    std::size_t records = 0; // where the header says the records lie
    for (int i = 0; i < 8; ++i)
        records |= std::size_t(good[40 + i]) << (8 * i);
    bad[records + search::kFolderSize + 20] = 0; // the first folder inside ends before it begins
    refit(bad);
    search::LaterChecks later;
    EXPECT_EQ(view.open(bad.data(), bad.size(), "/top/", &later), search::IndexFault::Layout);
    EXPECT_EQ(later.wait(), search::IndexFault::None);
}

// A large kept index has its names and checksum checked while its folders are looked at: one
// damaged is found so before any folder is read again, and is built again; a sound one is brought
// up to date as any. Either way the answers are the walk's.
TEST_F(IndexTest, ALargeKeptIndexIsCheckedWhileItsFoldersAreLookedAt) {
    addTree();
    QTemporaryDir cache;
    const std::string store = cache.path().toStdString() + "/index";
    const std::vector<unsigned char> good = largeIndexOf(root); // of folders the tree lacks
    ASSERT_GT(good.size(), search::kParallelBytes);
    ASSERT_TRUE(search::saveIndex(store, *search::FolderIndex::fromWritten(good)));
    const std::size_t name = placeOf(good, "n1999-5-");
    const struct {
        const char* what;
        std::size_t at;
        unsigned char value;
        bool refit;
        search::IndexFault fault;
    } cases[] = {
        {"sound", name, 'n', false, search::IndexFault::None},
        {"a '/' in a name", name + 3, '/', true, search::IndexFault::Layout},
        {"a byte changed", name + 4, 'y', false, search::IndexFault::Checksum},
    };
    std::atomic<bool> going{true};
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes = good;
        bytes[c.at] = c.value;
        if (c.refit)
            refit(bytes);
        {
            std::ofstream out(search::indexFile(store, root), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        {
            search::LaterChecks later;
            search::IndexFault fault = search::IndexFault::Short;
            const auto index = search::loadIndex(store, root, &fault, &later);
            ASSERT_TRUE(index) << c.what;
            EXPECT_EQ(fault, search::IndexFault::None) << c.what;
            const search::IndexCheck check = search::checkIndex(*index, going, {}, &later);
            EXPECT_EQ(check.fault, c.fault) << c.what;
            EXPECT_EQ(check.reread == 0, c.fault != search::IndexFault::None) << c.what;
            EXPECT_EQ(check.changed.has_value(), c.fault == search::IndexFault::None) << c.what;
        }
        search::FreshIndex fresh = search::freshIndex(root, going, store);
        EXPECT_EQ(fresh.built, c.fault != search::IndexFault::None) << c.what;
        EXPECT_EQ(fresh.fault, c.fault) << c.what;
        EXPECT_TRUE(fresh.saved) << c.what;
        ASSERT_TRUE(fresh.index) << c.what;
        for (const Search& s : kSearches)
            EXPECT_EQ(fromIndex(*fresh.index, s), walk(root, s)) << c.what << ", text \"" << s.text << "\"";
        // Put back for the next case: the one kept now is the tree's.
        EXPECT_FALSE(search::freshIndex(root, going, store).built) << c.what;
    }
}

} // namespace
