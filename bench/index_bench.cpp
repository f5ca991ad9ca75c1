// Times the index of one tree beside the walk: building it, its size, a query per keystroke of
// a, ab and abc, the check with nothing changed, a kept index taken up, checked and asked as
// find --index does it, and the check with one folder in a hundred changed; and checks that every
// answer from the index is the walk's.
//   index_bench TREE
#include "search/index/folder_index.h"
#include "search/index/index_build.h"
#include "search/index/kept_index.h"
#include "search/walk/folder_walk.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

double medianMs(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::vector<std::string> pathsOf(const search::WalkOutcome& o) {
    std::vector<std::string> paths;
    for (const search::SearchResult& r : o.results)
        paths.push_back(r.path);
    return paths;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: index_bench TREE\n");
        return 2;
    }
    std::string tree = argv[1];
    if (tree.back() != '/')
        tree += '/';
    std::atomic<bool> going{true};

    // The walk and the build in turn, so that a machine busy with other work weighs on both alike.
    std::shared_ptr<const search::FolderIndex> index;
    std::vector<double> walks, builds;
    for (int i = 0; i < 7; ++i) {
        walks.push_back(medianMs(1, [&] { search::walkFolders(tree, "zzqqzz", going); }));
        builds.push_back(medianMs(1, [&] {
            auto bytes = search::buildIndex(tree, going);
            index = search::FolderIndex::fromWritten(std::move(*bytes));
        }));
    }
    std::sort(walks.begin(), walks.end());
    std::sort(builds.begin(), builds.end());
    const double walk = walks[walks.size() / 2];
    const double build = builds[builds.size() / 2];
    const search::IndexView& view = index->view();
    std::printf("names %u files in %u folders\n", view.fileCount(), view.folderCount());
    std::printf("warm walk      %8.1f ms\n", walk);
    std::printf("index build    %8.1f ms   %.2f x the walk\n", build, build / walk);
    std::printf("index size     %8.1f MB   (%zu bytes)\n", index->bytes().size() / 1e6,
                index->bytes().size());

    // What smart queries know of the names is read once for an index: all of it when the window
    // takes an index up with smart matching on; as far as they look by the first queries of an
    // index read anew (a single `find --index --smart`).
    const auto onCopies = [&](const std::function<void(const search::FolderIndex&)>& work) {
        std::vector<std::shared_ptr<const search::FolderIndex>> copies;
        for (int i = 0; i < 5; ++i) {
            const std::string_view b = index->bytes();
            copies.push_back(
                search::FolderIndex::fromWritten(std::vector<unsigned char>(b.begin(), b.end())));
        }
        std::size_t copy = 0;
        return medianMs(5, [&] { work(*copies[copy++]); });
    };
    const double letters = onCopies([](const search::FolderIndex& i) { i.nameTraits(); });
    const double firstA = onCopies([](const search::FolderIndex& i) {
        search::queryIndex(i, {"a", true, search::kResultCapacity, 0});
    });
    const double firstAb = onCopies([](const search::FolderIndex& i) {
        search::queryIndex(i, {"ab", true, search::kResultCapacity, 0});
    });
    std::printf("names' letters %8.1f ms   (once; a first smart query a %.2f ms, ab %.2f ms)\n", letters,
                firstA, firstAb);

    bool agree = true;
    for (const char* text : {"a", "ab", "abc"}) {
        search::WalkOutcome answer;
        const double q = medianMs(31, [&] {
            answer = search::queryIndex(*index, {text, false, search::kResultCapacity, 0});
        });
        const double qs = medianMs(11, [&] {
            search::queryIndex(*index, {text, true, search::kResultCapacity, 0});
        });
        const double qall = medianMs(11, [&] { search::queryIndex(*index, {text, false, SIZE_MAX, 0}); });
        agree = agree && pathsOf(answer) == pathsOf(search::walkFolders(tree, text, going));
        search::WalkOptions smart;
        smart.smart = true;
        agree = agree && pathsOf(search::queryIndex(*index, {text, true, search::kResultCapacity, 0})) ==
                             pathsOf(search::walkFolders(tree, text, going, smart));
        std::printf("query %-4s     %8.2f ms   (%zu results; smart %.2f ms; uncut %.2f ms)\n", text, q,
                    answer.results.size(), qs, qall);
    }
    // Smart keystrokes as a user types pinyin: 维修 by wx, 电路 by dl and dianlu, 说明书 by sms, and
    // two keywords.
    for (const char* text : {"w", "wx", "dl", "dianlu", "sms", "sms pdf"}) {
        search::WalkOutcome answer;
        const double qs = medianMs(11, [&] {
            answer = search::queryIndex(*index, {text, true, search::kResultCapacity, 0});
        });
        search::WalkOptions smart;
        smart.smart = true;
        agree = agree && pathsOf(answer) == pathsOf(search::walkFolders(tree, text, going, smart));
        std::printf("smart %-8s %8.2f ms   (%zu results)\n", text, qs, answer.results.size());
    }

    search::IndexCheck quiet;
    const double calm = medianMs(5, [&] { quiet = search::checkIndex(*index, going); });
    std::printf("check, nothing changed %8.1f ms   (%u folders looked at, %u read again)\n", calm,
                quiet.folders, quiet.reread);
    const double abc = medianMs(11, [&] {
        search::queryIndex(*index, {"abc", false, search::kResultCapacity, 0});
    });
    std::printf("check + query abc      %8.1f ms   %.3f x the walk\n", calm + abc, (calm + abc) / walk);

    // As find --index takes it, short of starting the program: the kept index taken up, checked and
    // asked (its names checked and the question asked while its folders are looked at).
    char room[] = "/tmp/index-bench-XXXXXX";
    if (mkdtemp(room)) {
        const std::string store = std::string(room) + "/index";
        if (search::saveIndex(store, *index)) {
            search::FreshIndex asked;
            const double whole = medianMs(11, [&] {
                asked = search::askFreshIndex(tree, {"abc", false, search::kResultCapacity, 0}, going, store);
            });
            agree = agree && asked.answer && !asked.changed &&
                    pathsOf(*asked.answer) == pathsOf(search::walkFolders(tree, "abc", going));
            std::printf("kept, checked, asked   %8.1f ms   %.3f x the walk\n", whole, whole / walk);
        }
        unlink(search::indexFile(store, tree).c_str());
        rmdir(store.c_str());
        rmdir(room);
    }

    // One folder in a hundred gets a new file; the check reads those again.
    std::vector<std::string> added;
    for (std::uint32_t i = 0; i < view.folderCount(); i += 100) {
        added.push_back(view.folderPath(i) + "index-bench-new.txt");
        std::ofstream(added.back()) << "x";
    }
    search::IndexCheck moved;
    const double changed = medianMs(1, [&] { moved = search::checkIndex(*index, going); });
    std::printf("check, 1%% changed      %8.1f ms   (%u folders read again, index rewritten)\n", changed,
                moved.reread);
    if (moved.changed) {
        auto fresh = search::FolderIndex::fromWritten(std::move(*moved.changed));
        agree = agree && pathsOf(search::queryIndex(*fresh, {"index-bench-new", false, SIZE_MAX, 0})) ==
                             pathsOf(search::walkFolders(tree, "index-bench-new", going, [] {
                                 search::WalkOptions o;
                                 o.capacity = SIZE_MAX;
                                 return o;
                             }()));
    }
    for (const std::string& path : added)
        std::remove(path.c_str());
    std::printf("answers agree with the walk: %s\n", agree ? "yes" : "NO");
    return agree ? 0 : 1;
}
