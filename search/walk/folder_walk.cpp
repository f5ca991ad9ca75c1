#include "search/walk/folder_walk.h"

#include "base/cores.h"
#include "search/result_details.h"

#include "base/file_io.h"
#include "search/match/file_names.h"
#include "search/match/name_match.h"
#include "search/result_details.h"
#include "search/walk/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <utility>

namespace search {

namespace {

using FolderId = std::pair<dev_t, ino_t>;

// As many threads as half again the cores the process may run on, at most 16: measured with
// bench/walk_threads on a warm tree of 1M files (100,000 folders), median of nine, taskset to
// the cores:
//   2 cores:  1 thread 1674 ms, 2: 957, 3: 968, 4: 940, 8: 923
//   4 cores:  1 thread 1875 ms, 2: 797, 4: 487, 6: 486, 8: 471, 16: 452
//   8 cores:  1 thread 1451 ms, 4: 482, 8: 281, 12: 260, 16: 256
//   15 cores: 1 thread 1474 ms, 8: 294, 12: 222, 16: 200
// A second thread pays off even on two cores (one lists while the other waits in the kernel);
// beyond one and a half per core, or sixteen, nothing more is gained.
unsigned defaultThreads() {
    const unsigned cores = base::usableCores();
    return cores <= 1 ? 1 : std::min(cores + cores / 2, 16u);
}

// The descriptors the process has open now (the count's own among them); -1 when unknown.
long openDescriptors() {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return -1;
    long count = 0;
    while (const dirent* e = readdir(dir))
        count += e->d_name[0] != '.';
    closedir(dir);
    return count;
}

// How many descriptors the walk may have open at once: what the process may still open, less
// what the rest of the program may want meanwhile.
long freeDescriptors() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1024;
    const long soft = static_cast<long>(std::min<rlim_t>(limit.rlim_cur, 1L << 30));
    long open = openDescriptors();
    if (open < 0)
        open = soft / 2;
    return std::max(0L, soft - open - 16);
}

// Every thread of the walk may hold two descriptors at once for a moment (a folder being opened
// from the one above it, or from a copy of an anchor's).
constexpr long kDescriptorsPerThread = 3;

struct Match {
    std::string name;
    std::string displayName; // empty when the name is valid UTF-8, and so its own legible form
    std::int64_t size = -1;
    std::int64_t modified = 0;
};

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string asciiLowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = asciiLower(c);
    return out;
}

// One folder of the tree: listed once by whichever thread claims it, then read by the thread
// that assembles the results in order. A folder knows only its name and its parent; its path is
// the chain of names above it, so a tree of any depth costs memory by its depth plus its
// breadth, not their product. A listed folder keeps its descriptor until all the folders in it
// have been opened through it, so that each is opened by name from its parent and never by a
// path that a link swapped in could lead elsewhere, or that could grow beyond PATH_MAX.
struct Node : std::enable_shared_from_this<Node> {
    enum State { Pending, Claimed, Done };

    std::shared_ptr<Node> parent;
    std::string name; // raw bytes; the start folder's whole path for the root
    unsigned depth = 0;
    ino_t listedInode = 0;          // as the parent's listing gave it
    FolderId id{0, 0};              // once opened
    int fd = -1;                    // kept while `holds` is above zero
    std::atomic<int> holds{0};      // one while the folder keeps fd, and one for each use under way
    std::atomic<bool> keeps{false}; // fd is kept for the folders inside
    std::atomic<int> toOpen{0};     // folders inside still to be opened
    int error = 0; // why the folder could not be read; 0 when it was, or is no folder any more
    std::atomic<int> state{Pending};
    std::vector<Match> matches;
    std::vector<std::shared_ptr<Node>> children;
    // For a walk that tells each folder whole (WalkOptions::onListed).
    bool opened = false;
    bool skipped = false;
    bool links = false;
    std::int64_t changedNs = 0;
    std::int64_t modifiedNs = 0;
    std::vector<std::string> files;
    std::string packed;

