#pragma once

namespace platform {

// The session bus, connected to on a thread of its own while the start goes on. Qt's
// accessibility connects to it, waiting, the first time a widget tells of a change (a button's
// text set, say), while the main window is built. Connected early, that wait overlaps the
// application object's making. Only for the platforms whose accessibility uses the bus (X11 and
// Wayland), as Qt would be asked for them (`chosen` is Qt's -platform option, if given, else
// QT_QPA_PLATFORM counts). Where D-Bus does not know where a bus is, it tries to start one
// (dbus-launch), forking for it: that fork costs the start as much as the connection does, and
// happens early too, except in builds with the address or thread sanitizer, whose allocators
// are not ready for a fork from one thread while another allocates (they may hang the child).
//
// Call connectToSessionBusEarly() on the main thread before the application object is made, and
// sessionBusConnected() before it goes, which waits for the thread.
void connectToSessionBusEarly(const char* chosen = nullptr);
void sessionBusConnected();

// Whether Qt's accessibility may fork to start a session bus in a build whose allocator is not
// ready for a fork while another thread allocates: no other thread may then run while the
// windows are built.
bool busStartMayForkUnsafely();

} // namespace platform
