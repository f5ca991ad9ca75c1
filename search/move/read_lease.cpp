#include "search/move/read_lease.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace search {

sigset_t leaseNoticeSignal() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGIO);
    return set;
}

ReadLease::ReadLease(int fd) : m_fd(fd) {
    const sigset_t io = leaseNoticeSignal();
    pthread_sigmask(SIG_BLOCK, &io, &m_oldMask);
    // SIGIO would end the process by default: aimed at this thread, which blocks it, it waits
    // there until the destructor takes it.
    f_owner_ex owner{F_OWNER_TID, gettid()};
    if (fcntl(fd, F_SETOWN_EX, &owner) != 0)
        return;
    if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0)
        m_state = State::Held;
    else if (errno == EAGAIN)
        m_state = State::InUse;
}

ReadLease::~ReadLease() {
    if (m_state == State::Held)
        fcntl(m_fd, F_SETLEASE, F_UNLCK);
    const sigset_t io = leaseNoticeSignal();
    const timespec now{0, 0};
    while (sigtimedwait(&io, nullptr, &now) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &m_oldMask, nullptr);
}

bool ReadLease::broken() const {
    // While a break is under way the lease reads as what it is to become.
    return m_state == State::Held && fcntl(m_fd, F_GETLEASE) != F_RDLCK;
}

} // namespace search
