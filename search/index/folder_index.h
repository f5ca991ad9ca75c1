#pragma once

// The index of one folder's tree, in memory: read in place from its kept file or from bytes just
// built, and asked for the names that match a text as the walk would find them.

#include "search/index/index_format.h"
#include "search/index/name_traits.h"
#include "search/match/file_types.h"
#include "search/walk/folder_walk.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace search {

class KeptMapping;

class FolderIndex {
public:
    FolderIndex(const FolderIndex&) = delete;
    FolderIndex& operator=(const FolderIndex&) = delete;
    ~FolderIndex();

    // The index in `bytes`; nothing (and `fault` said) when they are no index of `folder`.
    static std::shared_ptr<const FolderIndex> fromBytes(std::vector<unsigned char> bytes,
                                                        std::string_view folder, IndexFault* fault = nullptr);
    // The index in bytes that IndexWriter::finish gave in this process (buildIndex, checkIndex),
    // taken without checking them again.
    static std::shared_ptr<const FolderIndex> fromWritten(std::vector<unsigned char> bytes);
    // The index kept in a file, mapped and kept whole while it is used, whatever is done to the
    // file meanwhile (KeptMapping); nothing when there is none, or it is not a regular file of
    // this user's, or no index of `folder`. With `later`, a large one's names and checksum are
    // checked there, as IndexView::open says, while it is put to a first use.
    static std::shared_ptr<const FolderIndex> map(const std::string& file, std::string_view folder,
                                                  IndexFault* fault = nullptr, LaterChecks* later = nullptr);

    const IndexView& view() const { return m_view; }
    // The bytes, as they are written to a file.
    std::string_view bytes() const { return {reinterpret_cast<const char*>(m_data), m_size}; }
    // The folders that could not be read, in the walk's order.
    const std::vector<std::uint32_t>& unreadable() const { return m_unreadable; }
    // Folders a check reads again whatever the watches say: holding links, changed just before
    // they were read, or gone when the folder above was read.
    std::uint32_t volatileFolders() const { return m_volatile; }
    // What smart queries know of the names (NameTraits): all of them, read now on `threads` (0:
    // as many as the process may run on) if not yet; those of one folder's files, read now with
    // their run (or waited for while another thread reads it).
    std::span<const std::uint64_t> nameTraits(unsigned threads = 0) const;
    const std::uint64_t* folderNameTraits(std::uint32_t folder) const;
    // Reads them all now if `before`, the index this one was made from, had them all (a smart
    // query ran), taking those of the folders whose files were taken as they were (`takenFrom`,
    // for each folder, the one of `before`, or kNoParent), so that a change costs the next smart
    // query nothing.
    void keepNameTraitsOf(const FolderIndex& before, const std::vector<std::uint32_t>& takenFrom) const;
    bool hasNameTraits() const;

private:
    FolderIndex() = default;
    bool take(std::string_view folder, IndexFault* fault, LaterChecks* later = nullptr);
    // Notes the folders that cannot be read and those that are read again at each check.
    void survey();

    std::vector<unsigned char> m_owned;
    std::unique_ptr<KeptMapping> m_kept;
    const unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    IndexView m_view;
    std::vector<std::uint32_t> m_unreadable;
    std::uint32_t m_volatile = 0;
    NameTraits& traits() const; // made at the first call
    mutable std::once_flag m_traitsMade;
    mutable std::unique_ptr<NameTraits> m_traits;
    mutable std::atomic<bool> m_hasTraits{false}; // m_traits is made
};

struct IndexQuery {
    std::string text;
    bool smart = false;
    std::size_t capacity = kResultCapacity;
    // Threads that match names, the calling one among them; 0 lets the query choose.
    unsigned threads = 0;
    // Folders never entered, as WalkOptions takes them: their files and the folders inside them
    // are passed over, as a walk told to leave them out would.
    std::vector<std::string> excludedNames = {};
    std::vector<std::string> excludedPaths = {};
    // Only files of this kind, as a walk told the kind finds them: the capacity counts them alone.
    FileType type = FileType::All;
};

// The files whose names match, exactly as a walk of the tree the index holds would give them: the
// same results in the same order, cut at the same capacity, the same folders named unreadable.
// `cancelled`, looked at as the names go by, ends it early (the outcome is then marked stopped).
WalkOutcome queryIndex(const FolderIndex& index, const IndexQuery& query,
                       const std::atomic<bool>* cancelled = nullptr);

} // namespace search
