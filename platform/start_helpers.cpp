#include "platform/start_helpers.h"

#include <pthread.h>
#include <sched.h>

namespace platform {

void giveWayToTheMainThread() {
    const sched_param none{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &none); // a request: refused, nothing changes
}

} // namespace platform
