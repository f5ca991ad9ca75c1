#pragma once

#include <string>

namespace platform {

// Before the application object exists: whether there is a display to show the windows on.
// Qt ends the program with an abort when no platform it tries can start, so the start asks
// first and ends with a plain message instead. Returns an empty text when a display answers, or
// when QT_QPA_PLATFORM names a platform other than X11 or Wayland (offscreen, VNC, ...); else
// the reason. Where only a Wayland compositor answers and no platform was asked for, it asks
// Qt for Wayland, so that it does not try X11 first and abort there.
std::string displayProblem(const char* chosen = nullptr);

} // namespace platform
