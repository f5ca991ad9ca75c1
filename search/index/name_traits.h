#pragma once

// What smart matching needs to know of each file name of an index, in the files' order: the
// letters a keyword may find in it (lettersFound), whether it is ASCII alone and whether it is
// valid UTF-8. Read a run of folders at a time as queries come to them, so that a query that has
// its fill early reads no more than it looks at, or all at once.

#include "search/index/index_format.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace search {

class NameTraits {
public:
    static constexpr std::uint64_t kAscii = 1ull << 62, kValid = 1ull << 63;
    // Folders are read in runs of this many.
    static constexpr std::uint32_t kRun = 256;

    // `view` outlives this.
    explicit NameTraits(const IndexView& view);

    // The traits of a folder's files, read now with those of its run (or waited for while another
    // thread reads them).
    const std::uint64_t* ofFolder(std::uint32_t folder);
    // All of them, read on `threads` (0: as many as the process may run on). With `before`, the
    // traits of the index this one was made from (complete), and `takenFrom`, for each folder the
    // one of that index whose files it took as they were (kNoParent for none): theirs are taken.
    std::span<const std::uint64_t> all(unsigned threads, const NameTraits* before = nullptr,
                                       const std::vector<std::uint32_t>* takenFrom = nullptr);
    bool complete() const { return m_runsDone.load(std::memory_order_acquire) == m_runs; }

private:
    enum : std::uint8_t { kUnread, kReading, kRead };
    void readRun(std::uint32_t run, const NameTraits* before, const std::vector<std::uint32_t>* takenFrom);

    const IndexView& m_view;
    std::uint32_t m_runs;
    std::unique_ptr<std::uint64_t[]> m_traits; // untouched until read, as the pages of a run
    std::unique_ptr<std::atomic<std::uint8_t>[]> m_state;
    std::atomic<std::uint32_t> m_runsDone{0};
};

} // namespace search
