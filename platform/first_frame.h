#pragma once

#include <functional>

namespace platform {

// Runs `work` on the window's thread once the first window of the program has been drawn: what
// the start does not need for its first frame waits until then. Call before the event loop runs;
// the application object must exist.
void onceFirstDrawn(std::function<void()> work);

} // namespace platform
