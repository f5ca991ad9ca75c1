#include "search/index/name_traits.h"

#include "base/cores.h"
#include "search/match/smart_match.h"

#include <algorithm>
#include <thread>

namespace search {

NameTraits::NameTraits(const IndexView& view)
    : m_view(view), m_runs((view.folderCount() + kRun - 1) / kRun),
      m_traits(new std::uint64_t[std::max<std::uint32_t>(view.fileCount(), 1)]),
      m_state(new std::atomic<std::uint8_t>[std::max<std::uint32_t>(m_runs, 1)]) {
    for (std::uint32_t r = 0; r < m_runs; ++r)
        m_state[r].store(kUnread, std::memory_order_relaxed);
}

void NameTraits::readRun(std::uint32_t run, const NameTraits* before,
                         const std::vector<std::uint32_t>* takenFrom) {
    const std::uint32_t files = m_view.fileCount();
    const std::uint32_t end = std::min(m_view.folderCount(), (run + 1) * kRun);
    for (std::uint32_t f = run * kRun; f < end; ++f) {
        const FolderRecord mine = m_view.folder(f);
        if (std::uint64_t{mine.firstFile} + mine.fileCount > files)
            continue; // not so in an index that was opened
        // A folder whose files were taken as they were takes their traits.
        if (before && (*takenFrom)[f] != kNoParent) {
            const FolderRecord old = before->m_view.folder((*takenFrom)[f]);
            if (old.fileCount == mine.fileCount &&
                std::uint64_t{old.firstFile} + old.fileCount <= before->m_view.fileCount()) {
                std::copy_n(before->m_traits.get() + old.firstFile, old.fileCount,
                            m_traits.get() + mine.firstFile);
                continue;
            }
        }
        NameCursor cursor(m_view.filesRegion(f));
        std::string_view name;
        for (std::uint32_t file = mine.firstFile; file < mine.firstFile + mine.fileCount && cursor.next(name);
             ++file) {
            const NameLetters found = lettersFound(name);
            m_traits[file] = found.letters | (found.ascii ? kAscii : 0) | (found.valid ? kValid : 0);
        }
    }
}

const std::uint64_t* NameTraits::ofFolder(std::uint32_t folder) {
    const std::uint32_t run = folder / kRun;
    std::uint8_t state = m_state[run].load(std::memory_order_acquire);
    if (state == kUnread &&
        m_state[run].compare_exchange_strong(state, kReading, std::memory_order_acquire)) {
        readRun(run, nullptr, nullptr);
        m_state[run].store(kRead, std::memory_order_release);
        m_runsDone.fetch_add(1, std::memory_order_release);
        state = kRead;
    }
    // Another thread's, a few thousand names at most.
    while (state != kRead) {
        std::this_thread::yield();
        state = m_state[run].load(std::memory_order_acquire);
    }
    return m_traits.get() + m_view.folder(folder).firstFile;
}

std::span<const std::uint64_t> NameTraits::all(unsigned threads, const NameTraits* before,
                                               const std::vector<std::uint32_t>* takenFrom) {
    if (threads == 0)
        threads = std::min(base::usableCores(), 32u);
    if (before && (!before->complete() || !takenFrom || takenFrom->size() != m_view.folderCount()))
        before = nullptr;
    std::atomic<std::uint32_t> next{0};
    const auto work = [&] {
        for (std::uint32_t run; (run = next.fetch_add(1)) < m_runs;) {
            std::uint8_t state = kUnread;
            if (m_state[run].compare_exchange_strong(state, kReading, std::memory_order_acquire)) {
                readRun(run, before, takenFrom);
                m_state[run].store(kRead, std::memory_order_release);
                m_runsDone.fetch_add(1, std::memory_order_release);
            }
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads && t < m_runs; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers)
        t.join();
    // A run another thread was reading meanwhile.
    for (std::uint32_t run = 0; run < m_runs; ++run)
        while (m_state[run].load(std::memory_order_acquire) != kRead)
            std::this_thread::yield();
    return {m_traits.get(), m_view.fileCount()};
}

} // namespace search
