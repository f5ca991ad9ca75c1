// Times the folder walk at several thread counts on one tree and checks that every count gives
// the same results in the same order.
//   walk_threads TREE [TEXT [THREADS ...]]   (0 is the walk's own choice)
#include "search/walk/folder_walk.h"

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
    std::vector<unsigned> counts = {1u, 2u, 4u, 6u, 8u, 12u, 16u, 0u};
    if (argc > 3) {
        counts.clear();
        for (int i = 3; i < argc; ++i)
            counts.push_back(static_cast<unsigned>(std::stoul(argv[i])));
    }
    std::vector<std::string> reference;
    double single = 0;
    for (unsigned threads : counts) {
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
        if (reference.empty()) {
            reference = paths;
            single = median;
        }
        std::printf("%4s threads: median %7.1f ms  (%.2f x the first)%s\n",
                    threads == 0 ? "auto" : std::to_string(threads).c_str(), median, median / single,
                    paths == reference ? "" : "  RESULTS DIFFER");
    }
    return 0;
}
