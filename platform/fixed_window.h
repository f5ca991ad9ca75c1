#pragma once

#include <QSize>

class QWidget;

namespace platform {

// Makes a top-level window keep the size it was designed for: its decoration offers neither
// maximize nor full screen, and should anything still ask for either (a compositor, a window
// manager's key, a program), the window returns to its own size at once instead of being
// stretched. On Wayland the window cannot be made unresizable outright: a compositor that
// maximizes a window whose size is fixed ends the program with a protocol error, because the
// program cannot obey the size it was told. So there it may grow for the moment it is maximized
// and is put back right after.
void keepDesignSize(QWidget* window, QSize size);

} // namespace platform
