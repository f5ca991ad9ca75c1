#include "platform/start_helpers.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

int runnableThreads() {
    const int fd = open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[128];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0)
        return -1;
    text[n] = '\0';
    return runnableThreadsIn(text);
}

} // namespace

int runnableThreadsIn(const char* loadavg) {
    const char* p = loadavg;
    for (int field = 0; field < 3; ++field) { // past the three averages
        while (*p && *p != ' ')
            ++p;
        while (*p == ' ')
            ++p;
    }
    char* end = nullptr;
    const long runnable = std::strtol(p, &end, 10);
    return end != p && *end == '/' ? static_cast<int>(runnable) : -1;
}

bool processorToSpare(int runnable, int processors) {
    return runnable > 0 && runnable < processors;
}

void giveWayToTheMainThread() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 ||
        !processorToSpare(runnableThreads(), CPU_COUNT(&allowed)))
        return;
    const sched_param none{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &none); // a request: refused, nothing changes
}

} // namespace platform
