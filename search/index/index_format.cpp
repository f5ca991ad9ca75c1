#include "search/index/index_format.h"

#include <algorithm>
#include <cassert>
#include <mutex>
#include <system_error>
#include <thread>

namespace search {

namespace {

std::uint32_t get32(const unsigned char* p) {
    return indexLoad32(p);
}

std::uint64_t get64(const unsigned char* p) {
    return indexLoad64(p);
}

void put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void put64(unsigned char* p, std::uint64_t v) {
    put32(p, static_cast<std::uint32_t>(v));
    put32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

std::uint64_t rotl(std::uint64_t v, int by) {
    return (v << by) | (v >> (64 - by));
}

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;

void appendLength(std::string& out, std::size_t length) {
    if (length < 0x80) {
        out += static_cast<char>(length);
    } else {
        out += static_cast<char>(0x80 | (length & 0x7f));
        out += static_cast<char>(length >> 7);
    }
}

// Reads one name of a names region at `at`; false when it does not fit or is no name.
bool readName(std::string_view region, std::size_t& at, std::string_view& name) {
    if (at >= region.size())
        return false;
    std::size_t length = static_cast<unsigned char>(region[at++]);
    if (length >= 0x80) {
        if (at >= region.size())
            return false;
        length = (length & 0x7f) | std::size_t(static_cast<unsigned char>(region[at++])) << 7;
    }
    if (length > region.size() - at)
        return false;
    name = region.substr(at, length);
    at += length;
    return true;
}

// Steps over one name of the names at `at` (before `end`), as readName reads it, and says whether
// it can be an entry's name as far as its length tells: not empty, not "." or "..". A length byte
// that is '/' or NUL is noted in `lengthBytes`, so that such bytes elsewhere are known to lie inside
// a name (see IndexView::open).
bool stepOverName(const unsigned char* names, std::uint64_t& at, std::uint64_t end, bool entry,
                  std::vector<std::uint64_t>& lengthBytes) {
    if (at >= end)
        return false;
    const auto note = [&](std::uint64_t where) {
        if (names[where] == '/' || names[where] == 0)
            lengthBytes.push_back(where);
    };
    note(at);
    std::uint64_t length = names[at++];
    if (length >= 0x80) {
        if (at >= end)
            return false;
        note(at);
        length = (length & 0x7f) | std::uint64_t(names[at++]) << 7;
    }
    if (length > end - at)
        return false;
    const unsigned char* name = names + at;
    at += length;
    if (!entry)
        return length == 0;
    return length != 0 && !(name[0] == '.' && (length == 1 || (length == 2 && name[1] == '.')));
}

// Whether every '/' and NUL among bytes lies at one of `allowed` (ascending): eight bytes at a time.
bool slashesAndNulsOnlyAt(const unsigned char* p, std::uint64_t begin, std::uint64_t end,
                          const std::vector<std::uint64_t>& allowed) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = ones * 0x80;
    std::size_t next = 0;
    for (std::uint64_t at = begin; at < end;) {
        if (at + 8 <= end) {
            std::uint64_t x;
            std::memcpy(&x, p + at, 8);
            const std::uint64_t s = x ^ (ones * '/');
            if (((((x - ones) & ~x) | ((s - ones) & ~s)) & highs) == 0) {
                at += 8;
                continue;
            }
        }
        for (const std::uint64_t stop = std::min(at + 8, end); at < stop; ++at)
            if (p[at] == '/' || p[at] == 0) {
                if (next >= allowed.size() || allowed[next] != at)
                    return false;
                ++next;
            }
    }
    return true;
}

constexpr std::uint32_t kKnownFlags =
    kFolderOpened | kFolderSkipped | kFolderLinks | kFolderRecent | kFolderPlainNames;

// A thread running `work`; one that cannot be joined when the system would start none, and the
// caller then does the work itself.
template <class Work> std::thread startThread(Work work) {
    try {
        return std::thread(std::move(work));
    } catch (const std::system_error&) {
        return {};
    }
}

} // namespace

bool namesFoldByAsciiLetters(std::string_view name) {
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    const std::size_t n = name.size();
    for (std::size_t i = 0; i < n;) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        if ((p[i] & 0xF0) != 0xE0 || i + 2 >= n || (p[i + 1] & 0xC0) != 0x80 || (p[i + 2] & 0xC0) != 0x80)
            return false;
        const unsigned cp = (p[i] & 0x0Fu) << 12 | (p[i + 1] & 0x3Fu) << 6 | (p[i + 2] & 0x3Fu);
        if (!((cp >= 0x3000 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7FF)))
            return false;
        i += 3;
    }
    return true;
}

