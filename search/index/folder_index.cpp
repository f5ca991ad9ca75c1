#include "search/index/folder_index.h"

#include "search/index/kept_mapping.h"

#include "base/cores.h"
#include "search/match/file_names.h"
#include "search/match/name_match.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>

namespace search {

FolderIndex::~FolderIndex() = default;

bool FolderIndex::take(std::string_view folder, IndexFault* fault, LaterChecks* later) {
    const IndexFault f = m_view.open(m_data, m_size, folder, later);
    if (fault)
        *fault = f;
    if (f != IndexFault::None)
        return false;
    survey();
    return true;
}

void FolderIndex::survey() {
    for (std::uint32_t i = 0; i < m_view.folderCount(); ++i) {
        const FolderRecord r = m_view.folder(i);
        if (r.error != 0)
            m_unreadable.push_back(i);
        if ((r.flags & (kFolderLinks | kFolderRecent)) != 0 ||
            ((r.flags & kFolderOpened) == 0 && r.error == 0))
            ++m_volatile;
    }
}

std::shared_ptr<const FolderIndex> FolderIndex::fromWritten(std::vector<unsigned char> bytes) {
    std::shared_ptr<FolderIndex> index(new FolderIndex);
    index->m_owned = std::move(bytes);
    index->m_data = index->m_owned.data();
    index->m_size = index->m_owned.size();
    index->m_view.openWritten(index->m_data, index->m_size);
    index->survey();
    return index;
}

std::shared_ptr<const FolderIndex> FolderIndex::fromBytes(std::vector<unsigned char> bytes,
                                                          std::string_view folder, IndexFault* fault) {
    std::shared_ptr<FolderIndex> index(new FolderIndex);
    index->m_owned = std::move(bytes);
    index->m_data = index->m_owned.data();
    index->m_size = index->m_owned.size();
    if (!index->take(folder, fault))
        return nullptr;
    return index;
}

std::shared_ptr<const FolderIndex> FolderIndex::map(const std::string& file, std::string_view folder,
                                                    IndexFault* fault, LaterChecks* later) {
    if (fault)
        *fault = IndexFault::Short;
    const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_size <= 0) {
        close(fd);
        return nullptr;
    }
    std::unique_ptr<KeptMapping> kept = KeptMapping::of(fd, static_cast<std::size_t>(st.st_size));
    if (!kept)
        return nullptr;
    std::shared_ptr<FolderIndex> index(new FolderIndex);
    index->m_data = kept->data();
    index->m_size = kept->size();
    index->m_kept = std::move(kept);
    if (!index->take(folder, fault, later))
        return nullptr;
    if (later)
        later->keep(index);
    return index;
}

namespace {

unsigned queryThreads() {
    return std::min(base::usableCores(), 32u);
}

} // namespace

NameTraits& FolderIndex::traits() const {
    std::call_once(m_traitsMade, [&] {
        m_traits = std::make_unique<NameTraits>(m_view);
        m_hasTraits.store(true, std::memory_order_release);
    });
    return *m_traits;
}

std::span<const std::uint64_t> FolderIndex::nameTraits(unsigned threads) const {
    return traits().all(threads);
}

const std::uint64_t* FolderIndex::folderNameTraits(std::uint32_t folder) const {
    return traits().ofFolder(folder);
}

bool FolderIndex::hasNameTraits() const {
    return m_hasTraits.load(std::memory_order_acquire) && m_traits->complete();
}

void FolderIndex::keepNameTraitsOf(const FolderIndex& before,
                                   const std::vector<std::uint32_t>& takenFrom) const {
    if (before.hasNameTraits())
        traits().all(0, before.m_traits.get(), &takenFrom);
}

