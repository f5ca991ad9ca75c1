#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace search {

// A file's bytes, mapped for reading and kept whole for as long as they are used. A mapping shows
// what the file holds now: a file cut short under it makes a read of the pages beyond its new end
// end the program (SIGBUS), and a write into it changes bytes already checked. So a read lease
// is held on the file (fcntl F_SETLEASE), on a thread of its own: when another program (or this
// one) opens the file for writing or cuts it, that writer waits while the mapping is replaced by
// a private copy of the same bytes, at the same place; only then does it go on. Where no lease
// can be had (a file system without leases, the file open for writing already, no thread to
// spare), the file is read into memory instead.
class KeptMapping {
public:
    // The `size` bytes of the open regular file `fd`, which it takes; nothing when they cannot be
    // mapped or read whole, or the file is no longer that size.
    static std::unique_ptr<KeptMapping> of(int fd, std::size_t size);
    ~KeptMapping();
    KeptMapping(const KeptMapping&) = delete;
    KeptMapping& operator=(const KeptMapping&) = delete;

    const unsigned char* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    KeptMapping() = default;
    bool guard(int fd); // takes the lease and starts the guard; false where it cannot
    void endGuard();

    void* m_mapping = nullptr;
    std::vector<unsigned char> m_read; // where the file was read instead
    const unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    std::thread m_guard;
    std::atomic<bool> m_ending{false};
};

} // namespace search
