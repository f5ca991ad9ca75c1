// Times the folder walk with the page cache dropped before each run, at several thread counts,
// to choose how many folders to have in flight when the walk waits on the disk.
//   cold_walk TREE [TEXT]     (needs the right to write /proc/sys/vm/drop_caches)
#include "search/walk/folder_walk.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool dropCaches() {
    sync();
    FILE* f = std::fopen("/proc/sys/vm/drop_caches", "w");
    if (!f)
        return false;
    bool ok = std::fputs("3\n", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: cold_walk TREE [TEXT]\n");
        return 2;
    }
    std::string tree = argv[1];
    if (tree.back() != '/')
        tree += '/';
    const std::string text = argc > 2 ? argv[2] : "abc";
    if (!dropCaches()) {
        std::printf(
            "cannot drop the page cache here (needs root and a writable /proc/sys): no cold figures\n");
        return 0;
    }
    for (unsigned threads : {0u, 1u, 4u, 8u, 16u, 32u, 64u}) {
        std::vector<double> times;
        for (int run = 0; run < 3; ++run) {
            dropCaches();
            std::atomic<bool> searching{true};
            search::WalkOptions options;
            options.threads = threads;
            auto begin = std::chrono::steady_clock::now();
            search::walkFolders(tree, text, searching, options);
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        }
        std::sort(times.begin(), times.end());
        std::printf("%4s threads: cold median %7.1f ms\n", threads ? std::to_string(threads).c_str() : "auto",
                    times[times.size() / 2]);
    }
    return 0;
}
