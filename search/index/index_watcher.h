#pragma once

// Watches the folders of an index with inotify, so that a search from it needs no look at the
// folders nobody changed. Within a budget of watches (half of what the system grants a user, so
// that other programs keep theirs); a folder beyond it, and every folder after an overflow of the
// event queue, is looked at by the check instead. On a network share, which hears nothing of
// other machines' changes, no folder is trusted.

#include "search/index/folder_index.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace search {

class IndexWatcher {
public:
    // `budget`: 0 takes half of /proc/sys/fs/inotify/max_user_watches.
    explicit IndexWatcher(std::size_t budget = 0);
    ~IndexWatcher();
    IndexWatcher(const IndexWatcher&) = delete;
    IndexWatcher& operator=(const IndexWatcher&) = delete;

    static std::size_t defaultBudget();
    // Whether a folder lies on a file system that tells nothing of changes made elsewhere.
    static bool isNetworkFolder(const std::string& folder);

    // Forgets every watch and starts over for an index: its folders in the walk's order, as many
    // as the budget allows; `only` limits it to some (folders read again by a check).
    void watch(const FolderIndex& index, const std::vector<std::uint32_t>* only = nullptr);
    // Takes what the kernel has told since the last time.
    void takeEvents();
    // Nothing to look at: every folder watched, no event since the last check.
    bool quiet() const;
    // Whether a folder may be taken without a look (see checkIndex).
    bool trusts(const FolderRecord& folder) const;
    // A check has looked at everything that was in doubt.
    void checked();
    std::size_t watched() const { return m_byWatch.size(); }

private:
    using Identity = std::pair<std::uint64_t, std::uint64_t>;
    struct IdentityHash {
        std::size_t operator()(const Identity& id) const {
            return id.first * 0x9E3779B97F4A7C15ull ^ id.second;
        }
    };

    int m_fd = -1;
    std::size_t m_budget = 0;
    bool m_network = false;
    bool m_overflow = false;
    bool m_missing = false; // some folder is not watched
    std::unordered_map<int, Identity> m_byWatch;
    std::unordered_map<Identity, int, IdentityHash> m_watches;
    std::set<Identity> m_changed;
};

} // namespace search