std::uint64_t indexChecksum(const unsigned char* data, std::size_t size) {
    std::uint64_t lanes[4] = {kPrime1, kPrime2, ~kPrime1, ~kPrime2};
    std::size_t at = 0;
    for (; at + 32 <= size; at += 32)
        for (int k = 0; k < 4; ++k)
            lanes[k] = rotl(lanes[k] ^ (get64(data + at + 8 * k) * kPrime2), 31) * kPrime1;
    std::uint64_t h = size;
    for (int k = 0; k < 4; ++k)
        h = rotl(h ^ lanes[k], 27) * kPrime1 + kPrime2;
    for (; at < size; ++at)
        h = rotl(h ^ (data[at] * kPrime1), 11) * kPrime2;
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    return h;
}

IndexWriter::IndexWriter(std::string folder, std::size_t expectedBytes)
    : m_folder(std::move(folder)), m_namesAt(kHeaderSize + m_folder.size()) {
    m_bytes.reserve(std::max(expectedBytes, m_namesAt));
    m_folders.reserve(expectedBytes / 256); // as many folders as a tree of ten names a folder has
    m_bytes.resize(m_namesAt);
    std::memcpy(m_bytes.data() + kHeaderSize, m_folder.data(), m_folder.size());
}

void IndexWriter::append(const void* bytes, std::size_t size) {
    // With room for the records as well, so that they mostly fit behind the names as they are.
    const std::size_t need = m_bytes.size() + size + kFolderSize * (m_folders.size() + 1);
    if (m_bytes.capacity() < need)
        m_bytes.reserve(std::max(need, m_bytes.capacity() * 2));
    const auto* p = static_cast<const unsigned char*>(bytes);
    m_bytes.insert(m_bytes.end(), p, p + size);
}

void IndexWriter::appendName(std::string_view name) {
    unsigned char length[2] = {static_cast<unsigned char>(name.size()), 0};
    if (name.size() >= 0x80) {
        length[0] = static_cast<unsigned char>(0x80 | (name.size() & 0x7f));
        length[1] = static_cast<unsigned char>(name.size() >> 7);
    }
    append(length, name.size() >= 0x80 ? 2 : 1);
    append(name.data(), name.size());
}

std::uint32_t IndexWriter::addFolder(FolderRecord record, std::string_view name) {
    const auto number = static_cast<std::uint32_t>(m_folders.size());
    while (!m_open.empty() && m_open.back() != record.parent) {
        m_folders[m_open.back()].subtreeEnd = number;
        m_open.pop_back();
    }
    if (m_open.empty())
        record.parent = kNoParent; // only the first folder has none
    record.namesOffset = m_bytes.size() - m_namesAt;
    record.firstFile = static_cast<std::uint32_t>(m_files);
    record.fileCount = 0;
    record.subtreeEnd = number + 1;
    record.flags = (record.flags & kKnownFlags) | kFolderPlainNames;
    appendName(number == 0 ? std::string_view() : name.substr(0, kLongestName));
    m_folders.push_back(record);
    m_open.push_back(number);
    return number;
}

