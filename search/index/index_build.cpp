#include "search/index/index_build.h"

#include "base/cores.h"
#include "base/file_io.h"
#include "search/walk/folder_listing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <thread>
#include <unordered_map>

namespace search {

std::int64_t realtimeNs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

namespace {

constexpr std::size_t kBuildRoom = 64u << 20;

std::int64_t nanoseconds(const timespec& t) {
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

std::string withoutSlash(const std::string& path) {
    return path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
}

// A folder's entry as the file system shows it now, not followed if it is a link (the indexed
// folder itself is followed, as the walk opens it). False when it cannot be looked at.
bool statFolder(const std::string& path, bool top, struct stat& st) {
    const std::string entry = withoutSlash(path);
    const int flags = top ? 0 : AT_SYMLINK_NOFOLLOW;
    if (entry.size() < PATH_MAX)
        return fstatat(AT_FDCWD, entry.c_str(), &st, flags) == 0;
    const std::size_t cut = entry.rfind('/');
    const int parent = base::openFolderPath(entry.substr(0, cut + 1), O_PATH);
    if (parent < 0)
        return false;
    const bool ok = fstatat(parent, entry.c_str() + cut + 1, &st, flags) == 0;
    close(parent);
    return ok;
}

FolderRecord recordOf(const struct stat& st) {
    FolderRecord r;
    r.device = st.st_dev;
    r.inode = st.st_ino;
    r.changedNs = nanoseconds(st.st_ctim);
    r.modifiedNs = nanoseconds(st.st_mtim);
    return r;
}

void markRecent(FolderRecord& r, std::int64_t readAtNs) {
    if (std::max(r.changedNs, r.modifiedNs) > readAtNs - racyWindowNs.load())
        r.flags |= kFolderRecent;
}

// The last name of a path ending with '/'.
std::string_view lastName(std::string_view path) {
    const std::size_t end = path.size() > 1 && path.back() == '/' ? path.size() - 1 : path.size();
    const std::size_t cut = path.substr(0, end).rfind('/');
    return path.substr(cut + 1, end - cut - 1);
}

} // namespace

std::optional<std::vector<unsigned char>>
buildIndex(const std::string& folder, const std::atomic<bool>& going,
           const std::function<void(std::uint64_t)>& progress,
           const std::function<void(std::vector<unsigned char>)>& part) {
    // Room for the index of a million names or two at once (see IndexWriter).
    IndexWriter writer(folder, kBuildRoom);
    const std::int64_t began = realtimeNs();
    std::vector<std::uint32_t> numbers; // the folder at each depth above the one in hand
    std::uint64_t told = 0;
    std::uint64_t nextPart = 0;
    WalkOptions options;
    options.capacity = SIZE_MAX;
    options.packFiles = [](std::vector<std::string>& files, std::string& packed) {
        packNames(files, packed);
    };
    options.onListed = [&](ListedFolder& listed) {
        FolderRecord r;
        r.device = listed.device;
        r.inode = listed.inode;
        r.changedNs = listed.changedNs;
        r.modifiedNs = listed.modifiedNs;
        r.error = static_cast<std::uint32_t>(listed.error);
        struct stat st;
        // A folder that could not be opened is known by its entry, so that a change of its
        // permissions is seen.
        if (!listed.opened && listed.error != 0 && statFolder(listed.path, listed.depth == 0, st)) {
            const std::uint32_t error = r.error;
            r = recordOf(st);
            r.error = error;
        }
        r.flags = (listed.opened ? kFolderOpened : 0) | (listed.skipped ? kFolderSkipped : 0) |
                  (listed.links ? kFolderLinks : 0);
        markRecent(r, began);
        numbers.resize(listed.depth);
        r.parent = listed.depth == 0 ? kNoParent : numbers[listed.depth - 1];
        numbers.push_back(
            writer.addFolder(r, listed.depth == 0 ? std::string_view() : lastName(listed.path)));
        writer.addPacked(listed.packed);
        if ((progress || part) && writer.fileCount() - told >= 10000) {
            told = writer.fileCount();
            // Each part copies what was read: at twice the names of the last, they copy at most
            // twice the whole.
            if (part && told >= nextPart) {
                part(writer.snapshot(began));
                nextPart = told * 2;
            }
            if (progress)
                progress(told);
        }
    };
    walkFolders(folder, {}, going, options);
    if (!going.load())
        return std::nullopt;
    if (progress)
        progress(writer.fileCount());
    return writer.finish(began);
}

namespace {

using Identity = std::pair<std::uint64_t, std::uint64_t>;

// One folder read again, as the walk reads it.
struct FreshFolder {
    FolderRecord record;
    FolderEntries entries;
};

// Reads one folder by its path as the walk would have: opened without following a link (the
// indexed folder excepted), not entered when it is one of its ancestors or a kernel file system
// mounted inside the tree.
FreshFolder readFolder(const std::string& path, bool top, std::uint64_t parentDevice,
                       const std::vector<Identity>& ancestors, std::vector<char>& buffer,
                       const std::atomic<bool>& going, std::int64_t readAtNs) {
    FreshFolder fresh;
    FolderRecord& r = fresh.record;
    const int fd = base::openFolderPath(top ? path : withoutSlash(path), O_RDONLY | (top ? 0 : O_NOFOLLOW));
    struct stat st;
    if (fd < 0) {
        const int error = errno;
        if (error != ELOOP && error != ENOTDIR && error != ESTALE && error != ENOENT) {
            if (statFolder(path, top, st))
                r = recordOf(st);
            r.error = static_cast<std::uint32_t>(error);
        }
        markRecent(r, readAtNs);
        return fresh;
    }
    if (fstat(fd, &st) != 0) {
        r.error = static_cast<std::uint32_t>(errno);
        close(fd);
        return fresh;
    }
    r = recordOf(st);
    r.flags = kFolderOpened;
    markRecent(r, readAtNs);
    const Identity id{st.st_dev, st.st_ino};
    const bool mountPoint = !top && st.st_dev != parentDevice;
    if (std::find(ancestors.begin(), ancestors.end(), id) != ancestors.end() ||
        (mountPoint && isKernelFileSystem(fd))) {
        r.flags |= kFolderSkipped;
        close(fd);
        return fresh;
    }
    const int error = listFolder(fd, fresh.entries, buffer, [&going] { return going.load(); });
    close(fd);
    if (error > 0)
        r.error = static_cast<std::uint32_t>(error);
    if (error != 0) {
        fresh.entries.files.clear();
        fresh.entries.folders.clear();
    }
    if (fresh.entries.links)
        r.flags |= kFolderLinks;
    return fresh;
}

// Whether a folder read again holds what the index says it held, and has the same record: a
// folder read again only for its links, or for having changed just before, mostly does.
bool sameAsBefore(const IndexView& view, std::uint32_t old, const FreshFolder& fresh,
                  const std::unordered_map<std::string_view, std::uint32_t>& known) {
    if (old == kNoParent)
        return false;
    const FolderRecord before = view.folder(old);
    const FolderRecord& now = fresh.record;
    if (before.device != now.device || before.inode != now.inode || before.changedNs != now.changedNs ||
        before.modifiedNs != now.modifiedNs || before.error != now.error ||
        (before.flags & ~kFolderPlainNames) != (now.flags & ~kFolderPlainNames) ||
        before.fileCount != fresh.entries.files.size() || known.size() != fresh.entries.folders.size())
        return false;
    NameCursor cursor(view.filesRegion(old));
    std::string_view name;
    for (const std::string& file : fresh.entries.files)
        if (!cursor.next(name) || name != file)
            return false;
    for (const auto& [folder, inode] : fresh.entries.folders)
        if (!known.count(folder))
            return false;
    return true;
}

} // namespace

IndexCheck checkIndex(const FolderIndex& index, const std::atomic<bool>& going,
                      const std::function<bool(const FolderRecord&)>& trusted, LaterChecks* later) {
    IndexCheck check;
    const IndexView& view = index.view();
    const std::uint32_t count = view.folderCount();
    check.folders = count;
    const std::int64_t began = realtimeNs();

    // Every folder looked at, on all cores. A run of folders is looked at depth first, each by its
    // path from a folder above it held open as a descriptor that only names it (an anchor): the
    // first folder of a run by the path of the one above it, and then every few levels down, so
    // that a deep folder costs no more than one near the top, and few descriptors are opened (the
    // threads share one table of them, whose every change is a lock). On a warm tree of 100,000
    // folders up to 200 deep, 15 cores: by whole paths 47 ms; an anchor at every level 85 ms (the
    // lock); every 2 levels 46, every 4 36, every 8 35, only the first of a run 42. Each look is
    // one system call, whose entry and return alone cost 0.7 of its 3.5 us on a virtual machine
    // with the usual mitigations. Batched through io_uring (IORING_OP_STATX, which the kernel hands
    // to its worker threads) the looks took three times as long; a table of descriptors for each
    // thread (unshare), anchors looked at through their descriptors, threads that start one
    // another: no gain that could be measured. The records are read where they lie in the index: a
    // copy of them all (7 MB for 100,000 folders) cost 8 ms in the fresh pages it filled.
    std::vector<char> same(count, 0);
    std::atomic<std::uint32_t> next{0};
    auto look = [&] {
        constexpr std::uint32_t kBlock = 512;
        // A folder this many levels below its anchor, or this far by path, is an anchor itself.
        constexpr unsigned kAnchorLevels = 8;
        constexpr std::size_t kAnchorPath = 1024;
        struct Above {
            std::uint32_t folder;
            std::uint32_t end;  // of its subtree
            int fd;             // its own anchor's descriptor, closed as the run leaves it; else -1
            int anchor;         // what the paths of the folders inside start from
            std::size_t base;   // where in `path` their path from the anchor begins
            std::size_t length; // of `path` up to and with its own name and '/'
            unsigned levels;    // below the anchor
            bool gone;          // could not be reached: nothing inside it is what it was
        };
        std::vector<Above> above;
        std::string path; // from the run's first anchor
        const auto leave = [&] {
            if (above.back().fd >= 0)
                close(above.back().fd);
            above.pop_back();
        };
        const auto sameAs = [](const struct stat& st, const FolderRecord& r) {
            return S_ISDIR(st.st_mode) && st.st_dev == r.device && st.st_ino == r.inode &&
                   nanoseconds(st.st_ctim) == r.changedNs && nanoseconds(st.st_mtim) == r.modifiedNs;
        };
        const auto noDescriptor = [] { return errno == EMFILE || errno == ENFILE; };
        // Opens the folder at `path` as an anchor for the folders inside (following links: the
        // indexed folder, or the folder above a run, as a path to it would).
        const auto anchorAt = [&](std::uint32_t folder) {
            const int fd = base::openFolderPath(path, O_PATH);
            const bool noneToSpare = fd < 0 && noDescriptor(); // then by the whole path
            above.push_back({folder, view.folder(folder).subtreeEnd, fd, fd >= 0 ? fd : AT_FDCWD,
                             fd >= 0 ? path.size() : 0, path.size(), 0, fd < 0 && !noneToSpare});
        };
        while (going.load(std::memory_order_relaxed)) {
            const std::uint32_t from = next.fetch_add(kBlock);
            if (from >= count)
                break;
            while (!above.empty())
                leave();
            const std::uint32_t to = std::min(count, from + kBlock);
            for (std::uint32_t i = from; i < to; ++i) {
                const FolderRecord r = view.folder(i);
                while (!above.empty() && i >= above.back().end)
                    leave();
                const bool inside = r.subtreeEnd > i + 1; // folders inside look from it
                bool looks = (r.flags & (kFolderLinks | kFolderRecent)) == 0 &&
                             ((r.flags & kFolderOpened) != 0 || r.error != 0);
                if (looks && trusted && trusted(r)) {
                    same[i] = 1;
                    looks = false;
                }
                if (!looks && !inside)
                    continue;
                struct stat st;
                if (i == 0) {
                    path = std::string(view.folder());
                    if (looks)
                        same[i] = statFolder(path, true, st) && sameAs(st, r);
                    if (inside)
                        anchorAt(0);
                    continue;
                }
                if (above.empty() || above.back().folder != r.parent) {
                    path = view.folderPath(r.parent); // the first folder of a run
                    anchorAt(r.parent);
                }
                const Above up = above.back();
                if (up.gone) {
                    if (inside)
                        above.push_back({i, r.subtreeEnd, -1, -1, 0, 0, 0, true});
                    continue;
                }
                path.resize(up.length);
                path += view.folderName(i);
                const char* relative = path.c_str() + up.base;
                const bool near = path.size() - up.base < PATH_MAX;
                if (looks)
                    same[i] = (near ? fstatat(up.anchor, relative, &st, AT_SYMLINK_NOFOLLOW) == 0
                                    : statFolder(view.folderPath(i), false, st)) &&
                              sameAs(st, r);
                if (!inside)
                    continue;
                Above here{i, r.subtreeEnd, -1, up.anchor, up.base, path.size() + 1, up.levels + 1, false};
                if (near && (here.levels >= kAnchorLevels || path.size() - up.base > kAnchorPath)) {
                    const int fd = openat(up.anchor, relative, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                    if (fd >= 0)
                        here = {i, r.subtreeEnd, fd, fd, path.size() + 1, path.size() + 1, 0, false};
                    else
                        here.gone = !noDescriptor(); // else on from the anchor above
                }
                path += '/';
                above.push_back(here);
            }
        }
        while (!above.empty())
            leave();
    };
    {
        std::vector<std::thread> helpers;
        const unsigned threads = std::min(16u, base::usableCores() * 2);
        for (unsigned t = 1; t < threads && t * 512 < count; ++t)
            helpers.emplace_back(look);
        look();
        for (std::thread& t : helpers)
            t.join();
    }
    if (later && (check.fault = later->wait()) != IndexFault::None)
        return check;
    if (!going.load()) {
        check.stopped = true;
        return check;
    }
    if (std::all_of(same.begin(), same.end(), [](char s) { return s != 0; }))
        return check;

    // The tree again, in the walk's order: what has not moved from the index, the rest read.
    const std::string topPath(view.folder());
    IndexWriter writer(topPath, index.bytes().size() + index.bytes().size() / 8);
    bool differs = false; // some folder read again is not what the index says
    struct Step {
        std::uint32_t old;    // the folder of the index, or kNoParent for one that is new
        std::uint32_t parent; // in the new index
        std::string path;     // for a new folder; an old one has the path it had
    };
    std::vector<Step> steps;
    steps.push_back({0, kNoParent, topPath});
    std::vector<Identity> ids;          // of each folder of the new index
    std::vector<std::uint32_t> parents; // of each folder of the new index
    std::vector<char> buffer(kListingBuffer);
    while (!steps.empty()) {
        if (!going.load()) {
            check.stopped = true;
            return check;
        }
        Step step = std::move(steps.back());
        steps.pop_back();
        const bool top = step.parent == kNoParent;
        std::vector<Step> inside;
        std::uint32_t number;
        if (step.old != kNoParent && same[step.old]) {
            FolderRecord r = view.folder(step.old);
            r.parent = step.parent;
            number = writer.addFolder(r, top ? std::string_view() : view.folderName(step.old));
            writer.addFiles(view.filesRegion(step.old), r.fileCount, (r.flags & kFolderPlainNames) != 0);
            check.takenFrom.push_back(step.old);
            ids.emplace_back(r.device, r.inode);
            for (std::uint32_t c = step.old + 1; c < r.subtreeEnd; c = view.folder(c).subtreeEnd)
                inside.push_back({c, number, {}});
        } else {
            if (step.old != kNoParent)
                step.path = view.folderPath(step.old);
            std::vector<Identity> ancestors;
            for (std::uint32_t a = step.parent; a != kNoParent; a = parents[a])
                ancestors.push_back(ids[a]);
            FreshFolder fresh =
                readFolder(step.path, top, top ? 0 : ids[step.parent].first, ancestors, buffer, going, began);
            ++check.reread;
            fresh.record.parent = step.parent;
            number = writer.addFolder(fresh.record, top ? std::string_view() : lastName(step.path));
            for (const std::string& name : fresh.entries.files)
                writer.addFile(name);
            check.rereadFolders.push_back(number);
            check.takenFrom.push_back(kNoParent);
            ids.emplace_back(fresh.record.device, fresh.record.inode);
            // The folders inside that the index knows by name keep what has not moved.
            std::unordered_map<std::string_view, std::uint32_t> known;
            if (step.old != kNoParent)
                for (std::uint32_t c = step.old + 1, end = view.folder(step.old).subtreeEnd; c < end;
                     c = view.folder(c).subtreeEnd)
                    known.emplace(view.folderName(c), c);
            differs = differs || !sameAsBefore(view, step.old, fresh, known);
            for (const auto& [name, inode] : fresh.entries.folders) {
                const auto found = known.find(name);
                inside.push_back(
                    {found == known.end() ? kNoParent : found->second, number, step.path + name + '/'});
            }
        }
        parents.push_back(step.parent);
        for (auto it = inside.rbegin(); it != inside.rend(); ++it)
            steps.push_back(std::move(*it));
    }
    if (differs)
        check.changed = writer.finish(began);
    return check;
}

} // namespace search
