/*
 * Follows the folders of an index with inotify, so that a caller can tell which of them had no
 * events since the last check. watch() places the watches and ties each watch descriptor to a
 * device and inode pair; takeEvents() drains the queue and turns descriptors back into those
 * pairs. quiet() and trusts() read only what was recorded, so takeEvents() has to run before them.
 * checked() then starts the next round with the watches left in place.
 */
#include "search/index/index_watcher.h"

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

namespace search {

namespace {

// A folder's entries added, removed or renamed, its permissions changed, or the folder itself gone.
constexpr std::uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                  IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

// The limit is per user, shared with the user's other programs, so half is taken: 65536 gives
// 32768, and an unreadable file gives 4096.
std::size_t IndexWatcher::defaultBudget() {
    std::ifstream in("/proc/sys/fs/inotify/max_user_watches");
    std::size_t most = 0;
    if (!(in >> most))
        most = 8192;
    return most / 2;
}

// Changes made on another host raise no inotify events here, so such a folder cannot be judged by
// its watches.
bool IndexWatcher::isNetworkFolder(const std::string& folder) {
    struct statfs fs;
    if (statfs(folder.c_str(), &fs) != 0)
        return true; // unknown: trust nothing
    switch (static_cast<unsigned long>(fs.f_type)) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case 0xFF534D42: // cifs
    case 0xFE534D42: // smb2
    case 0x65735546: // fuse (sshfs and the like)
    case V9FS_MAGIC:
    case CODA_SUPER_MAGIC:
    case AFS_SUPER_MAGIC:
    case 0x00C36400: // ceph
    case 0x6B414653: // kafs
        return true;
    default:
        return false;
    }
}

IndexWatcher::IndexWatcher(std::size_t budget)
    : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_budget(budget == 0 ? defaultBudget() : budget) {}

IndexWatcher::~IndexWatcher() {
    if (m_fd >= 0)
        close(m_fd);
}

void IndexWatcher::watch(const FolderIndex& index, const std::vector<std::uint32_t>* only) {
    const IndexView& view = index.view();
    if (!only) {
        // Closing the descriptor drops every watch at once.
        if (m_fd >= 0)
            close(m_fd);
        // A new descriptor numbers its watches afresh, so the old maps must be emptied with it.
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        m_byWatch.clear();
        m_watches.clear();
        m_changed.clear();
        m_overflow = false;
        m_missing = false;
        m_network = isNetworkFolder(std::string(view.folder()));
    }
    if (m_fd < 0 || m_network) {
        m_missing = true;
        return;
    }
    const auto add = [&](std::uint32_t i) {
        const FolderRecord r = view.folder(i);
        if ((r.flags & kFolderOpened) == 0 || (r.flags & kFolderSkipped) != 0)
            return;
        const Identity id{r.device, r.inode};
        // A folder reachable by two paths has one identity; it takes one watch and counts once
        // against the budget.
        if (m_watches.count(id))
            return;
        if (m_byWatch.size() >= m_budget) {
            m_missing = true;
            return;
        }
        std::string path = view.folderPath(i);
        // With a trailing slash a link would be followed despite IN_DONT_FOLLOW; "/" alone stays
        // whole.
        if (path.size() > 1)
            path.pop_back();
        // Only the indexed folder itself may be reached through a link as its last component.
        const int wd = inotify_add_watch(m_fd, path.c_str(), kEvents | (i == 0 ? 0 : IN_DONT_FOLLOW));
        if (wd < 0) {
            m_missing = true;
            return;
        }
        m_byWatch[wd] = id;
        m_watches[id] = wd;
    };
    if (only)
        for (std::uint32_t i : *only)
            add(i);
    else
        for (std::uint32_t i = 0; i < view.folderCount(); ++i)
            add(i);
    if (only) {
        // Folders that went or were beyond the budget may all be watched now.
        m_missing = false;
        for (std::uint32_t i = 0; i < view.folderCount() && !m_missing; ++i) {
            const FolderRecord r = view.folder(i);
            m_missing = (r.flags & kFolderOpened) != 0 && (r.flags & kFolderSkipped) == 0 &&
                        m_watches.count({r.device, r.inode}) == 0;
        }
    }
}

void IndexWatcher::takeEvents() {
    if (m_fd < 0)
        return;
    // One read returns many events, and they are read in place, hence the alignment.
    alignas(inotify_event) char buffer[64 * 1024];
    while (true) {
        const ssize_t n = read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events vary in length by their name; stepping first lets the `continue`s below move
            // on.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            if (e->mask & IN_Q_OVERFLOW) {
                // Events were lost and nothing says whose, so no folder is trusted until checked()
                // or a full watch().
                m_overflow = true;
                continue;
            }
            const auto found = m_byWatch.find(e->wd);
            if (found == m_byWatch.end())
                continue;
            m_changed.insert(found->second);
            if (e->mask & IN_IGNORED) {
                // The folder went (or its file system): what takes its place is looked at.
                m_watches.erase(found->second);
                m_byWatch.erase(found);
                m_missing = true;
            }
        }
    }
}

bool IndexWatcher::quiet() const {
    return m_fd >= 0 && !m_network && !m_overflow && !m_missing && m_changed.empty();
}

// Unlike quiet(), ignores m_missing: an unwatched folder elsewhere does not spoil this one.
bool IndexWatcher::trusts(const FolderRecord& folder) const {
    if (m_fd < 0 || m_network || m_overflow)
        return false;
    const Identity id{folder.device, folder.inode};
    return m_watches.count(id) != 0 && m_changed.count(id) == 0;
}

// m_missing stays, since only watch() can fill the gaps.
void IndexWatcher::checked() {
    m_changed.clear();
    m_overflow = false;
}

} // namespace search