    ~Node() {
        if (fd >= 0)
            close(fd);
    }
};

// The walk. Helper threads list folders ahead of time, most recently found first so that they
// stay close to the depth-first order; the calling thread takes the folders in that order,
// listing any that no helper has claimed yet, and gathers their matches. With no helpers it is
// a plain depth-first walk.
//
// A helper may wait on a system call that does not come back (a folder on a share whose server
// has gone). A stop then does not wait for it: the walk is shared with its helpers, which look
// only at what it owns, and one that has not ended shortly after the stop is left behind.
class Walker : public std::enable_shared_from_this<Walker> {
public:
    Walker(std::string_view text, const std::atomic<bool>& searching, const WalkOptions& options)
        : m_matcher(text, options.smart), m_searching(searching), m_options(options) {
        for (const std::string& name : options.excludedNames)
            if (!name.empty())
                m_excludedNames.push_back(asciiLowered(name));
        // A folder left out by its path is known by what it is, so that a link to it or a second
        // mount of it is left out as well; one that is not there leaves nothing out.
        for (const std::string& path : options.excludedPaths) {
            struct stat st;
            if (!path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                m_excludedFolders.push_back({st.st_dev, st.st_ino});
        }
        // Threads and kept descriptors share what the process may still open.
        const long free = freeDescriptors();
        m_mostThreads = static_cast<std::size_t>(
            std::clamp(free / (2 * kDescriptorsPerThread), 1L, static_cast<long>(kMostThreads)));
        m_budget = options.descriptorBudget > 0
                       ? options.descriptorBudget
                       : std::max(0L, free - kDescriptorsPerThread * static_cast<long>(m_mostThreads));
    }

    WalkOutcome run(const std::string& start) {
        m_assembler = std::this_thread::get_id();
        unsigned helpers = m_options.threads == 0
                               ? std::min<unsigned>(defaultThreads(), static_cast<unsigned>(m_mostThreads))
                               : m_options.threads;
        helpers -= 1; // the calling thread is one of them
        m_adaptive = m_options.threads == 0;
        {
            std::lock_guard lock(m_mutex);
            for (unsigned i = 0; i < helpers; ++i)
                addHelper();
        }
        m_parallel = helpers > 0;

        auto root = std::make_shared<Node>();
        root->name = start;
        std::vector<std::shared_ptr<Node>> pending;
        pending.push_back(std::move(root));
        // The path of the folder in hand, built up as the walk goes down: lengths[d] is the length
        // of the path of the folder at depth d that is an ancestor of the one in hand.
        std::string path;
        std::vector<std::size_t> lengths;
        std::shared_ptr<Node> node;
        while (!pending.empty()) {
            // What has settled is told before the next folder is listed or waited for: that may
            // take long (a slow disk, a share), and what lies before it is settled already.
            publishSettled();
            node = std::move(pending.back());
            pending.pop_back();
            lengths.resize(node->depth);
            path.resize(node->depth == 0 ? 0 : lengths[node->depth - 1]);
            path += node->name;
            if (node->depth > 0)
                path += '/';
            lengths.push_back(path.size());
            if (m_options.onFolder)
                m_options.onFolder(path);
            if (!going())
                break;
            waitUntilListed(*node);
            if (!going())
                break;
            const int error = node->error;
            if (node->error != 0) {
                if (node->depth == 0)
                    m_outcome.startError = node->error;
                m_outcome.unreadable.push_back(
                    {path.size() > 1 ? path.substr(0, path.size() - 1) : path, node->error});
                node->error = 0;
            }
            if (m_options.onListed)
                tell(*node, path, error);
            if (!gather(*node, path))
                break;
            for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
                pending.push_back(std::move(*it));
            node->children.clear();
        }
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
            m_queue.clear();
        }
        m_workReady.notify_all();
        // No helper is added once the walk is finished, so the pool is whole here. Helpers end at
        // once, except one waiting on a folder that does not answer.
        bool ended;
        {
            std::unique_lock lock(m_mutex);
            ended = m_helperEnded.wait_for(lock, kHelperGrace, [this] { return m_running == 0; });
        }
        for (std::thread& t : m_pool)
            ended ? t.join() : t.detach();
        // Folders hold their parents and, until the walk takes them, their children: after a stop
        // those links go both ways, and are cut here; a folder still being listed is cut by its
        // helper (see process).
        if (node)
            pending.push_back(std::move(node));
        while (!pending.empty()) {
            std::shared_ptr<Node> n = std::move(pending.back());
            pending.pop_back();
            if (n->state.load() == Node::Claimed)
                continue;
            for (std::shared_ptr<Node>& child : n->children)
                pending.push_back(std::move(child));
            n->children.clear();
        }
        publishSettled();
        m_outcome.stopped = !m_outcome.full && !m_searching.load(std::memory_order_relaxed);
        return std::move(m_outcome);
    }

private:
    // Whether to go on. Only the assembling thread looks at the caller's flag, which a helper
    // left behind must not touch; a stop it sees ends the walk for the helpers too.
    bool going() {
        if (m_finished.load(std::memory_order_relaxed))
            return false;
        if (std::this_thread::get_id() == m_assembler && !m_searching.load(std::memory_order_relaxed)) {
            m_finished = true;
            return false;
        }
        return true;
    }

