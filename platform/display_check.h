#pragma once

#include <string>

namespace platform {

// Before the application object exists: whether there is a display to show the windows on.
// Qt ends the program with an abort when no platform it tries can start, so the start asks
// first and ends with a plain message instead. Returns an empty text when a display answers, or
// when QT_QPA_PLATFORM names a platform other than X11 or Wayland (offscreen, VNC, ...); else
// the reason. Where only a Wayland compositor answers and no platform was asked for, it asks
// Qt for Wayland, so that it does not try X11 first and abort there.
//
// A Wayland socket counts only if something accepts a connection on it (a socket file left by a
// compositor that has gone does not). An X server is given two seconds to answer, tried again
// while it is busy or starts anew (Xvfb without -noreset does when its last client leaves), and
// the connection that answered is kept until keptDisplayLetGo(): held until Qt has its own, it
// keeps the server from starting anew in between.
std::string displayProblem(const char* chosen = nullptr);

// Lets the connection of the check go, once the application object has its own.
void keptDisplayLetGo();

} // namespace platform
