// Times the folder walk at several thread counts on one tree and checks that every count gives
// the same results in the same order.
//   walk_threads TREE [TEXT]
#include "search/folder_walk.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: walk_threads TREE [TEXT]\n");
        return 2;
    }
    std::string tree = argv[1];
    if (tree.back() != '/')
        tree += '/';
    const std::string text = argc > 2 ? argv[2] : "abc";
    std::vector<std::string> reference;
    double single = 0;
    for (unsigned threads : {1u, 2u, 4u, 6u, 8u, 12u}) {
        std::vector<double> times;
        std::vector<std::string> paths;
        for (int run = 0; run < 9; ++run) {
            std::atomic<bool> searching{true};
            search::WalkOptions options;
            options.threads = threads;
            auto begin = std::chrono::steady_clock::now();
            search::WalkOutcome outcome = search::walkFolders(tree, text, searching, options);
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
            paths.clear();
            for (const search::SearchResult& r : outcome.results)
                paths.push_back(r.path);
        }
        std::sort(times.begin(), times.end());
        double median = times[times.size() / 2];
        if (threads == 1) {
            reference = paths;
            single = median;
        }
        std::printf("%2u threads: median %7.1f ms  (%.2f x one thread)%s\n", threads, median, median / single,
                    paths == reference ? "" : "  RESULTS DIFFER");
    }
    return 0;
}