    // With m_mutex held.
    void addHelper() {
        m_pool.emplace_back([self = shared_from_this()] {
            self->help();
            std::lock_guard lock(self->m_mutex);
            --self->m_running;
            self->m_helperEnded.notify_all();
        });
        ++m_running; // the helper cannot end before this: it takes m_mutex first
    }

    // A helper: claims queued folders and lists them until the walk is over.
    void help() {
        std::vector<char> buffer(kListingBuffer);
        while (true) {
            std::shared_ptr<Node> node;
            {
                std::unique_lock lock(m_mutex);
                ++m_idle;
                m_workReady.wait(lock, [this] { return m_finished || !m_queue.empty(); });
                --m_idle;
                if (m_finished)
                    return;
                node = std::move(m_queue.back());
                m_queue.pop_back();
            }
            if (claim(*node))
                process(*node, buffer);
        }
    }

    static bool claim(Node& node) {
        int expected = Node::Pending;
        return node.state.compare_exchange_strong(expected, Node::Claimed);
    }

    // Makes sure a folder has been listed: by this thread if nobody claimed it yet; else, while a
    // helper lists it, this thread lists queued folders itself rather than sit idle.
    void waitUntilListed(Node& node) {
        if (claim(node)) {
            process(node, m_buffer);
            return;
        }
        while (node.state.load() != Node::Done) {
            // Looked at now and then while waiting: the helper may wait on a folder for ever.
            if (!going())
                return;
            std::shared_ptr<Node> other;
            {
                std::unique_lock lock(m_mutex);
                if (node.state.load() == Node::Done)
                    return;
                if (m_queue.empty()) {
                    m_waiting = true;
                    m_folderDone.wait_for(
                        lock, kStopLook, [&] { return node.state.load() == Node::Done || !m_queue.empty(); });
                    m_waiting = false;
                    continue;
                }
                other = std::move(m_queue.back());
                m_queue.pop_back();
            }
            if (claim(*other))
                process(*other, m_buffer);
        }
    }

    void process(Node& node, std::vector<char>& buffer) {
        if (going())
            readFolder(node, buffer);
        if (!m_parallel) {
            node.state = Node::Done;
            return;
        }
        bool wake;
        std::size_t idle;
        std::size_t added;
        {
            std::lock_guard lock(m_mutex);
            if (m_finished)
                node.children.clear(); // nobody takes them any more, and they would hold this folder
            for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
                m_queue.push_back(*it);
            // Once it is marked done the assembling thread takes the folder's children away.
            added = node.children.size();
            node.state = Node::Done;
            wake = m_waiting;
            idle = m_idle;
        }
        // Wake only helpers that wait, and no more than there are new folders.
        for (std::size_t i = 0; i < std::min(idle, added); ++i)
            m_workReady.notify_one();
        if (wake)
            m_folderDone.notify_one();
    }

