// The search core against file systems that work against it: trees deeper than PATH_MAX,
// folders swapped for links while the walk runs, names in no encoding the program expects.
#include "search/match/file_names.h"
#include "search/match/name_match.h"
#include "search/result_details.h"
#include "search/walk/folder_walk.h"
#include "search/walk/subfolders.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Removes a tree of any depth, folder by folder through descriptors.
void removeInside(int fd) {
    DIR* dir = fdopendir(fd);
    if (!dir)
        return;
    std::vector<std::pair<std::string, bool>> entries;
    while (dirent* e = readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            entries.emplace_back(e->d_name, e->d_type == DT_DIR);
    for (const auto& [name, folder] : entries) {
        if (folder) {
            int inner = openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner >= 0)
                removeInside(inner);
        }
        unlinkat(dirfd(dir), name.c_str(), folder ? AT_REMOVEDIR : 0);
    }
    closedir(dir);
}

// A temporary folder that is removed however deep its tree grew.
struct DeepDir {
    QTemporaryDir dir;
    std::string root = dir.path().toStdString() + "/";
    ~DeepDir() { removeInside(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); }
};

void touchAt(int fd, const std::string& name) {
    int f = openat(fd, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(f, 0);
    close(f);
}

std::vector<std::string> names(const search::WalkOutcome& o) {
    std::vector<std::string> out;
    for (const search::SearchResult& r : o.results)
        out.emplace_back(r.name());
    return out;
}

// 5000 levels: the paths are far longer than PATH_MAX, and every file is found, in order, with
// its whole path; also when only a handful of descriptors may stay open, and with threads.
TEST(HostileWalk, TreesDeeperThanPathMaxAreSearchedCompletely) {
    DeepDir d;
    int fd = open(d.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::vector<std::string> expected;
    for (int level = 0; level < 5000; ++level) {
        if (level % 500 == 0) {
            touchAt(fd, "hit" + std::to_string(level));
            expected.push_back("hit" + std::to_string(level));
        }
        // Side folders, so that the folders above keep something still to open.
        if (level < 40) {
            ASSERT_EQ(mkdirat(fd, "z", 0755), 0);
        }
        ASSERT_EQ(mkdirat(fd, "d", 0755), 0);
        int next = openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = next;
        ASSERT_GE(fd, 0);
    }
    close(fd);
    for (unsigned threads : {1u, 4u}) {
        std::atomic<bool> searching{true};
        search::WalkOptions options;
        options.threads = threads;
        search::WalkOutcome o = search::walkFolders(d.root, "hit", searching, options);
        EXPECT_EQ(names(o), expected) << threads << " threads";
        ASSERT_EQ(o.results.size(), expected.size());
        EXPECT_EQ(o.results.back().path.size(), d.root.size() + 2 * 4500 + 7);
        EXPECT_GT(o.results.back().path.size(), static_cast<std::size_t>(PATH_MAX));
        // Read afterwards, as for the names an index answers with, the sizes and times are those
        // the walk reads, also this deep.
        std::atomic<bool> again{true};
        options.details = false;
        search::WalkOutcome bare = search::walkFolders(d.root, "hit", again, options);
        ASSERT_EQ(bare.results.size(), o.results.size());
        EXPECT_FALSE(bare.results.back().hasDetails());
        search::readMissingDetails(bare.results, [] { return true; });
        for (std::size_t i = 0; i < o.results.size(); ++i) {
            ASSERT_TRUE(o.results[i].hasDetails());
            EXPECT_EQ(bare.results[i].size, o.results[i].size) << i;
            EXPECT_EQ(bare.results[i].modified, o.results[i].modified) << i;
        }
    }
    // With room for only four descriptors, the folders deeper down are opened again from above:
    // slower, and still complete (down to level 1500, to keep the test short).
    std::atomic<bool> searching{true};
    search::WalkOptions options;
    options.descriptorBudget = 4;
    options.onFolder = [&](const std::string& folder) {
        if (folder.size() > d.root.size() + 3000)
            searching = false;
    };
    search::WalkOutcome o = search::walkFolders(d.root, "hit", searching, options);
    EXPECT_EQ(names(o), std::vector<std::string>(expected.begin(), expected.begin() + 4));

    // A start folder whose own path is longer than PATH_MAX: a folder all the same, listed by
    // the picker and searched (levels 4000 to 4999 hold hit4000 and hit4500).
    std::string deep = d.root;
    for (int level = 0; level < 4000; ++level)
        deep += "d/";
    ASSERT_GT(deep.size(), static_cast<std::size_t>(PATH_MAX));
    EXPECT_TRUE(search::isFolder(deep));
    EXPECT_TRUE(search::isFolder(deep.substr(0, deep.size() - 1))) << "without its last separator";
    EXPECT_FALSE(search::isFolder(deep + "hit4000")) << "a file";
    EXPECT_FALSE(search::isFolder(deep + "missing"));
    EXPECT_EQ(search::listSubfolders(deep), std::vector<std::string>{"d"});
    std::atomic<bool> again{true};
    search::WalkOutcome fromDeep = search::walkFolders(deep, "hit", again, {});
    EXPECT_EQ(names(fromDeep), (std::vector<std::string>{"hit4000", "hit4500"}));
}

// A helper that waits on a folder that does not answer (held here inside "stuck") does not hold
// up a stop: the walk returns what it gathered before that folder, and the helper ends later on
// its own. Which thread lists the folder is the walk's choice: a run where the walking thread
// itself took it is run again.
TEST(HostileWalk, AFolderThatDoesNotAnswerDoesNotHoldUpAStop) {
    DeepDir d;
    for (const char* p : {"a/a1/", "b/", "z/stuck/"})
        fs::create_directories(d.root + p);
    for (const char* f : {"a/a1/hit_a", "b/hit_b", "z/stuck/hit_z"})
        std::ofstream(d.root + f) << "x";
    bool tried = false;
    for (int attempt = 0; attempt < 20 && !tried; ++attempt) {
        struct Gate {
            std::mutex mutex;
            std::condition_variable changed;
            bool held = false, reached = false, open = false;
        };
        auto gate = std::make_shared<Gate>();
        std::atomic<bool> searching{true};
        std::thread::id walking;
        std::mutex walkingKnown;
        walkingKnown.lock();
        search::WalkOptions options;
        options.threads = 4;
        // The walking thread has gathered everything before "stuck" once it enters it; it dallies
        // in "b", so that the helpers, which list ahead, come to "stuck" first.
        options.onFolder = [gate](const std::string& folder) {
            if (folder.size() >= 3 && folder.compare(folder.size() - 3, 3, "/b/") == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (folder.size() >= 8 && folder.compare(folder.size() - 8, 8, "z/stuck/") == 0) {
                std::lock_guard lock(gate->mutex);
                gate->reached = true;
                gate->changed.notify_all();
            }
        };
        options.onListing = [gate, &walking, &walkingKnown](const std::string& name) {
            if (name != "stuck")
                return;
            { std::lock_guard known(walkingKnown); }
            if (std::this_thread::get_id() == walking)
                return; // the walking thread itself: not this time
            std::unique_lock lock(gate->mutex);
            gate->held = true;
            gate->changed.notify_all();
            gate->changed.wait(lock, [&] { return gate->open; });
        };
        search::WalkOutcome outcome;
        std::atomic<bool> returned{false};
        std::thread walker([&] {
            outcome = search::walkFolders(d.root, "hit", searching, options);
            std::lock_guard lock(gate->mutex);
            returned = true;
            gate->changed.notify_all();
        });
        walking = walker.get_id();
        walkingKnown.unlock();
        {
            std::unique_lock lock(gate->mutex);
            gate->changed.wait_for(lock, std::chrono::seconds(10),
                                   [&] { return (gate->held && gate->reached) || returned.load(); });
        }
        if (gate->held && gate->reached) {
            tried = true;
            searching = false;
            for (int i = 0; i < 500 && !returned; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_TRUE(returned) << "the stop waited for the stuck helper";
        }
        {
            std::lock_guard lock(gate->mutex);
            gate->open = true;
        }
        gate->changed.notify_all();
        walker.join();
        if (tried) {
            EXPECT_EQ(names(outcome), (std::vector<std::string>{"hit_a", "hit_b"}));
            EXPECT_TRUE(outcome.stopped);
        }
    }
    EXPECT_TRUE(tried) << "no helper ever took the folder";
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the helper left behind ends
}

// A folder and a link to a folder outside swap places over and over while the walk runs: the
// walk never lists what lies outside.
TEST(HostileWalk, ALinkSwappedInForAFolderIsNotFollowed) {
    QTemporaryDir outside, inside;
    const std::string out = outside.path().toStdString(), in = inside.path().toStdString();
    std::ofstream(out + "/secret-hit.txt") << "x";
    fs::create_directories(in + "/real");
    std::ofstream(in + "/real/own-hit.txt") << "x";
    fs::create_directory_symlink(out, in + "/link");
    std::atomic<bool> swapping{true};
    std::thread swapper([&] {
        const std::string a = in + "/real", b = in + "/link";
        while (swapping)
            renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
    });
    int leaks = 0;
    for (int run = 0; run < 300; ++run) {
        std::atomic<bool> searching{true};
        search::WalkOptions options;
        options.threads = run % 2 ? 1 : 4;
        for (const search::SearchResult& r : search::walkFolders(in + "/", "hit", searching, options).results)
            leaks += r.name() == "secret-hit.txt";
    }
    swapping = false;
    swapper.join();
    EXPECT_EQ(leaks, 0);
}

// The kernel's own file systems, mounted inside a tree, are not entered; a search started in
// one still lists it.
TEST(HostileWalk, KernelFileSystemsInsideTheTreeAreLeftOut) {
    QTemporaryDir tree;
    const std::string root = tree.path().toStdString();
    fs::create_directories(root + "/proc");
    std::ofstream(root + "/cmdline-notes.txt") << "x";
    if (geteuid() != 0 || system(("mount -t proc proc '" + root + "/proc' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot mount proc here";
    std::atomic<bool> searching{true};
    search::WalkOutcome o = search::walkFolders(root + "/", "cmdline", searching);
    EXPECT_EQ(system(("umount '" + root + "/proc'").c_str()), 0);
    EXPECT_EQ(names(o), std::vector<std::string>{"cmdline-notes.txt"});
}

TEST(HostileWalk, NamesInNoExpectedEncodingAreFound) {
    const struct {
        const char* text;
        const char* name;
        bool match;
    } cases[] = {
        {"abc",
         "caf\xE9"
         "abc.txt",
         true},                        // Latin-1: GBK would read \xE9a as one character
        {"café", "caf\xE9.txt", true}, // by its Latin-1 reading
        {"ABC",
         "x\xFF\xFE"
         "abc",
         true}, // no reading at all: the ASCII text by the bytes
        {"a?c",
         "\xE9"
         "abc",
         true},
        {"电路", "\xB5\xE7\xC2\xB7.doc", true}, // GBK still reads as GBK
        {"xyz",
         "caf\xE9"
         "abc.txt",
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(search::NameMatcher(c.text).matchesRaw(c.name), c.match) << c.text;
    }

    DeepDir tree;
    const std::string root = tree.root;
    std::ofstream(root + "caf\xE9"
                         "abc.txt")
        << "x";
    std::atomic<bool> searching{true};
    search::WalkOutcome o = search::walkFolders(root, "abc", searching);
    ASSERT_EQ(o.results.size(), 1u);
    EXPECT_EQ(o.results[0].name(), "caf\xE9"
                                   "abc.txt");
}

} // namespace

namespace {

// 1,440 files in 120 folders of 12 top folders, and a walk in a child process whose descriptors
// are scarce: limited to 24, or with 800 of 1,024 open already. The count found goes back
// through a pipe.
std::size_t foundUnderPressure(const std::string& root, long limit, int alreadyOpen, unsigned threads) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return 0;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        rlimit l{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        if (setrlimit(RLIMIT_NOFILE, &l) != 0)
            _exit(2);
        for (int i = 0; i < alreadyOpen; ++i)
            if (open("/dev/null", O_RDONLY | O_CLOEXEC) < 0)
                break;
        std::atomic<bool> searching{true};
        search::WalkOptions options;
        options.capacity = 100000;
        options.threads = threads;
        const std::size_t found = search::walkFolders(root, "hit", searching, options).results.size();
        (void)!write(pipeFds[1], &found, sizeof found);
        _exit(0);
    }
    close(pipeFds[1]);
    std::size_t found = 0;
    if (read(pipeFds[0], &found, sizeof found) != sizeof found)
        found = 0;
    close(pipeFds[0]);
    waitpid(child, nullptr, 0);
    return found;
}

} // namespace

// A folder that can be opened is never left out for want of a descriptor: when the process has
// none to spare, the walk gives back those it keeps and tries again.
TEST(HostileWalk, NothingIsMissedWhenDescriptorsAreScarce) {
    DeepDir d;
    std::size_t files = 0;
    for (int top = 0; top < 12; ++top)
        for (int sub = 0; sub < 10; ++sub) {
            const std::string folder = d.root + "t" + std::to_string(top) + "/s" + std::to_string(sub);
            fs::create_directories(folder);
            for (int f = 0; f < 12; ++f, ++files)
                std::ofstream(folder + "/hit" + std::to_string(f));
        }
    ASSERT_EQ(files, 1440u);
    for (unsigned threads : {0u, 1u, 8u}) {
        EXPECT_EQ(foundUnderPressure(d.root, 24, 0, threads), files) << "24 descriptors, threads " << threads;
        EXPECT_EQ(foundUnderPressure(d.root, 1024, 800, threads), files)
            << "800 of 1,024 open, threads " << threads;
    }
}

// Another part of the program takes every descriptor left for a moment in the middle of the walk:
// the folders the walk opens meanwhile wait for descriptors to come back rather than drop out.
TEST(HostileWalk, AMomentWithoutDescriptorsDropsNoFolder) {
    DeepDir d;
    for (int top = 0; top < 4; ++top)
        for (int sub = 0; sub < 10; ++sub) {
            fs::create_directories(d.root + "t" + std::to_string(top) + "/s" + std::to_string(sub));
            std::ofstream(d.root + "t" + std::to_string(top) + "/s" + std::to_string(sub) + "/hit");
        }
    for (unsigned threads : {1u, 4u}) {
        int listings = 0;
        std::vector<int> taken;
        std::atomic<bool> grabbed{false};
        // Started first: with no descriptor left, nothing else would start.
        std::thread giveBack([&] {
            while (!grabbed)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            for (int fd : taken)
                close(fd);
        });
        search::WalkOptions options;
        options.threads = threads;
        options.onListing = [&](const std::string&) {
            if (++listings != 3)
                return;
            for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
                taken.push_back(fd);
            grabbed = true;
        };
        std::atomic<bool> searching{true};
        search::WalkOutcome o = search::walkFolders(d.root, "hit", searching, options);
        grabbed = true;
        giveBack.join();
        EXPECT_EQ(o.results.size(), 40u) << threads << " threads";
        EXPECT_TRUE(o.unreadable.empty()) << threads << " threads";
    }
}

// The start folder swapped for another while the walk has no descriptor of its own left on it:
// folders opened again from the top by its path must be in the folder the walk began in, or are
// left out; nothing of the other is listed.
TEST(HostileWalk, AStartFolderSwappedMidWalkIsNotEntered) {
    DeepDir d;
    const std::string start = d.root + "start", other = d.root + "other";
    for (const char* p : {"a/x/own-hit", "a/y/own-hit", "z/own-hit"}) {
        fs::create_directories(fs::path(start + "/" + p).parent_path());
        std::ofstream(start + "/" + p);
        fs::create_directories(fs::path(other + "/" + p).parent_path());
        std::ofstream(fs::path(other + "/" + p).parent_path().string() + "/secret-hit");
    }
    int listings = 0;
    std::vector<int> taken;
    std::atomic<bool> grabbed{false};
    std::thread swapAndGiveBack([&] {
        while (!grabbed)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        rename(start.c_str(), (start + ".old").c_str());
        rename(other.c_str(), start.c_str());
        for (int fd : taken)
            close(fd);
    });
    search::WalkOptions options;
    options.threads = 1;
    options.onListing = [&](const std::string&) {
        if (++listings != 3) // a/x: the walk then gives back the descriptors it keeps
            return;
        for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            taken.push_back(fd);
        grabbed = true;
    };
    std::atomic<bool> searching{true};
    search::WalkOutcome o = search::walkFolders(start + "/", "hit", searching, options);
    grabbed = true;
    swapAndGiveBack.join();
    for (const search::SearchResult& r : o.results)
        EXPECT_EQ(r.name(), "own-hit") << r.path;
    EXPECT_FALSE(o.results.empty());
}

// 300 folders of two folders of ten matches each: with helpers listing ahead, more folders than
// there are free descriptors wait to be entered, each with a descriptor kept for its folders.
TEST(HostileWalk, AWideTreeWithMostDescriptorsTaken) {
    DeepDir d;
    for (int top = 0; top < 300; ++top)
        for (int sub = 0; sub < 2; ++sub) {
            const std::string folder = d.root + "w" + std::to_string(top) + "/s" + std::to_string(sub);
            fs::create_directories(folder);
            for (int f = 0; f < 10; ++f)
                std::ofstream(folder + "/hit" + std::to_string(f));
        }
    EXPECT_EQ(foundUnderPressure(d.root, 1024, 800, 8), 6000u);
    EXPECT_EQ(foundUnderPressure(d.root, 1024, 800, 0), 6000u);
}

// A folder that cannot be read is named, in walk order, with the system's reason; the rest of
// the tree is searched. As root every folder can be read: the walk is run as another user then.
TEST(HostileWalk, FoldersThatCannotBeReadAreNamed) {
    DeepDir d;
    chmod(d.root.c_str(), 0755);
    for (const char* p : {"a/hit1", "locked/hit2", "z/hit3"}) {
        fs::create_directories(fs::path(d.root + p).parent_path());
        std::ofstream(d.root + p);
        chmod(fs::path(d.root + p).parent_path().c_str(), 0755);
    }
    chmod((d.root + "locked").c_str(), 0700);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        if (geteuid() != 0)
            chmod((d.root + "locked").c_str(), 0);
        std::atomic<bool> searching{true};
        search::WalkOutcome o = search::walkFolders(d.root, "hit", searching);
        std::string report;
        for (const search::SearchResult& r : o.results)
            report += std::string(r.name()) + " ";
        for (const search::UnreadableFolder& u : o.unreadable)
            report += u.path + ":" + std::to_string(u.error) + " ";
        (void)!write(pipeFds[1], report.data(), report.size());
        _exit(0);
    }
    close(pipeFds[1]);
    std::string report;
    char buf[512];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;)
        report.append(buf, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    waitpid(child, nullptr, 0);
    chmod((d.root + "locked").c_str(), 0755);
    EXPECT_EQ(report, "hit1 hit3 " + d.root + "locked:" + std::to_string(EACCES) + " ");
}

// A stop is seen while the names of one folder are matched against a long smart keyword, not
// only between folders: the stopped walk ends long before the whole folder would be matched.
TEST(HostileWalk, AStopIsSeenWithinAFolderOfManyNames) {
    DeepDir d;
    int names = 0;
    auto addNames = [&](int count) {
        int fd = open(d.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int i = 0; i < count; ++i, ++names)
            touchAt(fd, "电路图纸说明书" + std::to_string(names) + ".pdf");
        close(fd);
    };
    addNames(3000);
    std::string keyword;
    while (keyword.size() < 2000)
        keyword += "dianlutuzhishuomingshu";
    auto walk = [&](std::chrono::milliseconds stopAfter) {
        std::atomic<bool> searching{true};
        search::WalkOptions options;
        options.smart = true;
        options.threads = 1;
        const auto began = std::chrono::steady_clock::now();
        std::thread stopper([&] {
            if (stopAfter.count() > 0) {
                std::this_thread::sleep_for(stopAfter);
                searching = false;
            }
        });
        search::WalkOutcome o = search::walkFolders(d.root, keyword, searching, options);
        const auto took = std::chrono::steady_clock::now() - began;
        stopper.join();
        EXPECT_EQ(o.stopped, stopAfter.count() > 0);
        return took;
    };
    auto whole = walk(std::chrono::milliseconds(0));
    // A faster machine or build matches the names sooner: the folder grows until it takes long.
    while (whole <= std::chrono::milliseconds(200) && names < 48000) {
        addNames(names);
        whole = walk(std::chrono::milliseconds(0));
    }
    ASSERT_GT(whole, std::chrono::milliseconds(200)) << "the folder must take long enough to stop in";
    const auto stopped = walk(std::chrono::milliseconds(20));
    EXPECT_LT(stopped, whole / 3);
}
