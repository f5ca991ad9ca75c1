#pragma once

// The index of a folder's tree as it is kept on disk and read in place: every folder and file name
// the walk takes, in the walk's order, with each folder's identity and change times. Standard C++
// only, so that the loader can be fuzzed alone.
//
// The layout is the same on every host: little-endian fixed-width fields, no padding left to the
// compiler. A header (kHeaderSize bytes), then the indexed folder's path, the names and the folder
// records, each found by its offset in the header (this version writes them in that order, the
// records at a multiple of eight). The records are kFolderSize bytes each, in the walk's order: a
// folder before the folders inside it, those in name order. The names: for each folder in the same
// order, its name and its files' names in name order, each a length (one byte below 128, else two:
// the low seven bits with the top bit set, then the rest) followed by the bytes. A folder's names
// end where the next folder's begin.
//
// Header:  0 magic "QJINDEX\x1a"   8 u32 version   12 u32 header size   16 u64 file size
//         24 u64 checksum of every byte from 32 on   32 u32 folders   36 u32 files
//         40 u64 offset of the folder records   48 u64 offset of the names   56 u64 size of the names
//         64 u64 offset of the folder's path   72 u32 its length   76 u32 zero
//         80 i64 when it was read, ns since the epoch   88..127 zero
// Folder:  0 u32 parent (0xffffffff for the indexed folder)   4 u32 flags   8 u32 errno
//         12 u32 files   16 u32 files before it   20 u32 end of its subtree (the first folder after
//         it that is not inside it)   24 u64 offset of its names   32 u64 device   40 u64 inode
//         48 i64 ctime   56 i64 mtime (ns since the epoch)

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace search {

inline constexpr char kIndexMagic[8] = {'Q', 'J', 'I', 'N', 'D', 'E', 'X', '\x1a'};
inline constexpr std::uint32_t kIndexVersion = 1;
inline constexpr std::size_t kHeaderSize = 128;
inline constexpr std::size_t kFolderSize = 64;
inline constexpr std::uint32_t kNoParent = 0xffffffffu;

// What a folder record says beyond its names.
// opened and looked at (else vanished, or no folder any more)
inline constexpr std::uint32_t kFolderOpened = 1;
// not entered: a kernel file system, or a folder inside itself
inline constexpr std::uint32_t kFolderSkipped = 2;
// holds links, whose targets may change unseen: read again at each check
inline constexpr std::uint32_t kFolderLinks = 4;
// changed so shortly before it was read that a later change could carry the same times: read
// again at the next check
inline constexpr std::uint32_t kFolderRecent = 8;
// every file name is UTF-8 whose characters beyond ASCII are CJK symbols, kana, Han characters or
// Hangul, so that it folds by its ASCII letters alone (see namesFoldByAsciiLetters)
inline constexpr std::uint32_t kFolderPlainNames = 16;

struct FolderRecord {
    std::uint32_t parent = kNoParent;
    std::uint32_t flags = 0;
    std::uint32_t error = 0;
    std::uint32_t fileCount = 0;
    std::uint32_t firstFile = 0;
    std::uint32_t subtreeEnd = 0;
    std::uint64_t namesOffset = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t changedNs = 0;
    std::int64_t modifiedNs = 0;
};

// The numbers of an index, little-endian whatever the host.
inline std::uint32_t indexLoad32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
inline std::uint64_t indexLoad64(const unsigned char* p) {
    return std::uint64_t(indexLoad32(p)) | std::uint64_t(indexLoad32(p + 4)) << 32;
}

// Why a file is not taken as an index.
enum class IndexFault {
    None,
    Short,       // shorter than its header or than it says
    Magic,       // not an index
    Version,     // of another version of the program
    Checksum,    // damaged
    Layout,      // sections or records that do not fit together
    OtherFolder, // the index of another folder
};

// An index this large is checked on several threads (at most this many) as it is opened.
inline constexpr std::size_t kParallelBytes = 4u << 20;
inline constexpr unsigned kMostCheckingThreads = 8;

// The longest name the format holds (no file system of Linux gives one longer than 255 bytes).
inline constexpr std::size_t kLongestName = 0x3fff;

// Whether a name is valid UTF-8 whose every character beyond ASCII lies in U+3000 to U+9FFF or
// U+AC00 to U+D7FF, as nearly every character of a Chinese name does: no such character has a case.
bool namesFoldByAsciiLetters(std::string_view name);

// A folder's file names packed as the index keeps them, with their count and whether all fold
// by their ASCII letters, for IndexWriter::addPacked: so that the names can be packed by the
// threads that list the folders.
void packNames(const std::vector<std::string>& names, std::string& packed);

// A checksum of bytes, the same on every host.
std::uint64_t indexChecksum(const unsigned char* data, std::size_t size);

// An index being written: folders in the walk's order, each with its name and its files.
class IndexWriter {
public:
    // `expectedBytes` is room taken at once for the file (untouched, so costing no memory until
    // written): a file that grows in place costs the copies and, far more, the first touches of
    // the pages of each larger buffer (a 25 MB index written in pieces of 250 bytes: 26 ms in room
    // taken at once, 70 ms when doubled as it grows).
    explicit IndexWriter(std::string folder, std::size_t expectedBytes = 0);
    // Starts the next folder; its files follow with addFile. `record.namesOffset`, `firstFile`,
    // `fileCount` and `subtreeEnd` are the writer's to fill in. Returns its number.
    std::uint32_t addFolder(FolderRecord record, std::string_view name);
    void addFile(std::string_view name);
    // The files of the folder begun last, packed by packNames.
    void addPacked(std::string_view packed);
    // Copies the names region of a folder of another index after the folder's own name (its files),
    // with that folder's kFolderPlainNames.
    void addFiles(std::string_view region, std::uint32_t count, bool plain);
    std::uint32_t folderCount() const { return static_cast<std::uint32_t>(m_folders.size()); }
    std::uint64_t fileCount() const { return m_files; }
    // The finished file. `readAtNs` is when the tree was read.
    std::vector<unsigned char> finish(std::int64_t readAtNs);
    // The file of the folders written so far, as if they were all; the writer goes on.
    std::vector<unsigned char> snapshot(std::int64_t readAtNs) const;

private:
    void append(const void* bytes, std::size_t size);
    void appendName(std::string_view name);
    // Makes `bytes` (the header, the path and the names as written) a whole file, the last `open`
    // folders of m_open ending with the folders written so far.
    void seal(std::vector<unsigned char>& bytes, std::uint32_t open, std::int64_t readAtNs) const;

    std::string m_folder;
    std::vector<FolderRecord> m_folders;
    std::vector<std::uint32_t> m_open; // folders whose subtree is still growing, outermost first
    // The file as it grows: room for the header, the path, then the names as they come.
    std::vector<unsigned char> m_bytes;
    std::size_t m_namesAt = 0;
    std::uint64_t m_files = 0;
};

class IndexView;

// The checks of a large index's names and of its checksum, left to go on on threads of their own
// while the index is put to a first use (see IndexView::open).
class LaterChecks {
public:
    LaterChecks();
    ~LaterChecks(); // waits for them
    LaterChecks(const LaterChecks&) = delete;
    LaterChecks& operator=(const LaterChecks&) = delete;
    // Waits for the checks still going on: what they found, None when the index is sound. Any
    // thread may ask.
    IndexFault wait();
    // Keeps what holds the checked bytes until the checks are done.
    void keep(std::shared_ptr<const void> owner);

private:
    friend class IndexView;
    struct State;
    std::unique_ptr<State> m_state;
};

// An index read in place from bytes that stay valid as long as it is used. Every field is checked
// when it is opened, so that nothing read afterwards lies outside the bytes.
class IndexView {
public:
    IndexView() = default;
    // `expected` is the folder it must be the index of; empty to take any. With `later`, a large
    // index is opened once its header and records are checked (reading it then cannot go astray),
    // and the checks of its names and checksum go on in `later`: until it says None, what the
    // names say may be anything, and nothing taken from the index is to be trusted.
    IndexFault open(const unsigned char* data, std::size_t size, std::string_view expected = {},
                    LaterChecks* later = nullptr);
    // Bytes that IndexWriter::finish gave in this process, taken as they are (checked as by open
    // only in a build for debugging).
    void openWritten(const unsigned char* data, std::size_t size);

    std::string_view folder() const { return m_folder; }
    std::uint32_t folderCount() const { return m_folderCount; }
    std::uint32_t fileCount() const { return m_fileCount; }
    std::int64_t readAtNs() const { return m_readAtNs; }
    // Inline, so that what a caller does not use of a record is not read.
    FolderRecord folder(std::uint32_t i) const {
        const unsigned char* r = m_data + m_folders + std::uint64_t(i) * kFolderSize;
        FolderRecord f;
        f.parent = indexLoad32(r);
        f.flags = indexLoad32(r + 4);
        f.error = indexLoad32(r + 8);
        f.fileCount = indexLoad32(r + 12);
        f.firstFile = indexLoad32(r + 16);
        f.subtreeEnd = indexLoad32(r + 20);
        f.namesOffset = indexLoad64(r + 24);
        f.device = indexLoad64(r + 32);
        f.inode = indexLoad64(r + 40);
        f.changedNs = static_cast<std::int64_t>(indexLoad64(r + 48));
        f.modifiedNs = static_cast<std::int64_t>(indexLoad64(r + 56));
        return f;
    }
    // The folder's own name (the indexed folder's path for the first).
    std::string_view folderName(std::uint32_t i) const;
    // The folder's files' names as stored: each after its length.
    std::string_view filesRegion(std::uint32_t i) const;
    // The full path of a folder, ending with '/'.
    std::string folderPath(std::uint32_t i) const;

private:
    // Takes the header's fields.
    void takeHeader(const unsigned char* data, std::size_t size);
    // Checks the sections and the records, and takes the header.
    IndexFault checkRecords(const unsigned char* data, std::size_t size);
    // Starts the checks of the names, in runs of folders of about equal bytes (one run when not
    // `parallel`), each on a thread of its own: the first left to the caller when `leaveFirst`.
    void checkNamesInRuns(LaterChecks::State& checks, bool parallel, bool leaveFirst) const;
    // Where the names of folder `i` end.
    std::uint64_t namesEnd(std::uint32_t i) const;
    // Whether the names of folders `from` to `to` are sound and as many as their records say.
    bool checkNames(std::uint32_t from, std::uint32_t to) const;

    const unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    std::string_view m_folder;
    std::uint32_t m_folderCount = 0;
    std::uint32_t m_fileCount = 0;
    std::uint64_t m_folders = 0;
    std::uint64_t m_names = 0;
    std::uint64_t m_namesSize = 0;
    std::int64_t m_readAtNs = 0;
};

// Reads the names of a files region in turn.
class NameCursor {
public:
    explicit NameCursor(std::string_view region) : m_region(region) {}
    bool next(std::string_view& name) {
        if (m_at >= m_region.size())
            return false;
        std::size_t length = static_cast<unsigned char>(m_region[m_at++]);
        if (length >= 0x80)
            length = (length & 0x7f) | static_cast<std::size_t>(static_cast<unsigned char>(m_region[m_at++]))
                                           << 7;
        name = m_region.substr(m_at, length);
        m_at += length;
        return true;
    }

private:
    std::string_view m_region;
    std::size_t m_at = 0;
};

} // namespace search
