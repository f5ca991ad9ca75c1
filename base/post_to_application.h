#pragma once

#include <functional>

namespace base {

// Runs `work` later on the application's thread, if the application is still there. For threads
// that may outlive the window that started them: `work` checks its window through a QPointer.
void postToApplication(std::function<void()> work);

} // namespace base
