// What the walk tells of each match beyond its path, and what it leaves out when asked.
#include "search/find.h"
#include "search/match/file_types.h"
#include "search/result_details.h"
#include "search/result_order.h"
#include "search/walk/folder_walk.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A throwaway folder tree: file() fills it and find() walks it, giving the matches relative to
// root() so that an expected list can be written without the temporary folder's random name. The
// folder goes when the Tree goes out of scope.
struct Tree {
    QTemporaryDir dir;
    // The closing slash matters twice: file() appends its relative path directly, and find() cuts
    // root().size() characters off each result.
    std::string root() const { return dir.path().toStdString() + "/"; }
    // A file of `bytes` bytes last changed at `modified` (seconds since 1970).
    void file(const std::string& relative, std::size_t bytes = 1,
              std::int64_t modified = 1'600'000'000) const {
        const fs::path p = root() + relative;
        fs::create_directories(p.parent_path());
        // The stream is a temporary, flushed and closed at the end of this statement. Still open
        // at utimensat, it could write later and put the present time over the one asked for.
        std::ofstream(p) << std::string(bytes, 'x');
        const timespec times[2] = {{static_cast<time_t>(modified), 0}, {static_cast<time_t>(modified), 0}};
        EXPECT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
    }
    std::vector<std::string> find(const std::string& text, const search::WalkOptions& options,
                                  search::WalkOutcome* outcome = nullptr) const {
        std::atomic<bool> searching{true};
        search::WalkOutcome o = search::walkFolders(root(), text, searching, options);
        std::vector<std::string> relative;
        for (const search::SearchResult& r : o.results)
            relative.push_back(r.path.substr(root().size()));
        // Handed over only after the loop, since the move takes away the results the loop reads.
        if (outcome)
            *outcome = std::move(o);
        return relative;
    }
};