void IndexWriter::addFile(std::string_view name) {
    if (m_folders.empty() || name.size() > kLongestName)
        return;
    appendName(name);
    FolderRecord& folder = m_folders.back();
    ++folder.fileCount;
    if ((folder.flags & kFolderPlainNames) != 0 && !namesFoldByAsciiLetters(name))
        folder.flags &= ~kFolderPlainNames;
    ++m_files;
}

void packNames(const std::vector<std::string>& names, std::string& packed) {
    packed.assign(5, '\0');
    std::uint32_t count = 0;
    bool plain = true;
    for (const std::string& name : names) {
        if (name.size() > kLongestName)
            continue;
        appendLength(packed, name.size());
        packed += name;
        ++count;
        plain = plain && namesFoldByAsciiLetters(name);
    }
    std::memcpy(packed.data(), &count, 4); // read back on this host alone
    packed[4] = plain ? 1 : 0;
}

void IndexWriter::addPacked(std::string_view packed) {
    if (packed.size() < 5)
        return;
    std::uint32_t count;
    std::memcpy(&count, packed.data(), 4);
    addFiles(packed.substr(5), count, packed[4] != 0);
}

void IndexWriter::addFiles(std::string_view region, std::uint32_t count, bool plain) {
    if (m_folders.empty())
        return;
    append(region.data(), region.size());
    m_folders.back().fileCount += count;
    if (!plain)
        m_folders.back().flags &= ~kFolderPlainNames;
    m_files += count;
}

void IndexWriter::seal(std::vector<unsigned char>& bytes, std::uint32_t open, std::int64_t readAtNs) const {
    // The names stay where they were written, the records after them; the folders whose subtree
    // still grows (the last `open` of m_open) end with the folders written so far.
    const auto folders = static_cast<std::uint32_t>(m_folders.size());
    const std::uint64_t namesSize = bytes.size() - m_namesAt;
    const std::uint64_t foldersAt = (bytes.size() + 7) / 8 * 8;
    const std::uint64_t size = foldersAt + std::uint64_t(folders) * kFolderSize;
    bytes.resize(size);
    unsigned char* p = bytes.data();
    std::memcpy(p, kIndexMagic, sizeof kIndexMagic);
    put32(p + 8, kIndexVersion);
    put32(p + 12, kHeaderSize);
    put64(p + 16, size);
    put32(p + 32, folders);
    put32(p + 36, static_cast<std::uint32_t>(m_files));
    put64(p + 40, foldersAt);
    put64(p + 48, m_namesAt);
    put64(p + 56, namesSize);
    put64(p + 64, kHeaderSize);
    put32(p + 72, static_cast<std::uint32_t>(m_folder.size()));
    put64(p + 80, static_cast<std::uint64_t>(readAtNs));
    for (std::uint32_t i = 0; i < folders; ++i) {
        const FolderRecord& f = m_folders[i];
        unsigned char* r = p + foldersAt + std::uint64_t(i) * kFolderSize;
        put32(r, f.parent);
        put32(r + 4, f.flags);
        put32(r + 8, f.error);
        put32(r + 12, f.fileCount);
        put32(r + 16, f.firstFile);
        put32(r + 20, f.subtreeEnd);
        put64(r + 24, f.namesOffset);
        put64(r + 32, f.device);
        put64(r + 40, f.inode);
        put64(r + 48, static_cast<std::uint64_t>(f.changedNs));
        put64(r + 56, static_cast<std::uint64_t>(f.modifiedNs));
    }
    for (std::uint32_t k = 0; k < open; ++k)
        put32(p + foldersAt + std::uint64_t(m_open[m_open.size() - 1 - k]) * kFolderSize + 20, folders);
    put64(p + 24, indexChecksum(p + 32, size - 32));
}

