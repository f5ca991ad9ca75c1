#include "search/folder_walk.h"

#include "search/file_names.h"
#include "search/name_match.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace search {

namespace {

constexpr std::size_t kListingBuffer = 256 * 1024;

// The layout of a record that getdents64 fills in: inode (8 bytes), offset (8), record length
// (2), type (1), then the name with its terminating zero.
constexpr std::size_t kRecordLength = 16;
constexpr std::size_t kRecordType = 18;
constexpr std::size_t kRecordName = 19;

enum class Kind { File, Folder, Other };

// What an entry is, by d_type where the file system gives it. A link counts as what it points
// to when that is a file; a link to a folder is not entered, so it counts as neither.
Kind kindOf(int dirFd, const char* name, unsigned char type) {
    if (type == DT_DIR)
        return Kind::Folder;
    if (type == DT_REG)
        return Kind::File;
    if (type != DT_LNK && type != DT_UNKNOWN)
        return Kind::Other;
    struct stat st;
    if (fstatat(dirFd, name, &st, type == DT_UNKNOWN ? AT_SYMLINK_NOFOLLOW : 0) != 0)
        return Kind::Other; // vanished or unreachable: skipped
    if (S_ISLNK(st.st_mode)) {
        if (fstatat(dirFd, name, &st, 0) != 0)
            return Kind::Other;
        return S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
    }
    if (S_ISDIR(st.st_mode))
        return type == DT_LNK ? Kind::Other : Kind::Folder;
    return S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
}

using FolderId = std::pair<dev_t, ino_t>;

// Helpers pay off from about four cores; with two, they only contend with the walk for the
// kernel's locks. Beyond eight the descriptor table's lock makes more threads slower.
unsigned defaultThreads() {
    unsigned cores = std::thread::hardware_concurrency();
    return cores < 4 ? 1 : std::min(cores, 8u);
}

// One folder of the tree: listed once by whichever thread claims it, then read by the thread
// that assembles the results in order.
struct Node {
    enum State { Pending, Claimed, Done };

    std::string path; // raw bytes, ending with '/'
    std::vector<FolderId> ancestors;
    std::atomic<int> state{Pending};
    std::vector<SearchResult> matches;
    std::vector<std::shared_ptr<Node>> children;
};

// The walk. Helper threads list folders ahead of time, most recently found first so that they
// stay close to the depth-first order; the calling thread takes the folders in that order,
// listing any that no helper has claimed yet, and gathers their matches. With no helpers it is
// a plain depth-first walk.
class Walker {
public:
    Walker(std::string_view text, const std::atomic<bool>& searching, const WalkOptions& options)
        : m_matcher(text), m_searching(searching), m_options(options) {}