    // A folder that took long to open and list was read from the disk, not from the cache. Once
    // several have, the walk mostly waits on the disk: more folders in flight then keep the disk
    // busy (a cold walk of /usr takes half the time with 32 threads as with 8), while a walk
    // from the cache, which never waits, keeps to the threads the cores can use.
    void noteListingTime(std::chrono::steady_clock::duration took) {
        if (!m_adaptive || took < kSlowListing)
            return;
        const int slow = m_slowListings.fetch_add(1) + 1;
        if (slow % kSlowListingsPerStep != 0)
            return;
        std::lock_guard lock(m_mutex);
        if (m_finished || m_pool.size() + 1 >= m_mostThreads)
            return;
        for (unsigned i = 0; i < kThreadsPerStep && m_pool.size() + 1 < m_mostThreads; ++i)
            addHelper();
        m_parallel = true;
    }

    // Takes a hold on a folder's descriptor so that it stays open while it is used; false when
    // the folder no longer keeps one.
    static bool pin(Node& node) {
        int holds = node.holds.load();
        while (holds > 0)
            if (node.holds.compare_exchange_weak(holds, holds + 1))
                return true;
        return false;
    }

    // Gives a hold back; the last one closes the descriptor.
    void unpin(Node& node) {
        if (node.holds.fetch_sub(1) == 1) {
            close(node.fd);
            node.fd = -1;
            m_kept.fetch_sub(1);
        }
    }

    // The folder no longer keeps its descriptor; it is closed once nobody uses it.
    void releaseKeep(Node& node) {
        if (node.keeps.exchange(false))
            unpin(node);
    }

    // One of the folders inside has been opened, or tried: the last lets the descriptor go.
    void childOpened(Node& parent) {
        if (parent.toOpen.fetch_sub(1) == 1)
            releaseKeep(parent);
    }

    // With every descriptor of the process in use (another part of the program may hold many),
    // folders give up those they keep, fewer are kept from now on, and the open is tried again:
    // a folder that can be opened is never left out for want of a descriptor.
    void relieveDescriptorPressure() {
        std::vector<std::shared_ptr<Node>> nodes;
        {
            std::lock_guard lock(m_keptMutex);
            for (std::weak_ptr<Node>& w : m_keptNodes)
                if (std::shared_ptr<Node> n = w.lock())
                    nodes.push_back(std::move(n));
            m_keptNodes.clear();
        }
        long budget = m_budget.load();
        while (!m_budget.compare_exchange_weak(budget, std::min(budget, m_kept.load() / 2))) {
        }
        for (const std::shared_ptr<Node>& n : nodes)
            releaseKeep(*n);
    }

    // Runs an open of a descriptor, again after relieving the pressure while the process has none
    // to spare (for a while: other threads give theirs back as they go).
    template <class Open> int withDescriptor(Open open) {
        for (int attempt = 0;; ++attempt) {
            const int fd = open();
            if (fd >= 0 || (errno != EMFILE && errno != ENFILE))
                return fd;
            // Once an open has waited in vain, the rest wait less: the shortage is lasting.
            if (attempt >= (m_waitedInVain.load() ? kPressureAttempts / 100 : kPressureAttempts)) {
                m_waitedInVain = true;
                errno = EMFILE;
                return -1;
            }
            if (attempt == 0)
                relieveDescriptorPressure();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            errno = EMFILE;
        }
    }

    void keepDescriptor(Node& node, int fd) {
        node.fd = fd;
        node.holds.store(1);
        node.keeps.store(true);
        std::lock_guard lock(m_keptMutex);
        // Folders that no longer keep theirs are dropped from time to time.
        if (m_keptNodes.size() > 2 * static_cast<std::size_t>(std::max(m_kept.load(), 64L)))
            std::erase_if(m_keptNodes, [](const std::weak_ptr<Node>& w) {
                std::shared_ptr<Node> n = w.lock();
                return !n || !n->keeps.load();
            });
        m_keptNodes.push_back(node.weak_from_this());
    }

