#include "search/index/index_format.h"

namespace search {

namespace {

std::uint32_t get32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint64_t get64(const unsigned char* p) {
    return std::uint64_t(get32(p)) | std::uint64_t(get32(p + 4)) << 32;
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

bool isEntryName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

constexpr std::uint32_t kKnownFlags =
    kFolderOpened | kFolderSkipped | kFolderLinks | kFolderRecent | kFolderPlainNames;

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

IndexWriter::IndexWriter(std::string folder) : m_folder(std::move(folder)) {}

std::uint32_t IndexWriter::addFolder(FolderRecord record, std::string_view name) {
    const auto number = static_cast<std::uint32_t>(m_folders.size());
    while (!m_open.empty() && m_open.back() != record.parent) {
        m_folders[m_open.back()].subtreeEnd = number;
        m_open.pop_back();
    }
    if (m_open.empty())
        record.parent = kNoParent; // only the first folder has none
    record.namesOffset = m_names.size();
    record.firstFile = static_cast<std::uint32_t>(m_files);
    record.fileCount = 0;
    record.subtreeEnd = number + 1;
    record.flags = (record.flags & kKnownFlags) | kFolderPlainNames;
    appendLength(m_names, number == 0 ? 0 : std::min(name.size(), kLongestName));
    if (number != 0)
        m_names.append(name.substr(0, kLongestName));
    m_folders.push_back(record);
    m_open.push_back(number);
    return number;
}

void IndexWriter::addFile(std::string_view name) {
    if (m_folders.empty() || name.size() > kLongestName)
        return;
    appendLength(m_names, name.size());
    m_names.append(name);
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
    m_names.append(region);
    m_folders.back().fileCount += count;
    if (!plain)
        m_folders.back().flags &= ~kFolderPlainNames;
    m_files += count;
}

std::vector<unsigned char> IndexWriter::finish(std::int64_t readAtNs) {
    for (std::uint32_t open : m_open)
        m_folders[open].subtreeEnd = static_cast<std::uint32_t>(m_folders.size());
    m_open.clear();
    const std::uint64_t pathAt = kHeaderSize;
    const std::uint64_t foldersAt = (pathAt + m_folder.size() + 7) / 8 * 8;
    const std::uint64_t namesAt = foldersAt + m_folders.size() * kFolderSize;
    const std::uint64_t size = namesAt + m_names.size();
    std::vector<unsigned char> out(size, 0);
    unsigned char* p = out.data();
    std::memcpy(p, kIndexMagic, sizeof kIndexMagic);
    put32(p + 8, kIndexVersion);
    put32(p + 12, kHeaderSize);
    put64(p + 16, size);
    put32(p + 32, static_cast<std::uint32_t>(m_folders.size()));
    put32(p + 36, static_cast<std::uint32_t>(m_files));
    put64(p + 40, foldersAt);
    put64(p + 48, namesAt);
    put64(p + 56, m_names.size());
    put64(p + 64, pathAt);
    put32(p + 72, static_cast<std::uint32_t>(m_folder.size()));
    put64(p + 80, static_cast<std::uint64_t>(readAtNs));
    std::memcpy(p + pathAt, m_folder.data(), m_folder.size());
    for (std::size_t i = 0; i < m_folders.size(); ++i) {
        const FolderRecord& f = m_folders[i];
        unsigned char* r = p + foldersAt + i * kFolderSize;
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
    std::memcpy(p + namesAt, m_names.data(), m_names.size());
    put64(p + 24, indexChecksum(p + 32, size - 32));
    m_folders.clear();
    m_names.clear();
    return out;
}

IndexFault IndexView::open(const unsigned char* data, std::size_t size, std::string_view expected) {
    *this = IndexView();
    if (size < kHeaderSize)
        return IndexFault::Short;
    if (std::memcmp(data, kIndexMagic, sizeof kIndexMagic) != 0)
        return IndexFault::Magic;
    if (get32(data + 8) != kIndexVersion || get32(data + 12) != kHeaderSize)
        return IndexFault::Version;
    if (get64(data + 16) != size)
        return IndexFault::Short;
    if (get64(data + 24) != indexChecksum(data + 32, size - 32))
        return IndexFault::Checksum;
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
    m_data = data;
    m_size = size;
    m_folderCount = folders;
    m_fileCount = files;
    m_folders = foldersAt;
    m_names = namesAt;
    m_namesSize = namesSize;
    m_folder = path;
    m_readAtNs = static_cast<std::int64_t>(get64(data + 80));
    // Every record is checked here, so that reading the index later cannot go astray: the folders
    // form one tree in the walk's order, and each folder's names fill its region exactly.
    const std::string_view names(reinterpret_cast<const char*>(data + namesAt), namesSize);
    std::vector<std::uint32_t> open;
    std::uint64_t filesBefore = 0;
    IndexFault fault = IndexFault::None;
    for (std::uint32_t i = 0; i < folders && fault == IndexFault::None; ++i) {
        const FolderRecord f = folder(i);
        const std::uint64_t end =
            i + 1 < folders ? get64(data + foldersAt + (i + 1) * kFolderSize + 24) : namesSize;
        while (!open.empty() && folder(open.back()).subtreeEnd <= i)
            open.pop_back();
        const bool placed = i == 0 ? f.parent == kNoParent : !open.empty() && f.parent == open.back();
        if (!placed || f.subtreeEnd <= i || f.subtreeEnd > folders ||
            (!open.empty() && f.subtreeEnd > folder(open.back()).subtreeEnd) ||
            (f.flags & ~kKnownFlags) != 0 || f.firstFile != filesBefore || f.namesOffset > end ||
            end > namesSize) {
            fault = IndexFault::Layout;
            break;
        }
        open.push_back(i);
        const std::string_view region = names.substr(f.namesOffset, end - f.namesOffset);
        std::size_t at = 0;
        std::string_view name;
        if (!readName(region, at, name) || (i == 0 ? !name.empty() : !isEntryName(name))) {
            fault = IndexFault::Layout;
            break;
        }
        std::uint32_t count = 0;
        while (at < region.size()) {
            if (!readName(region, at, name) || !isEntryName(name)) {
                fault = IndexFault::Layout;
                break;
            }
            ++count;
        }
        if (count != f.fileCount)
            fault = IndexFault::Layout;
        filesBefore += count;
    }
    if (fault == IndexFault::None && (filesBefore != files || folder(0).subtreeEnd != folders))
        fault = IndexFault::Layout;
    if (fault == IndexFault::None && !expected.empty() && expected != path)
        fault = IndexFault::OtherFolder;
    if (fault != IndexFault::None)
        *this = IndexView();
    return fault;
}

FolderRecord IndexView::folder(std::uint32_t i) const {
    const unsigned char* r = m_data + m_folders + std::uint64_t(i) * kFolderSize;
    FolderRecord f;
    f.parent = get32(r);
    f.flags = get32(r + 4);
    f.error = get32(r + 8);
    f.fileCount = get32(r + 12);
    f.firstFile = get32(r + 16);
    f.subtreeEnd = get32(r + 20);
    f.namesOffset = get64(r + 24);
    f.device = get64(r + 32);
    f.inode = get64(r + 40);
    f.changedNs = static_cast<std::int64_t>(get64(r + 48));
    f.modifiedNs = static_cast<std::int64_t>(get64(r + 56));
    return f;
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
