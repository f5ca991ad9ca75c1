// Feeds arbitrary bytes to the loader of the search index, and reads whatever it takes as an index
// the way a search does. Half the inputs get a checksum that fits, so that the checks of the
// records behind it are reached.
#include "search/index/index_format.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    std::vector<unsigned char> bytes(data + 1, data + size);
    if ((data[0] & 1) && bytes.size() >= 32) {
        const std::uint64_t sum = search::indexChecksum(bytes.data() + 32, bytes.size() - 32);
        for (int i = 0; i < 8; ++i)
            bytes[24 + i] = static_cast<unsigned char>(sum >> (8 * i));
    }
    search::IndexView view;
    if (view.open(bytes.data(), bytes.size()) != search::IndexFault::None)
        return 0;
    std::uint64_t files = 0;
    for (std::uint32_t i = 0; i < view.folderCount(); ++i) {
        const search::FolderRecord f = view.folder(i);
        if (view.folderPath(i).empty())
            std::abort();
        search::NameCursor cursor(view.filesRegion(i));
        std::string_view name;
        std::uint32_t count = 0;
        while (cursor.next(name))
            ++count;
        if (count != f.fileCount)
            std::abort();
        files += count;
        for (std::uint32_t c = i + 1; c < f.subtreeEnd; c = view.folder(c).subtreeEnd)
            if (view.folder(c).parent != i)
                std::abort();
    }
    if (files != view.fileCount())
        std::abort();
    return 0;
}
