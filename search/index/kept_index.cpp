#include "search/index/kept_index.h"

#include "base/file_io.h"
#include "base/xdg_paths.h"

#include <cstdio>

namespace search {

std::optional<std::string> indexStore() {
    if (std::optional<std::string> cache = base::cacheHome())
        return *cache + "/qiaojiang/index";
    return std::nullopt;
}

std::string indexFile(const std::string& store, std::string_view folder) {
    char name[32];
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

FreshIndex freshIndex(const std::string& folder, const std::atomic<bool>& going,
                      const std::optional<std::string>& store,
                      const std::function<void(std::uint64_t)>& progress,
                      const std::function<void(std::shared_ptr<const FolderIndex>)>& part) {
    if (store) {
        // A large kept index has its names and checksum checked while its folders are looked at.
        IndexFault fault = IndexFault::None;
        LaterChecks later;
        if (std::shared_ptr<const FolderIndex> kept = loadIndex(*store, folder, &fault, &later)) {
            FreshIndex fresh = recheckIndex(kept, going, store, {}, &later);
            if (fresh.fault == IndexFault::None)
                return fresh;
            fault = fresh.fault;
        }
        FreshIndex fresh = freshIndex(folder, going, std::nullopt, progress, part);
        fresh.fault = fault;
        if (fresh.index)
            fresh.saved = saveIndex(*store, *fresh.index);
        return fresh;
    }
    FreshIndex fresh;
    fresh.built = true;
    std::function<void(std::vector<unsigned char>)> taken;
    if (part)
        taken = [&part](std::vector<unsigned char> bytes) {
            part(FolderIndex::fromWritten(std::move(bytes)));
        };
    if (std::optional<std::vector<unsigned char>> bytes = buildIndex(folder, going, progress, taken))
        fresh.index = FolderIndex::fromWritten(std::move(*bytes));
    return fresh;
}

} // namespace search