std::vector<unsigned char> IndexWriter::finish(std::int64_t readAtNs) {
    for (std::uint32_t open : m_open)
        m_folders[open].subtreeEnd = static_cast<std::uint32_t>(m_folders.size());
    m_open.clear();
    seal(m_bytes, 0, readAtNs);
    m_folders.clear();
    std::vector<unsigned char> out = std::move(m_bytes);
    m_bytes.clear(); // the writer begins again: room for the header, and the path
    m_bytes.resize(m_namesAt);
    std::memcpy(m_bytes.data() + kHeaderSize, m_folder.data(), m_folder.size());
    m_files = 0;
    return out;
}

std::vector<unsigned char> IndexWriter::snapshot(std::int64_t readAtNs) const {
    std::vector<unsigned char> bytes;
    bytes.reserve(m_bytes.size() + 8 + m_folders.size() * kFolderSize);
    bytes = m_bytes;
    seal(bytes, static_cast<std::uint32_t>(m_open.size()), readAtNs);
    return bytes;
}

struct LaterChecks::State {
    std::uint64_t expectedSum = 0;
    std::uint64_t sum = 0;
    std::thread summing;
    std::vector<std::uint32_t> runs; // the first folder of each run of names, then the count
    std::vector<char> sound;         // of each run
    std::vector<std::thread> helpers;
    std::thread starter; // of the helpers, when the checks go on beside a first use
    std::shared_ptr<const void> owner;
    std::mutex waiting; // of more than one thread
    bool done = false;
    IndexFault fault = IndexFault::None;

    IndexFault finish() {
        std::lock_guard lock(waiting);
        if (done)
            return fault;
        done = true;
        const bool summed = summing.joinable();
        if (summed)
            summing.join();
        if (starter.joinable())
            starter.join();
        for (std::thread& t : helpers)
            if (t.joinable())
                t.join();
        if (!std::all_of(sound.begin(), sound.end(), [](char s) { return s != 0; }))
            fault = IndexFault::Layout;
        if (summed && sum != expectedSum)
            fault = IndexFault::Checksum;
        return fault;
    }
};

LaterChecks::LaterChecks() = default;

LaterChecks::~LaterChecks() {
    wait();
}

IndexFault LaterChecks::wait() {
    return m_state ? m_state->finish() : IndexFault::None;
}

void LaterChecks::keep(std::shared_ptr<const void> owner) {
    if (m_state)
        m_state->owner = std::move(owner);
}

IndexFault IndexView::open(const unsigned char* data, std::size_t size, std::string_view expected,
                           LaterChecks* later) {
    *this = IndexView();
    if (size < kHeaderSize)
        return IndexFault::Short;
    if (std::memcmp(data, kIndexMagic, sizeof kIndexMagic) != 0)
        return IndexFault::Magic;
    if (get32(data + 8) != kIndexVersion || get32(data + 12) != kHeaderSize)
        return IndexFault::Version;
    if (get64(data + 16) != size)
        return IndexFault::Short;
    // A large index is summed on a thread of its own while its records are checked (which reads
    // nothing outside the bytes, whatever they hold), and its names by several threads, each over
    // a run of folders.
    const bool large = size >= kParallelBytes;
    auto checks = std::make_unique<LaterChecks::State>();
    checks->expectedSum = get64(data + 24);
    if (large)
        checks->summing =
            startThread([&sum = checks->sum, data, size] { sum = indexChecksum(data + 32, size - 32); });
    if (!checks->summing.joinable() && checks->expectedSum != indexChecksum(data + 32, size - 32))
        return IndexFault::Checksum;
    IndexFault fault = checkRecords(data, size);
    if (fault == IndexFault::None && !expected.empty() && expected != m_folder)
        fault = IndexFault::OtherFolder;
    if (fault == IndexFault::None) {
        if (later && large) {
            // One thread starts the others and checks the first run, so that this one goes on
            // at once (starting a thread can take a millisecond on a busy host).
            checks->starter = startThread([&state = *checks, view = *this] {
                view.checkNamesInRuns(state, true, true);
                state.sound[0] = view.checkNames(state.runs[0], state.runs[1]);
            });
            if (!checks->starter.joinable())
                checkNamesInRuns(*checks, true, false);
            later->m_state = std::move(checks);
            return IndexFault::None;
        }
        checkNamesInRuns(*checks, large, true);
        checks->sound[0] = checkNames(checks->runs[0], checks->runs[1]);
    }
    if (checks->finish() == IndexFault::Checksum)
        fault = IndexFault::Checksum;
    else if (fault == IndexFault::None)
        fault = checks->fault;
    if (fault != IndexFault::None)
        *this = IndexView();
    return fault;
}