TEST(ResultDetails, SizeAndTimeOfEachMatchAndOfTheFileALinkLeadsTo) {
    Tree t;
    t.file("a/轴承座.dwg", 4321, 1'623'745'800);
    t.file("a/b/轴承座.pdf", 0, 946'684'800);
    t.file("target.bin", 777, 1'500'000'000);
    // The target is taken from the link's own folder, so from a/ it leads to target.bin at the
    // root. That file's name lacks the searched text, so it is not a match itself.
    ASSERT_EQ(symlink("../target.bin", (t.root() + "a/轴承座-link").c_str()), 0);
    search::WalkOutcome o;
    for (unsigned threads : {1u, 4u}) {
        search::WalkOptions options;
        options.threads = threads;
        // An ASSERT, because the lines below index three results. One thread and four must give
        // the same order, the files of a/ before those of a/b/.
        ASSERT_EQ(t.find("轴承座", options, &o),
                  (std::vector<std::string>{"a/轴承座-link", "a/轴承座.dwg", "a/b/轴承座.pdf"}));
        // The size of target.bin; the link's own size would be 13, the length of "../target.bin".
        EXPECT_EQ(o.results[0].size, 777);
        EXPECT_EQ(o.results[0].modified, 1'500'000'000);
        EXPECT_EQ(o.results[1].size, 4321);
        EXPECT_EQ(o.results[1].modified, 1'623'745'800);
        EXPECT_TRUE(o.results[2].hasDetails()) << "an empty file has a size";
        EXPECT_EQ(o.results[2].size, 0);
        EXPECT_EQ(o.results[2].modified, 946'684'800);
    }
    search::WalkOptions pathsOnly;
    pathsOnly.details = false;
    t.find("轴承座", pathsOnly, &o);
    // Result 1 is the drawing that had 4321 bytes above, so the option alone takes its details
    // away.
    EXPECT_FALSE(o.results[1].hasDetails());
}

TEST(ResultDetails, SizesAndTimesAsTheyAreShown) {
    // The unit is chosen after rounding: 1048524 / 1024 is 1023.949 and stays 1023.9 KB, but
    // 1048550 / 1024 is 1023.974, which would round to 1024.0 KB and so becomes 1.0 MB. A negative
    // size gives no text.
    const struct {
        std::int64_t bytes;
        const char* text;
    } sizes[] = {{0, "0 B"},
                 {1023, "1023 B"},
                 {1024, "1.0 KB"},
                 {1536, "1.5 KB"},
                 {1048524, "1023.9 KB"},
                 {1048550, "1.0 MB"},
                 {5'347'737, "5.1 MB"},
                 {3'221'225'472, "3.0 GB"},
                 {-1, ""}};
    for (const auto& s : sizes)
        EXPECT_EQ(search::sizeText(s.bytes), s.text) << s.bytes;
    const char* zone = std::getenv("TZ");
    // Copied before setenv, which may invalidate the string getenv points to. After that, zone
    // serves only to tell whether TZ was set at all.
    const std::string saved = zone ? zone : "";
    // POSIX counts the offset westward, so -8 means eight hours ahead of UTC: 08:30 UTC is shown
    // as 16:30.
    setenv("TZ", "CST-8", 1); // China time, without the zone database
    tzset();
    EXPECT_EQ(search::timeText(1'623'745'800), "2021-06-15 16:30");
    search::SearchResult r{"/x/y.dwg", 3, "y.dwg", 4321, 1'623'745'800};
    EXPECT_EQ(search::detailsColumns(r), "4321\t2021-06-15 16:30\t");
    // The time stays filled in, yet both columns turn to dashes: a size of -1 alone marks the
    // details as missing.
    r.size = -1;
    EXPECT_EQ(search::detailsColumns(r), "-\t-\t");
    zone ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
    tzset();
}

TEST(FileTypes, KindsByExtensionWithoutRegardToCase) {
    using search::FileType;
    // The last dot decides, and it needs something on both sides: "pdf.bak" is no document, while
    // "dwg", ".zip" and "名字." have no extension that counts. All takes even a name without a dot.
    const struct {
        const char* name;
        FileType type;
        bool is;
    } cases[] = {
        {"报告.PDF", FileType::Documents, true}, {"表.et", FileType::Documents, true},
        {"a.docx", FileType::Drawings, false},   {"轴.DWG", FileType::Drawings, true},
        {"件.iges", FileType::Drawings, true},   {"件.step", FileType::Documents, false},
        {"照片.JPEG", FileType::Pictures, true}, {"资料.tar.gz", FileType::Archives, true},
        {"资料.7z", FileType::Archives, true},   {"dwg", FileType::Drawings, false},
        {".zip", FileType::Archives, false},     {"名字.", FileType::Documents, false},
        {"pdf.bak", FileType::Documents, false}, {"任何", FileType::All, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search::isOfType(c.name, c.type), c.is) << c.name;
    // Chinese captions and English names are both understood; an unknown word gives nullopt
    // instead of falling back to All.
    EXPECT_EQ(search::fileTypeNamed("图纸"), FileType::Drawings);
    EXPECT_EQ(search::fileTypeNamed("Archives"), FileType::Archives);
    EXPECT_EQ(search::fileTypeNamed("全部"), FileType::All);
    EXPECT_EQ(search::fileTypeNamed("视频"), std::nullopt);
    EXPECT_EQ(search::fileTypeCaption(FileType::Pictures), "图片");
}

// The kind narrows the walk itself, so that the store's cap counts only what is shown.
TEST(ResultDetails, AKindNarrowsTheWalkAndItsCap) {
    Tree t;
    // These match the text but not the kind, and there are enough of them to fill the store before
    // zz/ is reached. Were the kind applied to stored results only, the one drawing would be
    // missing.
    for (int i = 0; i < 3001; ++i)
        t.file("many/零件" + std::to_string(i) + ".txt");
    t.file("zz/零件.dwg");
    search::WalkOptions drawings;
    drawings.type = search::FileType::Drawings;
    search::WalkOutcome o;
    EXPECT_EQ(t.find("零件", drawings, &o), std::vector<std::string>{"zz/零件.dwg"});
    EXPECT_FALSE(o.full);
    search::WalkOptions all;
    t.find("零件", all, &o);
    EXPECT_TRUE(o.full) << "without the kind the documents fill the store first";
}

TEST(ResultDetails, FoldersLeftOutByNameAnywhereOrByWhatTheyAre) {
    Tree t;
    for (const char* p : {"src/hit.c", "src/node_modules/hit.js", "src/.git/hit", "a/$Recycle.Bin/hit.doc",
                          "a/ARCHIVE-A/hit.doc", "a/kept/hit.doc", "b/old/hit.doc", "b/new/hit.doc"})
        t.file(p);
    ASSERT_EQ(symlink((t.root() + "b/old").c_str(), (t.root() + "old-link").c_str()), 0);
    search::WalkOptions options;
    // Two of these differ in case from the folders made above and must still match. src/.git is in
    // neither list, yet its file is not expected either: the walk leaves it out by itself.
    options.excludedNames = {"node_modules", "$RECYCLE.BIN", "Archive-a"};
    // By a link to it: the folder itself is left out, wherever it is reached from.
    options.excludedPaths = {t.root() + "old-link", t.root() + "nothing-here"};
    for (unsigned threads : {1u, 4u}) {
        options.threads = threads;
        EXPECT_EQ(t.find("hit", options),
                  (std::vector<std::string>{"a/kept/hit.doc", "b/new/hit.doc", "src/hit.c"}));
    }
    // The folder searched is searched, even by a name that is left out below it.
    Tree nm;
    nm.file("node_modules/hit.js");
    std::atomic<bool> searching{true};
    search::WalkOptions byName;
    byName.excludedNames = {"node_modules"};
    // Called directly, since Tree::find starts at root() and would meet node_modules as a folder
    // below it.
    EXPECT_EQ(search::walkFolders(nm.root() + "node_modules/", "hit", searching, byName).results.size(), 1u);
}

TEST(ResultDetails, WhatTheUserGivesAsFoldersToLeaveOut) {
    std::vector<std::string> names, paths;
    // An entry with no slash, apart from a closing one, is a name that counts anywhere. One with a
    // slash inside is a path, put under /home/u unless it is absolute. The empty entry and "/" add
    // nothing; leaving out "/" would leave out everything.
    for (const char* given : {"node_modules", ".git/", "/srv/备份/", "build/cache", "", "/"})
        search::addExcluded(given, "/home/u", names, paths);
    EXPECT_EQ(names, (std::vector<std::string>{"node_modules", ".git"}));
    EXPECT_EQ(paths, (std::vector<std::string>{"/srv/备份", "/home/u/build/cache"}));
}

// Sorted by any column, either way, ties kept in the walk's order; the walk's order back by 序号;
// only the chosen kind shown.
TEST(ResultOrder, SortsStablyEitherWayAndNarrowsToAKind) {
    auto result = [](const char* folder, const char* name, std::int64_t size, std::int64_t modified) {
        const std::string f = folder;
        // The second field is where the name begins in the path, here the folder's length with its
        // closing slash: 5 for "/d/b/".
        return search::SearchResult{f + name, f.size(), name, size, modified};
    };
    const std::vector<search::SearchResult> found = {
        result("/d/b/", "Zeta.dwg", 300, 20),  // 0
        result("/d/a/", "alpha.pdf", 100, 30), // 1
        result("/d/c/", "beta.DWG", 300, 10),  // 2
        result("/d/a/", "Beta.pdf", -1, 0),    // 3: its details could not be read
        result("/d/b/", "gamma.dwg", 200, 20), // 4
        result("/d/c/", "alpha.pdf", 50, 40),  // 5: the same name as 1, in another folder
    };
    using search::ResultColumn;
    // Each order lists indexes into found, also when a kind narrows it. Descending is not
    // ascending read backwards: by size, 0 and 2 both have 300 and stay 0, 2 either way. A size of
    // -1 sorts as the smallest.
    const struct {
        ResultColumn column;
        bool descending;
        search::FileType type;
        std::vector<std::size_t> order;
    } cases[] = {
        {ResultColumn::WalkOrder, false, search::FileType::All, {0, 1, 2, 3, 4, 5}},
        {ResultColumn::WalkOrder, true, search::FileType::All, {5, 4, 3, 2, 1, 0}},
        {ResultColumn::Name, false, search::FileType::All, {1, 5, 2, 3, 4, 0}},
        {ResultColumn::Name, true, search::FileType::All, {0, 4, 3, 2, 1, 5}}, // the two alphas still 1, 5
        {ResultColumn::Folder, false, search::FileType::All, {1, 3, 0, 4, 2, 5}},
        {ResultColumn::Size, false, search::FileType::All, {3, 5, 1, 4, 0, 2}},
        {ResultColumn::Size, true, search::FileType::All, {0, 2, 4, 1, 5, 3}},
        {ResultColumn::Modified, false, search::FileType::All, {3, 2, 0, 4, 1, 5}},
        {ResultColumn::Modified, true, search::FileType::Drawings, {0, 4, 2}},
        {ResultColumn::WalkOrder, false, search::FileType::Documents, {1, 3, 5}},
        {ResultColumn::Name, false, search::FileType::Pictures, {}},
    };
    for (const auto& c : cases) {
        const search::ResultSort sort{c.column, c.descending};
        EXPECT_EQ(search::shownOrder(found, c.type, sort), c.order)
            << static_cast<int>(c.column) << (c.descending ? " descending" : "");
    }
}

// Names as a Chinese file manager lists them: Latin letters without regard to case first, then
// Han characters by their reading, a shorter reading before a longer one, characters of one
// reading in an order of their own.
TEST(ResultOrder, NamesSortByTheirReading) {
    std::vector<search::SearchResult> found;
    for (const char* name : {"中.pdf", "白.pdf", "b.pdf", "爸.pdf", "A.pdf", "八.pdf", "八a.pdf", "阿.pdf"})
        found.push_back({std::string("/d/") + name, 3, name, 1, 1});
    // 八 and 爸 are both read "ba", so both precede 白, "bai". 八a stands between them because the
    // characters are told apart before the letter that follows is looked at.
    const std::vector<std::size_t> byName = {4, 2, 7, 5, 6, 3, 1, 0}; // A b 阿 八 八a 爸 白 中
    EXPECT_EQ(search::shownOrder(found, search::FileType::All, {search::ResultColumn::Name, false}), byName);
    // An exact reversal is right here only because no two of these names tie; tied ones would keep
    // the walk's order.
    EXPECT_EQ(search::shownOrder(found, search::FileType::All, {search::ResultColumn::Name, true}),
              std::vector<std::size_t>(byName.rbegin(), byName.rend()));
    // sortsBefore must agree with shownOrder, so each of the seven neighbouring pairs is compared.
    // Writing i + 1 on the left keeps the unsigned bound from wrapping if the list were empty.
    for (std::size_t i = 0; i + 1 < byName.size(); ++i)
        EXPECT_TRUE(search::sortsBefore(found, byName[i], byName[i + 1], {search::ResultColumn::Name, false}))
            << found[byName[i]].displayName;
}

} // namespace