namespace {

// The plain rule (no wildcard, no smart matching) over names that fold by their ASCII letters:
// the folded text among the name's bytes, ASCII letters of the name taken in lower case. Any
// other name is the matcher's.
class PlainMatch {
public:
    PlainMatch(std::string_view text, const NameMatcher& matcher)
        : m_needle(caseFolded(text)), m_matcher(matcher) {
        for (int c = 0; c < 256; ++c)
            m_lower[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    // `plain`: the name is known to fold by its ASCII letters.
    bool operator()(std::string_view name, bool plain) const {
        const std::size_t n = m_needle.size();
        if (n == 0)
            return true;
        if (!plain && !namesFoldByAsciiLetters(name))
            return isValidUtf8(name) ? m_matcher.matches(name) : m_matcher.matchesRaw(name);
        if (name.size() < n)
            return false;
        const auto* p = reinterpret_cast<const unsigned char*>(name.data());
        const auto* q = reinterpret_cast<const unsigned char*>(m_needle.data());
        const unsigned char first = q[0];
        for (std::size_t i = 0, last = name.size() - n; i <= last; ++i) {
            if (m_lower[p[i]] != first)
                continue;
            std::size_t k = 1;
            while (k < n && m_lower[p[i + k]] == q[k])
                ++k;
            if (k == n)
                return true;
        }
        return false;
    }

    bool empty() const { return m_needle.empty(); }

    // The matching names of a folder whose names all fold by their ASCII letters, in order: the
    // folder's names are searched as one run of bytes, eight at a time for the text's first byte,
    // and each place found is taken when the whole text lies inside one name there.
    template <class Hit> void scanPlainFolder(std::string_view region, Hit&& hit) const {
        const std::size_t n = m_needle.size();
        const auto* p = reinterpret_cast<const unsigned char*>(region.data());
        const auto* q = reinterpret_cast<const unsigned char*>(m_needle.data());
        const std::size_t size = region.size();
        if (size < n)
            return;
        const std::uint64_t ones = 0x0101010101010101ull;
        const std::uint64_t first = ones * (q[0] | 0x20u);
        NameCursor cursor(region);
        std::string_view name;
        std::size_t nameEnd = 0; // where the name the cursor last gave ends
        const auto take = [&](std::size_t at) {
            // A first byte here, in either case: the whole text, inside one name?
            for (std::size_t k = 0; k < n; ++k)
                if (m_lower[p[at + k]] != q[k])
                    return at + 1;
            while (nameEnd <= at) {
                if (!cursor.next(name))
                    return size;
                nameEnd = static_cast<std::size_t>(name.data() + name.size() - region.data());
            }
            const std::size_t nameStart = nameEnd - name.size();
            if (at >= nameStart && at + n <= nameEnd) {
                hit(name);
                return nameEnd; // one hit a name
            }
            return at + 1;
        };
        // Eight places at a time, each looked at for the text's first byte and (a text of two bytes
        // or more) its second after it, in either case: a place both fit is looked at whole.
        const std::uint64_t second = ones * ((n > 1 ? q[1] : q[0]) | 0x20u);
        const std::size_t shift = n > 1 ? 1 : 0;
        const auto zeros = [&](std::uint64_t x) { return (x - ones) & ~x & (ones * 0x80); };
        std::size_t at = 0;
        const std::size_t last = size - n;
        while (at <= last) {
            if (at + 8 + shift <= size) {
                std::uint64_t a, b;
                std::memcpy(&a, p + at, 8);
                std::memcpy(&b, p + at + shift, 8);
                const std::uint64_t both =
                    zeros((a | (ones * 0x20)) ^ first) & zeros((b | (ones * 0x20)) ^ second);
                if (both == 0) {
                    at += 8;
                    continue;
                }
                const std::size_t stop = std::min(at + 8, last + 1);
                while (at < stop) {
                    const std::size_t next = (p[at] | 0x20u) == (q[0] | 0x20u) ? take(at) : at + 1;
                    at = next;
                }
                continue;
            }
            at = (p[at] | 0x20u) == (q[0] | 0x20u) ? take(at) : at + 1;
        }
    }

private:
    std::string m_needle;
    const NameMatcher& m_matcher;
    unsigned char m_lower[256];
};

struct Hit {
    std::uint32_t folder;
    std::string_view name;
};

// A run of folders whose names one thread matches, and what it found there.
struct Chunk {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::vector<Hit> hits;
    bool done = false;
};

} // namespace

namespace {

// The paths of folders asked for in the walk's order, each made from the part it shares with the
// one asked before (the results of a folder come together, and the next folder lies near it).
class FolderPaths {
public:
    explicit FolderPaths(const IndexView& view) : m_view(view), m_path(view.folder()) {
        m_chain.push_back({0, view.folderCount(), m_path.size()});
    }
    const std::string& of(std::uint32_t folder) {
        // The lowest folder of the last path that holds this one.
        std::size_t k = m_chain.size() - 1;
        while (k > 0 && !(m_chain[k].folder <= folder && folder < m_chain[k].subtreeEnd))
            --k;
        m_climb.clear();
        for (std::uint32_t at = folder; at != m_chain[k].folder && at != 0; at = m_view.folder(at).parent)
            m_climb.push_back(at);
        m_chain.resize(k + 1);
        m_path.resize(m_chain[k].end);
        for (auto it = m_climb.rbegin(); it != m_climb.rend(); ++it) {
            m_path += m_view.folderName(*it);
            m_path += '/';
            m_chain.push_back({*it, m_view.folder(*it).subtreeEnd, m_path.size()});
        }
        return m_path;
    }

private:
    struct Level {
        std::uint32_t folder;
        std::uint32_t subtreeEnd;
        std::size_t end; // of its path
    };
    const IndexView& m_view;
    std::string m_path;
    std::vector<Level> m_chain; // the folders of m_path, the indexed one first
    std::vector<std::uint32_t> m_climb;
};

// Whether any file of a folder has all the letters needed.
bool anyMayMatch(const std::uint64_t* traits, std::uint32_t files, std::uint64_t needed) {
    bool any = false;
    for (std::uint32_t file = 0; file < files; ++file)
        any |= (traits[file] & needed) == needed;
    return any;
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Which folders a walk leaving out the query's folders would not enter (none when it leaves out
// none): one of those named, one that is a folder left out by its path, and all inside them; the
// indexed folder itself never. A folder comes after the one that holds it.
std::vector<char> foldersLeftOut(const IndexView& view, const IndexQuery& query) {
    std::vector<std::string> names;
    for (const std::string& name : query.excludedNames)
        if (!name.empty())
            names.emplace_back(name);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ids;
    for (const std::string& path : query.excludedPaths) {
        struct stat st;
        if (!path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            ids.emplace_back(st.st_dev, st.st_ino);
    }
    if (names.empty() && ids.empty())
        return {};
    std::vector<char> out(view.folderCount(), 0);
    for (std::uint32_t f = 0; f < view.folderCount(); ++f) {
        const FolderRecord& record = view.folder(f);
        if (record.parent == kNoParent || record.parent >= f)
            continue;
        if (out[record.parent]) {
            out[f] = 1;
            continue;
        }
        const std::string_view name = view.folderName(f);
        const bool named = std::any_of(names.begin(), names.end(), [&](const std::string& e) {
            return e.size() == name.size() &&
                   std::equal(e.begin(), e.end(), name.begin(),
                              [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
        });
        const bool opened = (record.flags & kFolderOpened) != 0 && record.error == 0;
        out[f] = named || (opened && std::find(ids.begin(), ids.end(),
                                               std::pair{record.device, record.inode}) != ids.end());
    }
    return out;
}

} // namespace

WalkOutcome queryIndex(const FolderIndex& index, const IndexQuery& query,
                       const std::atomic<bool>* cancelled) {
    WalkOutcome outcome;
    const IndexView& view = index.view();
    const NameMatcher matcher(query.text, query.smart);
    const bool plain = !query.smart && query.text.find_first_of("*?") == std::string::npos;
    const PlainMatch plainMatch(query.text, matcher);
    // Wildcards: the matcher's.
    const auto others = [&](std::string_view name) {
        return isValidUtf8(name) ? matcher.matches(name) : matcher.matchesRaw(name);
    };
    const unsigned threads = query.threads == 0 ? queryThreads() : query.threads;
    // Smart matching: a name without every letter the keywords need is passed over unread (most
    // names, for a keyword of two letters or more), and what each name is is known beforehand
    // (read for each run of folders as the query comes to it, once for the index); a name of ASCII
    // characters alone that lacks what such a name needs, without the matcher.
    const SmartMatcher* smart = matcher.smart();
    const std::uint64_t lettersNeeded = smart ? smart->lettersNeeded() : 0;
    const PlainMatch needs(matcher.asciiNamesNeed(), matcher);
    const auto smartly = [&](std::string_view name, std::uint64_t t) {
        if ((t & lettersNeeded) != lettersNeeded)
            return false;
        if (!needs.empty() && (t & NameTraits::kAscii) && !needs(name, true))
            return false;
        return (t & NameTraits::kValid) ? smart->matchesHaving(name) : matcher.matchesRaw(name);
    };
    const std::vector<char> leftOut = foldersLeftOut(view, query);
    const auto isLeftOut = [&](std::uint32_t f) { return !leftOut.empty() && leftOut[f]; };

    // Runs of about equal numbers of names, several for each thread so that a thread that ends
    // early takes another; the first runs are small, since a common text fills the store there.
    std::vector<Chunk> chunks;
    const std::uint64_t files = view.fileCount();
    const std::uint64_t perChunk = std::max<std::uint64_t>(2048, files / (threads * 8ull) + 1);
    for (std::uint32_t i = 0; i < view.folderCount();) {
        Chunk chunk;
        chunk.begin = i;
        const std::uint64_t start = view.folder(i).firstFile;
        const std::uint64_t want =
            chunks.size() < threads ? std::min<std::uint64_t>(perChunk, 4096) : perChunk;
        while (i < view.folderCount() && view.folder(i).firstFile - start < want)
            ++i;
        if (i == chunk.begin)
            ++i;
        chunk.end = i;
        chunks.push_back(std::move(chunk));
    }

    const std::size_t enough = query.capacity == SIZE_MAX ? SIZE_MAX : query.capacity + 1;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> settled{false}; // the runs done from the first on hold more than the store takes
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::size_t prefix = 0, prefixHits = 0;

    auto work = [&](std::size_t most) {
        for (; most > 0 && !settled.load(std::memory_order_relaxed) && !stop.load(std::memory_order_relaxed);
             --most) {
            const std::size_t c = next.fetch_add(1);
            if (c >= chunks.size())
                return;
            Chunk& chunk = chunks[c];
            std::size_t looked = 0;
            for (std::uint32_t f = chunk.begin; f < chunk.end && chunk.hits.size() < enough; ++f) {
                if (isLeftOut(f))
                    continue;
                const bool plainNames = (view.folder(f).flags & kFolderPlainNames) != 0;
                if (plain && plainNames && !plainMatch.empty()) {
                    plainMatch.scanPlainFolder(view.filesRegion(f), [&](std::string_view name) {
                        if (chunk.hits.size() < enough && isOfType(name, query.type))
                            chunk.hits.push_back({f, name});
                    });
                    if ((++looked & 127) == 0 && cancelled && cancelled->load(std::memory_order_relaxed)) {
                        stop = true;
                        return;
                    }
                    continue;
                }
                const FolderRecord record = view.folder(f);
                // Smart: a folder none of whose names has the letters needed is not read.
                const std::uint64_t* traits = smart ? index.folderNameTraits(f) : nullptr;
                if (traits && !anyMayMatch(traits, record.fileCount, lettersNeeded))
                    continue;
                NameCursor cursor(view.filesRegion(f));
                std::string_view name;
                for (std::uint32_t file = 0; cursor.next(name); ++file) {
                    if ((++looked & 1023) == 0 && cancelled && cancelled->load(std::memory_order_relaxed)) {
                        stop = true;
                        return;
                    }
                    const bool hit = plain    ? plainMatch(name, plainNames)
                                     : traits ? file < record.fileCount && smartly(name, traits[file])
                                              : others(name);
                    if (hit && isOfType(name, query.type)) {
                        chunk.hits.push_back({f, name});
                        if (chunk.hits.size() >= enough)
                            break;
                    }
                }
            }
            std::lock_guard lock(mutex);
            chunk.done = true;
            while (prefix < chunks.size() && chunks[prefix].done)
                prefixHits += chunks[prefix++].hits.size();
            if (prefixHits >= enough)
                settled = true;
        }
    };
    // The first run before any other thread is started: a common text fills the store there.
    work(1);
    std::vector<std::thread> helpers;
    if (!settled.load() && !stop.load())
        for (unsigned t = 1; t < threads && t < chunks.size(); ++t)
            helpers.emplace_back(work, SIZE_MAX);
    work(SIZE_MAX);
    for (std::thread& t : helpers)
        t.join();
    if (stop.load() || (cancelled && cancelled->load())) {
        outcome.stopped = true;
        return outcome;
    }

    // The results in the walk's order, each folder's unreadable ones told before what follows.
    const std::vector<std::uint32_t>& unreadable = index.unreadable();
    std::size_t nextUnreadable = 0;
    const auto tellUnreadableBefore = [&](std::uint32_t folder) {
        for (; nextUnreadable < unreadable.size() && unreadable[nextUnreadable] < folder; ++nextUnreadable) {
            if (isLeftOut(unreadable[nextUnreadable]))
                continue;
            std::string path = view.folderPath(unreadable[nextUnreadable]);
            if (path.size() > 1)
                path.pop_back();
            outcome.unreadable.push_back(
                {std::move(path), static_cast<int>(view.folder(unreadable[nextUnreadable]).error)});
        }
    };
    FolderPaths paths(view);
    for (const Chunk& chunk : chunks) {
        if (!chunk.done)
            break;
        for (const Hit& hit : chunk.hits) {
            tellUnreadableBefore(hit.folder);
            if (outcome.results.size() >= query.capacity) {
                outcome.full = true;
                return outcome;
            }
            const std::string& path = paths.of(hit.folder);
            std::string display = isValidUtf8(hit.name) ? std::string(hit.name) : displayText(hit.name);
            outcome.results.push_back({path + std::string(hit.name), path.size(), std::move(display)});
        }
    }
    tellUnreadableBefore(view.folderCount());
    return outcome;
}

} // namespace search
