#include "base/cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace base {

unsigned usableCores() {
    cpu_set_t set;
    const unsigned cores = sched_getaffinity(0, sizeof set, &set) == 0
                               ? static_cast<unsigned>(CPU_COUNT(&set))
                               : std::thread::hardware_concurrency();
    return std::max(cores, 1u);
}

} // namespace base