    // Opens a folder inside an open one by its name, never through a link, and checks that it is
    // the folder the listing named (a mount point shows the inode of what it covers). -1 when it
    // cannot be opened or is no longer that folder.
    int openInside(int parentFd, const FolderId& parentId, const std::string& name, ino_t listed,
                   struct stat& st) {
        int fd = withDescriptor(
            [&] { return openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
        if (fd < 0)
            return -1;
        if (fstat(fd, &st) != 0) {
            close(fd);
            return -1;
        }
        if (listed != 0 && st.st_ino != listed && st.st_dev == parentId.first) {
            // Some file systems list other inode numbers than they report (overlays among
            // them): the name must still lead to the very folder that was opened.
            struct stat now;
            if (fstatat(parentFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != st.st_dev ||
                now.st_ino != st.st_ino) {
                close(fd);
                errno = ESTALE; // swapped for another during the walk: not the folder listed
                return -1;
            }
        }
        return fd;
    }

    // Opens a folder whose parent kept no descriptor: from the nearest folder above that still
    // keeps one (or from the start folder's path), down the chain of names, each step checked
    // against the folder the walk saw there.
    int reopen(Node& node, struct stat& st) {
        std::vector<Node*> chain; // from the node up to, not including, the anchor
        Node* anchor = node.parent.get();
        chain.push_back(&node);
        while (anchor && !pin(*anchor)) {
            chain.push_back(anchor);
            anchor = anchor->parent.get();
        }
        int fd;
        FolderId id;
        std::size_t next = chain.size();
        if (anchor) {
            fd = withDescriptor([&] { return fcntl(anchor->fd, F_DUPFD_CLOEXEC, 0); });
            id = anchor->id;
            unpin(*anchor);
        } else {
            // Back at the top: the start folder by its path, as the walk first opened it.
            Node* root = chain.back();
            fd = withDescriptor([&] { return base::openFolderPath(root->name, O_RDONLY); });
            struct stat rs;
            if (fd >= 0 && (fstat(fd, &rs) != 0 || FolderId{rs.st_dev, rs.st_ino} != root->id)) {
                close(fd);
                fd = -1;
                errno = ESTALE;
            }
            id = root->id;
            --next;
        }
        while (fd >= 0 && next > 0) {
            Node* step = chain[--next];
            int inner = openInside(fd, id, step->name, step->listedInode, st);
            close(fd);
            fd = inner;
            if (fd < 0)
                break;
            id = {st.st_dev, st.st_ino};
            if (step != &node && id != step->id) {
                close(fd);
                fd = -1;
                errno = ESTALE;
            }
        }
        return fd;
    }

    // Opens a folder: the start folder by its path, every other one through its parent.
    int openFolder(Node& node, struct stat& st) {
        if (!node.parent) {
            int fd = withDescriptor([&] { return base::openFolderPath(node.name, O_RDONLY); });
            if (fd >= 0 && fstat(fd, &st) != 0) {
                const int error = errno;
                close(fd);
                errno = error;
                return -1;
            }
            return fd;
        }
        Node& parent = *node.parent;
        int fd;
        if (pin(parent)) {
            fd = openInside(parent.fd, parent.id, node.name, node.listedInode, st);
            unpin(parent);
        } else {
            fd = reopen(node, st);
        }
        const int error = errno;
        childOpened(parent);
        errno = error;
        return fd;
    }

    bool isExcludedFolder(const FolderId& id) const {
        return std::find(m_excludedFolders.begin(), m_excludedFolders.end(), id) != m_excludedFolders.end();
    }

    bool isExcludedName(const std::string& name) const {
        if (m_excludedNames.empty())
            return false;
        return std::any_of(m_excludedNames.begin(), m_excludedNames.end(), [&](const std::string& e) {
            return e.size() == name.size() && std::equal(e.begin(), e.end(), name.begin(),
                                                         [](char a, char b) { return a == asciiLower(b); });
        });
    }

    bool isAncestor(const Node& node, const FolderId& id) const {
        for (const Node* a = node.parent.get(); a; a = a->parent.get())
            if (a->id == id)
                return true;
        return false;
    }

    // Lists one folder: its matching files in name order, and its subfolders in name order.
    void readFolder(Node& node, std::vector<char>& buffer) {
        if (m_options.onListing)
            m_options.onListing(node.name);
        const auto began = std::chrono::steady_clock::now();
        struct stat st;
        int fd = openFolder(node, st);
        if (fd < 0) {
            // A folder that cannot be read contributes nothing, and is said; one below the start
            // that is no folder any more (a link or a file swapped in for it) is none of the
            // walk's. The start folder itself is said whatever the reason: it was asked for.
            if (!node.parent || (errno != ELOOP && errno != ENOTDIR && errno != ESTALE && errno != ENOENT))
                node.error = errno;
            return;
        }
        node.id = {st.st_dev, st.st_ino};
        node.opened = true;
        node.changedNs = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
        node.modifiedNs = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
        const bool mountPoint = node.parent && st.st_dev != node.parent->id.first;
        // A folder mounted inside itself must not make the walk endless.
        if (isAncestor(node, node.id) || (mountPoint && isKernelFileSystem(fd)) ||
            (node.parent && isExcludedFolder(node.id))) {
            node.skipped = true;
            close(fd);
            return;
        }
        FolderEntries entries;
        if (int error = listFolder(fd, entries, buffer, [this] { return going(); }); error != 0) {
            if (error > 0)
                node.error = error;
            close(fd);
            return;
        }
        noteListingTime(std::chrono::steady_clock::now() - began);
        node.links = entries.links;
        std::vector<std::string>& files = entries.files;
        if (m_options.onListed && m_options.packFiles)
            m_options.packFiles(files, node.packed);
        else if (m_options.onListed)
            node.files = std::move(files); // kept whole, matched by nobody here
        if (m_options.onListed)
            files.clear();
        for (std::size_t i = 0; i < files.size(); ++i) {
            // A long smart keyword can take long over a folder of many names: a stop is looked
            // for as the names go by.
            if (i % kNamesBetweenLooks == kNamesBetweenLooks - 1 && !going()) {
                close(fd);
                node.matches.clear();
                return;
            }
            std::string& name = files[i];
            if (!isOfType(name, m_options.type))
                continue;
            // Matching is on the legible name; most names are UTF-8 already and need no copy.
            if (isValidUtf8(name)) {
                if (!m_matcher.matches(name))
                    continue;
                node.matches.push_back({std::move(name), {}});
            } else {
                if (!m_matcher.matchesRaw(name))
                    continue;
                std::string legible = displayText(name);
                node.matches.push_back({std::move(name), std::move(legible)});
            }
            if (m_options.details)
                readDetails(fd, node.matches.back().name.c_str(), node.matches.back().size,
                            node.matches.back().modified);
            if (node.matches.size() > m_options.capacity)
                break; // more than the store can take ends the walk anyway
        }
        node.children.reserve(entries.folders.size());
        for (auto& [name, inode] : entries.folders) {
            if (isExcludedName(name))
                continue;
            auto child = std::make_shared<Node>();
            child->parent = node.shared_from_this();
            child->name = std::move(name);
            child->depth = node.depth + 1;
            child->listedInode = inode;
            node.children.push_back(std::move(child));
        }
        // Keep the descriptor for the folders inside, while the budget allows.
        node.toOpen.store(static_cast<int>(node.children.size()));
        if (!node.children.empty() && m_kept.fetch_add(1) < m_budget.load()) {
            keepDescriptor(node, fd);
        } else {
            if (!node.children.empty())
                m_kept.fetch_sub(1);
            close(fd);
        }
    }

    // Tells the caller of a folder as the walk takes it, with all its files.
    void tell(Node& node, const std::string& path, int error) {
        std::vector<std::string_view> folders;
        folders.reserve(node.children.size());
        for (const std::shared_ptr<Node>& child : node.children)
            folders.emplace_back(child->name);
        ListedFolder listed{path,       node.depth,    node.opened,    node.skipped,   node.links,
                            error,      node.id.first, node.id.second, node.changedNs, node.modifiedNs,
                            node.files, node.packed,   folders};
        m_options.onListed(listed);
        node.files.clear();
        node.files.shrink_to_fit();
        std::string().swap(node.packed);
    }

    // Tells the caller of the results settled since it was last told: a folder's at a time.
    void publishSettled() {
        if (!m_options.onSettled || m_published == m_outcome.results.size())
            return;
        m_options.onSettled(std::span<const SearchResult>(m_outcome.results).subspan(m_published));
        m_published = m_outcome.results.size();
    }

    // Moves a listed folder's matches into the store, in order. False when the store is full.
    bool gather(Node& node, const std::string& path) {
        for (Match& m : node.matches) {
            if (!going())
                return false;
            if (m_outcome.results.size() >= m_options.capacity) {
                m_outcome.full = true;
                return false;
            }
            std::string display = m.displayName.empty() ? m.name : std::move(m.displayName);
            m_outcome.results.push_back({path + m.name, path.size(), std::move(display), m.size, m.modified});
        }
        node.matches.clear();
        return true;
    }

    NameMatcher m_matcher;
    std::vector<std::string> m_excludedNames; // in ASCII lower case
    std::vector<FolderId> m_excludedFolders;
    const std::atomic<bool>& m_searching; // the caller's: for the assembling thread alone
    const WalkOptions m_options;
    std::thread::id m_assembler;
    std::atomic<long> m_budget{0}; // how many folders may keep their descriptor
    std::atomic<long> m_kept{0};   // folders that keep their descriptor
    std::size_t m_mostThreads = kMostThreads;
    std::mutex m_keptMutex;
    std::vector<std::weak_ptr<Node>> m_keptNodes;  // under m_keptMutex
    static constexpr int kPressureAttempts = 2000; // about two seconds
    std::atomic<bool> m_waitedInVain{false};
    static constexpr std::size_t kNamesBetweenLooks = 8;
    std::vector<char> m_buffer = std::vector<char>(kListingBuffer);
    static constexpr auto kSlowListing = std::chrono::microseconds(500);
    static constexpr int kSlowListingsPerStep = 8;
    static constexpr unsigned kThreadsPerStep = 8;
    static constexpr std::size_t kMostThreads = 32;
    std::atomic<bool> m_parallel{false};
    bool m_adaptive = false; // the number of threads is the walk's to choose
    std::atomic<int> m_slowListings{0};
    static constexpr auto kStopLook = std::chrono::milliseconds(50);
    static constexpr auto kHelperGrace = std::chrono::milliseconds(300);
    std::vector<std::thread> m_pool; // under m_mutex
    std::size_t m_running = 0;       // helpers not yet ended, under m_mutex
    std::size_t m_idle = 0;          // helpers waiting for work
    std::mutex m_mutex;
    std::condition_variable m_workReady;
    std::condition_variable m_folderDone;
    std::condition_variable m_helperEnded;
    // Shared with the tree: a folder listed by the assembling thread may still wait here.
    std::vector<std::shared_ptr<Node>> m_queue;
    std::atomic<bool> m_finished{false};
    bool m_waiting = false; // the assembling thread waits for a folder
    WalkOutcome m_outcome;
    std::size_t m_published = 0; // results the caller has been told of
};

} // namespace

void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
        return;
    // Bounded: some systems allow a billion, which would only waste memory on the tables.
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 1 << 20);
    setrlimit(RLIMIT_NOFILE, &limit);
}

WalkOutcome walkFolders(const std::string& startFolder, std::string_view text,
                        const std::atomic<bool>& searching, const WalkOptions& options) {
    return std::make_shared<Walker>(text, searching, options)->run(startFolder);
}

} // namespace search
