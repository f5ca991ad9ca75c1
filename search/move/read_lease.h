#pragma once

#include <signal.h>

namespace search {

// A read lease on an open file (fcntl F_SETLEASE): the kernel tells the holder when any other
// program opens the file for writing or truncates it, which a file's times alone do not show
// (writes through a mapping made before change neither mtime nor ctime). Held by the thread that
// takes it: the notice is aimed at that thread and kept pending there, so the program's other
// threads and its signal handling are not touched. A writer that asks for the file waits until
// the lease goes (the destructor), at most the system's lease-break time.
// The signal a lease's notice comes as (SIGIO), as a set: blocked by the thread that holds a
// lease, and waited for there.
sigset_t leaseNoticeSignal();

class ReadLease {
public:
    enum class State {
        Held,       // any writer from now on is seen
        InUse,      // the file is open for writing already (a writable mapping counts)
        NotOffered, // not the owner, or a file system without leases: only times can tell
    };

    explicit ReadLease(int fd);
    ~ReadLease();
    ReadLease(const ReadLease&) = delete;
    ReadLease& operator=(const ReadLease&) = delete;

    State state() const { return m_state; }
    // Whether a writer has asked for the file since the lease was taken.
    bool broken() const;

private:
    int m_fd;
    State m_state = State::NotOffered;
    sigset_t m_oldMask;
};

} // namespace search
