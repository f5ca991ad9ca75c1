#pragma once

namespace platform {

// The threads that read ahead at the start (the font configuration, the kept text fits) call this
// first: they run as batch threads from then on, which the scheduler never lets take a processor
// from a running thread when they wake, so that none takes the processor of the main thread, which
// builds the window and waits on the display server in short steps (a helper woken on that
// processor had taken it over for some 1.4 ms a start). Main window mapped, 31-41 starts each,
// beside a bare window in the same rounds: 40.7 -> 38.9 ms and 41.1 -> 39.4 ms.
//
// Not idle priority, which gains about as much: an idle thread waits behind every other thread on
// the machine, and the main thread waits for these; with the machine's load rising during the
// start, the window then came after 1.4-2.9 s. A batch thread keeps its share of the processors.
void giveWayToTheMainThread();

} // namespace platform
