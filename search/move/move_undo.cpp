#include "search/move/move_undo.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace search {

namespace {

constexpr int kSlots = 4;
constexpr std::size_t kPathBytes = 4096;
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Read by the signal handler: plain buffers, each published by its flag after it is written.
struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<bool> partial{false}, placed{false}, aside{false};
    char partialPath[kPathBytes];
    char placedPath[kPathBytes];
    char asidePath[kPathBytes];
    char namePath[kPathBytes];
};

constinit Slot g_slots[kSlots]{};

std::mutex g_installMutex;
int g_installed = 0;
struct sigaction g_previous[std::size(kSignals)];
bool g_ours[std::size(kSignals)];

bool copyPath(char* into, const std::string& path) {
    if (path.size() >= kPathBytes)
        return false;
    std::memcpy(into, path.c_str(), path.size() + 1);
    return true;
}

// Only calls that are safe in a signal handler.
extern "C" void undoMoves(int signal) {
    const int saved = errno;
    for (Slot& s : g_slots) {
        if (!s.taken.load())
            continue;
        if (s.aside.load())
            syscall(SYS_renameat2, AT_FDCWD, s.asidePath, AT_FDCWD, s.namePath, RENAME_NOREPLACE);
        if (s.placed.load())
            unlink(s.placedPath);
        if (s.partial.load())
            unlink(s.partialPath);
    }
    errno = saved;
    // Again with the effect the program had for it: ending it.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    raise(signal);
}

void install() {
    std::lock_guard lock(g_installMutex);
    if (g_installed++ > 0)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        g_ours[i] = false;
        if (sigaction(kSignals[i], nullptr, &g_previous[i]) != 0 || g_previous[i].sa_handler != SIG_DFL ||
            (g_previous[i].sa_flags & SA_SIGINFO))
            continue; // the program's own handling, or ignored: left as it is
        struct sigaction ours {};
        ours.sa_handler = undoMoves;
        sigfillset(&ours.sa_mask);
        g_ours[i] = sigaction(kSignals[i], &ours, nullptr) == 0;
    }
}

void uninstall() {
    std::lock_guard lock(g_installMutex);
    if (--g_installed > 0)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (g_ours[i])
            sigaction(kSignals[i], &g_previous[i], nullptr);
}

} // namespace

MoveUndo::MoveUndo() {
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (g_slots[i].taken.compare_exchange_strong(expected, true)) {
            m_slot = i;
            break;
        }
    }
    install();
}

MoveUndo::~MoveUndo() {
    nothingToUndo();
    if (m_slot >= 0)
        g_slots[m_slot].taken = false;
    uninstall();
}

void MoveUndo::partialCopyAt(const std::string& path) {
    if (m_slot >= 0 && copyPath(g_slots[m_slot].partialPath, path))
        g_slots[m_slot].partial = true;
}

void MoveUndo::noPartialCopy() {
    if (m_slot >= 0)
        g_slots[m_slot].partial = false;
}

void MoveUndo::copyPlacedAt(const std::string& path) {
    if (m_slot >= 0 && copyPath(g_slots[m_slot].placedPath, path))
        g_slots[m_slot].placed = true;
}

void MoveUndo::sourceAside(const std::string& aside, const std::string& name) {
    if (m_slot >= 0 && copyPath(g_slots[m_slot].asidePath, aside) && copyPath(g_slots[m_slot].namePath, name))
        g_slots[m_slot].aside = true;
}

void MoveUndo::nothingToUndo() {
    if (m_slot < 0)
        return;
    Slot& s = g_slots[m_slot];
    s.aside = false;
    s.placed = false;
    s.partial = false;
}

} // namespace search