void IndexView::openWritten(const unsigned char* data, std::size_t size) {
#ifndef NDEBUG
    const IndexFault fault = open(data, size);
    assert(fault == IndexFault::None);
    (void)fault;
#endif
    takeHeader(data, size);
}

void IndexView::takeHeader(const unsigned char* data, std::size_t size) {
    m_data = data;
    m_size = size;
    m_folderCount = get32(data + 32);
    m_fileCount = get32(data + 36);
    m_folders = get64(data + 40);
    m_names = get64(data + 48);
    m_namesSize = get64(data + 56);
    m_folder = std::string_view(reinterpret_cast<const char*>(data + get64(data + 64)), get32(data + 72));
    m_readAtNs = static_cast<std::int64_t>(get64(data + 80));
}

IndexFault IndexView::checkRecords(const unsigned char* data, std::size_t size) {
    const std::uint32_t folders = get32(data + 32);
    const std::uint32_t files = get32(data + 36);
    const std::uint64_t foldersAt = get64(data + 40);
    const std::uint64_t namesAt = get64(data + 48);
    const std::uint64_t namesSize = get64(data + 56);
    const std::uint64_t pathAt = get64(data + 64);
    const std::uint32_t pathLength = get32(data + 72);
    const auto fits = [size](std::uint64_t at, std::uint64_t length) {
        return at >= kHeaderSize && at <= size && length <= size - at;
    };
    if (folders == 0 || !fits(pathAt, pathLength) || !fits(foldersAt, std::uint64_t(folders) * kFolderSize) ||
        !fits(namesAt, namesSize))
        return IndexFault::Layout;
    const std::string_view path(reinterpret_cast<const char*>(data + pathAt), pathLength);
    if (path.empty() || path.front() != '/' || path.back() != '/' ||
        path.find('\0') != std::string_view::npos)
        return IndexFault::Layout;
    takeHeader(data, size);
    // Every record is checked here, so that reading the index later cannot go astray: the folders
    // form one tree in the walk's order, and each folder's names fill its region exactly.
    // Each field read alone, the names' end being the next folder's start.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> open; // folders and their subtrees' ends
    std::uint64_t filesBefore = 0;
    const unsigned char* r = data + foldersAt;
    for (std::uint32_t i = 0; i < folders; ++i, r += kFolderSize) {
        const std::uint32_t parent = get32(r), subtreeEnd = get32(r + 20);
        const std::uint64_t end = i + 1 < folders ? get64(r + kFolderSize + 24) : namesSize;
        while (!open.empty() && open.back().second <= i)
            open.pop_back();
        const bool placed = i == 0 ? parent == kNoParent : !open.empty() && parent == open.back().first;
        if (!placed || subtreeEnd <= i || subtreeEnd > folders ||
            (!open.empty() && subtreeEnd > open.back().second) || (get32(r + 4) & ~kKnownFlags) != 0 ||
            get32(r + 16) != filesBefore || get64(r + 24) > end || end > namesSize)
            return IndexFault::Layout;
        open.emplace_back(i, subtreeEnd);
        filesBefore += get32(r + 12);
    }
    if (filesBefore != files || folder(0).subtreeEnd != folders)
        return IndexFault::Layout;
    return IndexFault::None;
}

