#pragma once

namespace platform {

// The session bus, connected to on a thread of its own while the start goes on. Qt's
// accessibility connects to it, waiting, the first time a widget tells of a change (a button's
// text set, say), while the main window is built. Connected early, that wait overlaps the
// application object's making. Only for the platforms whose accessibility uses the bus (X11 and
// Wayland), as Qt would be asked for them (`chosen` is Qt's -platform option, if given, else
// QT_QPA_PLATFORM counts), and only where D-Bus knows where the bus is: where it would have to
// start one, it forks, which is left to Qt's own time as before.
//
// Call connectToSessionBusEarly() on the main thread before the application object is made, and
// sessionBusConnected() before it goes, which waits for the thread.
void connectToSessionBusEarly(const char* chosen = nullptr);
void sessionBusConnected();

} // namespace platform
