#pragma once

// The indexes the program keeps between runs, one file for each indexed folder in
// <XDG cache home>/qiaojiang/index/, and the index of a folder brought up to date from there.

#include "search/index/folder_index.h"
#include "search/index/index_build.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace search {

// <XDG cache home>/qiaojiang/index; nothing without a home.
std::optional<std::string> indexStore();

// The file that keeps the index of `folder` (raw bytes, ending with '/') in `store`.
std::string indexFile(const std::string& store, std::string_view folder);

// The kept index of `folder`; nothing when there is none or it cannot be trusted (`fault` says why).
// With `later`, as FolderIndex::map takes it.
std::shared_ptr<const FolderIndex> loadIndex(const std::string& store, std::string_view folder,
                                             IndexFault* fault = nullptr, LaterChecks* later = nullptr);

// Keeps an index, private to the user (0600), written beside its place and renamed into it.
bool saveIndex(const std::string& store, const FolderIndex& index);

struct FreshIndex {
    std::shared_ptr<const FolderIndex> index; // nothing when stopped
    bool built = false;                       // read whole, there being no kept index to trust
    IndexFault fault = IndexFault::None;      // why a kept one was not trusted
    IndexCheck check;                         // of a kept one
    bool changed = false;                     // the kept one was no longer the tree's
    bool saved = false;
    std::optional<WalkOutcome> answer; // to the query of askFreshIndex
};

// The index of `folder` as its tree is now: the kept one checked (and kept again when it changed),
// or, when there is none that can be trusted, one built and kept. Without a store, built each time.
// `progress` and `part` are told of a build as buildIndex tells them.
FreshIndex freshIndex(const std::string& folder, const std::atomic<bool>& going,
                      const std::optional<std::string>& store = indexStore(),
                      const std::function<void(std::uint64_t names)>& progress = {},
                      const std::function<void(std::shared_ptr<const FolderIndex> part)>& part = {});

// freshIndex's index, with its answer to `query` (nothing when there is no index): asked of the
// kept index on threads of their own while the check looks at its folders, and taken when none of
// them moved; else asked of the index as the tree is now. The answer queryIndex gives of the
// index, sooner.
FreshIndex askFreshIndex(const std::string& folder, const IndexQuery& query, const std::atomic<bool>& going,
                         const std::optional<std::string>& store = indexStore());

// Brings an index in hand up to date (see checkIndex); the same index when nothing moved. With
// `later` (see checkIndex), nothing when the index's own checks find it unsound (`fault` says why).
FreshIndex recheckIndex(const std::shared_ptr<const FolderIndex>& index, const std::atomic<bool>& going,
                        const std::optional<std::string>& store = indexStore(),
                        const std::function<bool(const FolderRecord&)>& trusted = {},
                        LaterChecks* later = nullptr);

} // namespace search