void IndexView::checkNamesInRuns(LaterChecks::State& checks, bool parallel, bool leaveFirst) const {
    // The names, in runs of folders of about equal bytes.
    const std::uint32_t folders = m_folderCount;
    const std::uint64_t namesSize = m_namesSize;
    std::vector<std::uint32_t>& runs = checks.runs;
    runs = {0};
    const std::uint64_t first = folder(0).namesOffset;
    const unsigned threads =
        parallel ? std::clamp(std::thread::hardware_concurrency(), 1u, kMostCheckingThreads) : 1;
    for (unsigned t = 1; t < threads; ++t) {
        const std::uint64_t want = first + (namesSize - first) / threads * t;
        std::uint32_t lo = runs.back(), hi = folders;
        while (lo < hi) { // the first folder whose names begin at `want` or after
            const std::uint32_t mid = lo + (hi - lo) / 2;
            if (folder(mid).namesOffset < want)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo > runs.back() && lo < folders)
            runs.push_back(lo);
    }
    runs.push_back(folders);
    checks.sound.assign(runs.size() - 1, 0);
    // Each thread checks through a copy of the view, which may go before the checks are done.
    for (std::size_t r = leaveFirst ? 1 : 0; r + 1 < runs.size(); ++r) {
        const auto check = [&checks, view = *this, r] {
            checks.sound[r] = view.checkNames(checks.runs[r], checks.runs[r + 1]);
        };
        checks.helpers.push_back(startThread(check));
        if (!checks.helpers.back().joinable())
            check();
    }
}

std::uint64_t IndexView::namesEnd(std::uint32_t i) const {
    return i + 1 < m_folderCount ? get64(m_data + m_folders + (i + 1) * std::uint64_t(kFolderSize) + 24)
                                 : m_namesSize;
}

bool IndexView::checkNames(std::uint32_t from, std::uint32_t to) const {
    // The names are stepped over by their lengths first; then every '/' and NUL among them must be
    // one of those lengths, not inside a name.
    const unsigned char* names = m_data + m_names;
    std::vector<std::uint64_t> lengthBytes;
    for (std::uint32_t i = from; i < to; ++i) {
        const std::uint64_t end = namesEnd(i);
        std::uint64_t at = folder(i).namesOffset;
        if (!stepOverName(names, at, end, i != 0, lengthBytes))
            return false;
        std::uint32_t count = 0;
        for (; at < end; ++count)
            if (!stepOverName(names, at, end, true, lengthBytes))
                return false;
        if (count != folder(i).fileCount)
            return false;
    }
    return slashesAndNulsOnlyAt(names, folder(from).namesOffset,
                                to < m_folderCount ? folder(to).namesOffset : m_namesSize, lengthBytes);
}

std::string_view IndexView::folderName(std::uint32_t i) const {
    if (i == 0)
        return m_folder;
    const std::string_view names(reinterpret_cast<const char*>(m_data + m_names), m_namesSize);
    std::size_t at = folder(i).namesOffset;
    std::string_view name;
    readName(names, at, name);
    return name;
}

std::string_view IndexView::filesRegion(std::uint32_t i) const {
    const std::string_view names(reinterpret_cast<const char*>(m_data + m_names), m_namesSize);
    const std::uint64_t begin = folder(i).namesOffset;
    const std::uint64_t end = i + 1 < m_folderCount ? folder(i + 1).namesOffset : m_namesSize;
    std::size_t at = begin;
    std::string_view name;
    readName(names, at, name);
    return names.substr(at, end - at);
}

std::string IndexView::folderPath(std::uint32_t i) const {
    std::vector<std::uint32_t> chain;
    for (std::uint32_t at = i; at != 0; at = folder(at).parent)
        chain.push_back(at);
    std::string path(m_folder);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path += folderName(*it);
        path += '/';
    }
    return path;
}

} // namespace search