    WalkOutcome run(const std::string& start) {
        unsigned helpers = m_options.threads == 0 ? defaultThreads() : m_options.threads;
        helpers -= 1; // the calling thread is one of them
        std::vector<std::thread> pool;
        for (unsigned i = 0; i < helpers; ++i)
            pool.emplace_back([this] { help(); });
        m_parallel = helpers > 0;

        auto root = std::make_shared<Node>();
        root->path = start;
        std::vector<std::shared_ptr<Node>> pending;
        pending.push_back(std::move(root));
        while (!pending.empty()) {
            std::shared_ptr<Node> node = std::move(pending.back());
            pending.pop_back();
            if (m_options.onFolder)
                m_options.onFolder(node->path);
            if (!going())
                break;
            wait(*node);
            if (!gather(*node))
                break;
            for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
                pending.push_back(std::move(*it));
        }
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_workReady.notify_all();
        for (std::thread& t : pool)
            t.join();
        m_outcome.stopped = !m_outcome.full && !m_searching.load(std::memory_order_relaxed);
        return std::move(m_outcome);
    }

private:
    bool going() const { return !m_finished && m_searching.load(std::memory_order_relaxed); }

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
    void wait(Node& node) {
        if (claim(node)) {
            process(node, m_buffer);
            return;
        }
        while (node.state.load() != Node::Done) {
            std::shared_ptr<Node> other;
            {
                std::unique_lock lock(m_mutex);
                if (node.state.load() == Node::Done)
                    return;
                if (m_queue.empty()) {
                    m_waiting = true;
                    m_folderDone.wait(lock,
                                      [&] { return node.state.load() == Node::Done || !m_queue.empty(); });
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
            read(node, buffer);
        if (!m_parallel) {
            node.state = Node::Done;
            return;
        }
        bool wake;
        std::size_t idle;
        {
            std::lock_guard lock(m_mutex);
            for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
                m_queue.push_back(*it);
            node.state = Node::Done;
            wake = m_waiting;
            idle = m_idle;
        }
        // Wake only helpers that wait, and no more than there are new folders.
        for (std::size_t i = 0; i < std::min(idle, node.children.size()); ++i)
            m_workReady.notify_one();
        if (wake)
            m_folderDone.notify_one();
    }

    // Lists one folder: its matching files in name order, and its subfolders in name order.
    void read(Node& node, std::vector<char>& buffer) {
        int fd = open(node.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return; // a folder that cannot be read contributes nothing
        struct stat st;
        FolderId id{0, 0};
        if (fstat(fd, &st) == 0) {
            id = {st.st_dev, st.st_ino};
            // A folder mounted inside itself must not make the walk endless.
            if (std::find(node.ancestors.begin(), node.ancestors.end(), id) != node.ancestors.end()) {
                close(fd);
                return;
            }
        }
        std::vector<std::string> files, folders;
        bool complete = list(fd, buffer, files, folders);
        close(fd);
        if (!complete)
            return;
        // Listing order is whatever the file system keeps; name order makes results reproducible.
        std::sort(files.begin(), files.end());
        std::sort(folders.begin(), folders.end());
        for (const std::string& name : files) {
            // Matching is on the legible name; most names are UTF-8 already and need no copy.
            bool utf8 = isValidUtf8(name);
            std::string decoded = utf8 ? std::string() : displayText(name);
            if (!m_matcher.matches(utf8 ? std::string_view(name) : std::string_view(decoded)))
                continue;
            node.matches.push_back({node.path + name, node.path.size(), utf8 ? name : std::move(decoded)});
            if (node.matches.size() > m_options.capacity)
                break; // more than the store can take ends the walk anyway
        }
        node.children.reserve(folders.size());
        for (const std::string& sub : folders) {
            auto child = std::make_shared<Node>();
            child->path = node.path + sub + "/";
            child->ancestors = node.ancestors;
            child->ancestors.push_back(id);
            node.children.push_back(std::move(child));
        }
    }

    // Lists the entries of an open folder. Returns false when the listing was cut short by a stop.
    bool list(int fd, std::vector<char>& buffer, std::vector<std::string>& files,
              std::vector<std::string>& folders) {
        while (true) {
            if (!going())
                return false;
            long n = syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
            if (n <= 0)
                return true;
            for (long off = 0; off < n;) {
                const char* record = buffer.data() + off;
                unsigned short length;
                std::memcpy(&length, record + kRecordLength, sizeof length);
                off += length;
                const auto type = static_cast<unsigned char>(record[kRecordType]);
                const char* name = record + kRecordName;
                if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                    continue;
                Kind kind = kindOf(fd, name, type);
                if (kind == Kind::Folder) {
                    if (name[0] != '.')
                        folders.emplace_back(name);
                } else if (kind == Kind::File) {
                    files.emplace_back(name);
                }
            }
        }
    }

    // Moves a listed folder's matches into the store, in order. False when the store is full.
    bool gather(Node& node) {
        for (SearchResult& r : node.matches) {
            if (!going())
                return false;
            if (m_outcome.results.size() >= m_options.capacity) {
                m_outcome.full = true;
                return false;
            }
            m_outcome.results.push_back(std::move(r));
        }
        node.matches.clear();
        return true;
    }

    NameMatcher m_matcher;
    const std::atomic<bool>& m_searching;
    const WalkOptions& m_options;
    std::vector<char> m_buffer = std::vector<char>(kListingBuffer);
    bool m_parallel = false;
    std::size_t m_idle = 0; // helpers waiting for work
    std::mutex m_mutex;
    std::condition_variable m_workReady;
    std::condition_variable m_folderDone;
    // Shared with the tree: a folder listed by the assembling thread may still wait here.
    std::vector<std::shared_ptr<Node>> m_queue;
    std::atomic<bool> m_finished{false};
    bool m_waiting = false; // the assembling thread waits for a folder
    WalkOutcome m_outcome;
};

} // namespace

WalkOutcome walkFolders(const std::string& startFolder, std::string_view text,
                        const std::atomic<bool>& searching, const WalkOptions& options) {
    return Walker(text, searching, options).run(startFolder);
}

} // namespace search
