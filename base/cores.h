#pragma once

namespace base {

// The cores this process may run on (a container or taskset may allow fewer than there are),
// at least one.
unsigned usableCores();

} // namespace base
