/*
 * Keeps folder indexes as files in a store and hands back one that matches the tree. A kept index
 * is mapped, then checked against its folders; if they moved, the index the check wrote takes its
 * place and is saved again. With no kept index, or one found unsound, the tree is read whole and
 * the result saved. A query given along is put to the kept index while the check still runs, and
 * its answer stands only if the check ends with that same index.
 */
#include "search/index/kept_index.h"

#include "base/file_io.h"
#include "base/xdg_paths.h"

#include <cstdio>
#include <system_error>
#include <thread>

namespace search {

std::optional<std::string> indexStore() {
    if (std::optional<std::string> cache = base::cacheHome())
        return *cache + "/qiaojiang/index";
    return std::nullopt;
}

std::string indexFile(const std::string& store, std::string_view folder) {
    char name[32];
    // Sixteen hex digits padded with zeros, so a checksum of 0x1f gives 000000000000001f.idx: 20
    // characters and the terminator, within the 32. The folder's bytes are hashed as they stand,
    // so "/a" and "/a/" name different files.
    std::snprintf(name, sizeof name, "%016llx.idx",
                  static_cast<unsigned long long>(
                      indexChecksum(reinterpret_cast<const unsigned char*>(folder.data()), folder.size())));
    return store + "/" + name;
}

std::shared_ptr<const FolderIndex> loadIndex(const std::string& store, std::string_view folder,
                                             IndexFault* fault, LaterChecks* later) {
    return FolderIndex::map(indexFile(store, folder), folder, fault, later);
}

bool saveIndex(const std::string& store, const FolderIndex& index) {
    if (!base::makePrivateFolders(store))
        return false;
    return base::replaceFile(indexFile(store, index.view().folder()), index.bytes(), 0600);
}

FreshIndex recheckIndex(const std::shared_ptr<const FolderIndex>& index, const std::atomic<bool>& going,
                        const std::optional<std::string>& store,
                        const std::function<bool(const FolderRecord&)>& trusted, LaterChecks* later) {
    FreshIndex fresh;
    fresh.check = checkIndex(*index, going, trusted, later);
    fresh.fault = fresh.check.fault;
    // Stopped or unsound, the result carries no index, and a caller holding the old one has to
    // decide whether to keep it.
    if (fresh.check.stopped || fresh.fault != IndexFault::None)
        return fresh;
    fresh.index = index;
    if (fresh.check.changed) {
        fresh.changed = true;
        fresh.index = FolderIndex::fromWritten(std::move(*fresh.check.changed));
        fresh.check.changed.reset();
        fresh.index->keepNameTraitsOf(*index, fresh.check.takenFrom);
        if (store && fresh.index)
            fresh.saved = saveIndex(*store, *fresh.index);
    }
    return fresh;
}

namespace {

// Asks a kept index a question on a thread of its own, once the index's own checks say it is
// sound, while its folders are looked at.
class EarlyAnswer {
public:
    // The thread holds references to `index` and `later`, so both must outlive this object. The
    // query is copied, since the caller may need to ask it again.
    EarlyAnswer(const IndexQuery* query, const FolderIndex& index, LaterChecks& later) {
        if (!query)
            return;
        IndexQuery asked = *query;
        asked.threads = 4; // it has the whole look at the folders to itself
        try {
            m_thread = std::thread([this, asked = std::move(asked), &index, &later] {
                if (later.wait() == IndexFault::None)
                    m_answer = queryIndex(index, asked, &m_unwanted);
            });
        } catch (const std::system_error&) {
        }
    }
    ~EarlyAnswer() { take(); }
    EarlyAnswer(const EarlyAnswer&) = delete;
    EarlyAnswer& operator=(const EarlyAnswer&) = delete;

    // The answer, when the question was asked and answered whole; stopped at once when `wanted`
    // is false.
    std::optional<WalkOutcome> take(bool wanted = false) {
        // Set before the join, so that a query under way is told to stop rather than waited for to
        // its end.
        if (!wanted)
            m_unwanted = true;
        if (m_thread.joinable())
            m_thread.join();
        if (!wanted || !m_answer || m_answer->stopped)
            return std::nullopt;
        return std::move(m_answer);
    }

private:
    // Atomic because take() sets it while the query runs; `m_answer` needs no lock, being read
    // only after the join.
    std::atomic<bool> m_unwanted{false};
    std::optional<WalkOutcome> m_answer;
    std::thread m_thread;
};

FreshIndex freshIndexAsking(const std::string& folder, const std::atomic<bool>& going,
                            const std::optional<std::string>& store,
                            const std::function<void(std::uint64_t)>& progress,
                            const std::function<void(std::shared_ptr<const FolderIndex>)>& part,
                            const IndexQuery* query) {
    FreshIndex fresh;
    if (store) {
        // A large kept index has its names and checksum checked while its folders are looked at.
        IndexFault fault = IndexFault::None;
        LaterChecks later;
        if (std::shared_ptr<const FolderIndex> kept = loadIndex(*store, folder, &fault, &later)) {
            EarlyAnswer early(query, *kept, later);
            fresh = recheckIndex(kept, going, store, {}, &later);
            // The same pointer back means no folder had changed, so the early answer holds for the
            // tree as checked. A stopped check has no index and drops the answer too.
            fresh.answer = early.take(fresh.fault == IndexFault::None && fresh.index == kept);
            // A stopped check also returns here, without an index, rather than starting a build.
            if (fresh.fault == IndexFault::None) {
                if (query && fresh.index && !fresh.answer)
                    fresh.answer = queryIndex(*fresh.index, *query);
                return fresh;
            }
            fault = fresh.fault;
        }
        // Called without a store, it goes straight to the build, so this recurses once only; the
        // reason the kept index was refused is put back afterwards.
        fresh = freshIndexAsking(folder, going, std::nullopt, progress, part, query);
        fresh.fault = fault;
        if (fresh.index)
            fresh.saved = saveIndex(*store, *fresh.index);
        return fresh;
    }
    fresh.built = true;
    std::function<void(std::vector<unsigned char>)> taken;
    if (part)
        taken = [&part](std::vector<unsigned char> bytes) {
            part(FolderIndex::fromWritten(std::move(bytes)));
        };
    if (std::optional<std::vector<unsigned char>> bytes = buildIndex(folder, going, progress, taken))
        fresh.index = FolderIndex::fromWritten(std::move(*bytes));
    if (query && fresh.index)
        fresh.answer = queryIndex(*fresh.index, *query);
    return fresh;
}

} // namespace

FreshIndex freshIndex(const std::string& folder, const std::atomic<bool>& going,
                      const std::optional<std::string>& store,
                      const std::function<void(std::uint64_t)>& progress,
                      const std::function<void(std::shared_ptr<const FolderIndex>)>& part) {
    return freshIndexAsking(folder, going, store, progress, part, nullptr);
}

FreshIndex askFreshIndex(const std::string& folder, const IndexQuery& query, const std::atomic<bool>& going,
                         const std::optional<std::string>& store) {
    return freshIndexAsking(folder, going, store, {}, {}, &query);
}

} // namespace search
