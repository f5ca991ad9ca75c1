#include "search/index/kept_mapping.h"

#include "search/move/read_lease.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <system_error>

namespace search {

namespace {

bool readWhole(int fd, std::size_t size, std::vector<unsigned char>& into) {
    into.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, into.data() + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false; // an error, or cut short meanwhile
        done += static_cast<std::size_t>(n);
    }
    char more;
    return pread(fd, &more, 1, static_cast<off_t>(size)) == 0; // not grown meanwhile either
}

// The mapping's pages replaced by private ones holding the same bytes, read while the writer
// waits: readers on other threads see the same bytes before and after.
void keepPrivateCopy(void* mapping, std::size_t size) {
    void* copy = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (copy == MAP_FAILED)
        return;
    std::memcpy(copy, mapping, size);
    mprotect(copy, size, PROT_READ);
    if (mremap(copy, size, size, MREMAP_MAYMOVE | MREMAP_FIXED, mapping) == MAP_FAILED)
        munmap(copy, size);
}

} // namespace

std::unique_ptr<KeptMapping> KeptMapping::of(int fd, std::size_t size) {
    std::unique_ptr<KeptMapping> kept(new KeptMapping);
    kept->m_size = size;
    void* mapping = size == 0 ? MAP_FAILED : mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapping != MAP_FAILED) {
        kept->m_mapping = mapping;
        if (kept->guard(fd)) { // the guard has the descriptor now
            kept->m_data = static_cast<const unsigned char*>(mapping);
            return kept;
        }
        munmap(mapping, size);
        kept->m_mapping = nullptr;
    }
    const bool read = readWhole(fd, size, kept->m_read);
    close(fd);
    if (!read)
        return nullptr;
    kept->m_data = kept->m_read.data();
    return kept;
}

bool KeptMapping::guard(int fd) {
    std::promise<bool> held;
    std::future<bool> told = held.get_future();
    try {
        m_guard = std::thread([this, fd, &held] {
            // The lease's notice is aimed at this thread, which blocks it and waits for it: the
            // program's other threads and its signal handling are not touched.
            const sigset_t io = leaseNoticeSignal();
            pthread_sigmask(SIG_BLOCK, &io, nullptr);
            const f_owner_ex owner{F_OWNER_TID, gettid()};
            struct stat st;
            // Taken, and the file still the size mapped: any cut from now on waits for us.
            const bool ok = fcntl(fd, F_SETOWN_EX, &owner) == 0 && fcntl(fd, F_SETLEASE, F_RDLCK) == 0 &&
                            fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) == m_size;
            held.set_value(ok);
            if (!ok)
                return; // the descriptor stays the caller's
            while (!m_ending.load()) {
                siginfo_t info;
                if (sigwaitinfo(&io, &info) < 0 || m_ending.load())
                    continue;
                if (fcntl(fd, F_GETLEASE) != F_RDLCK) { // a writer asks for the file
                    keepPrivateCopy(m_mapping, m_size);
                    break;
                }
            }
            fcntl(fd, F_SETLEASE, F_UNLCK);
            close(fd);
        });
    } catch (const std::system_error&) {
        return false;
    }
    if (told.get())
        return true;
    m_guard.join();
    return false;
}

void KeptMapping::endGuard() {
    if (!m_guard.joinable())
        return;
    m_ending = true;
    pthread_kill(m_guard.native_handle(), SIGIO); // blocked there: it only wakes the wait
    m_guard.join();
}

KeptMapping::~KeptMapping() {
    endGuard();
    if (m_mapping)
        munmap(m_mapping, m_size);
}

} // namespace search
