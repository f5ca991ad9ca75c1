#include "platform/start_memory.h"

#include "platform/first_frame.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace platform {

namespace {

bool isFontFile(std::string path) {
    for (char& c : path)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* ending : {".ttf", ".ttc", ".otf", ".otc", ".pfb", ".pfa", ".woff", ".woff2"}) {
        const std::string e(ending);
        if (path.size() > e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0)
            return true;
    }
    return false;
}

} // namespace

void returnLargeBlocksAtOnce() {
    // glibc's default, fixed: no longer raised as blocks are freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

void letGoOfStartMemory() {
    malloc_trim(0);
    // The font files are mapped read-only and never written: their pages, let go of, are read
    // again from the file cache when next needed, just as they were.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode, path;
        fields >> range >> perms >> offset >> device >> inode;
        std::getline(fields >> std::ws, path);
        if (perms.size() < 4 || perms[0] != 'r' || perms[1] != '-' || perms[2] != '-' || !isFontFile(path))
            continue;
        const std::size_t dash = range.find('-');
        if (dash == std::string::npos)
            continue;
        const std::uintptr_t start = std::strtoull(range.substr(0, dash).c_str(), nullptr, 16);
        const std::uintptr_t end = std::strtoull(range.substr(dash + 1).c_str(), nullptr, 16);
        if (end > start)
            madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
    }
}

void letGoOfStartMemoryOnceDrawn() {
    onceFirstDrawn(letGoOfStartMemory);
}

} // namespace platform
