#pragma once

namespace platform {

// The threads that read ahead at the start (the font configuration, the kept text fits) call this
// first: where the machine has a processor to spare, they run at idle priority from then on, so that
// the scheduler never lets one of them take the processor of the main thread, which builds the
// window and waits on the display server in short steps: a helper woken on that processor had
// taken it over for some 1.4 ms a start. Main window mapped, 41 starts each on 15 processors: with
// a session bus 43.8 -> 39.7 ms and 41.8 -> 39.6 ms, without one 43.2 -> 42.8 ms and 43.7 -> 42.5 ms.
//
// An idle thread runs only when a processor has nothing else to do, and the main thread waits for
// these: on a machine with no processor to spare they keep the normal priority.
void giveWayToTheMainThread();

// Whether RUNNABLE threads (all of the machine's, the caller's own among them) leave one of the
// PROCESSORS this program may use to spare.
bool processorToSpare(int runnable, int processors);

// The machine's runnable threads in the text of /proc/loadavg ("0.52 0.58 0.59 3/912 4711"), or -1.
int runnableThreadsIn(const char* loadavg);

} // namespace platform
