#pragma once

#include <QMargins>
#include <QSize>

class QScreen;
class QWidget;

namespace platform {

// Makes a top-level window keep the size it was designed for and returns the surface its
// controls are placed on, at their designed positions. The decoration offers neither maximize
// nor full screen, and should anything still ask for either (a compositor, a window manager's
// key, a program), the window returns to its own size at once instead of being stretched. On
// Wayland the window cannot be made unresizable outright: a compositor that maximizes a window
// whose size is fixed ends the program with a protocol error, because the program cannot obey
// the size it was told. So there it may grow for the moment it is maximized and is put back
// right after.
//
// Where the designed size does not fit the screen's available area (a small screen, a large
// scale), the window is made as large as fits and the surface scrolls inside it, so that every
// control can still be reached, by the scroll bars, the wheel, or Tab, which brings the control
// it gives the focus to into view.
QWidget* keepDesignSize(QWidget* window, QSize size);

// Lets a window made by keepDesignSize be made larger by the user (never maximized, never
// smaller than its designed size, or what fits of it), its surface growing with it; it takes
// `size` now (as far as the screen allows). The controls on the surface are the window's to place.
void allowGrowth(QWidget* window, QSize size);

// Gives a window made by keepDesignSize the size that fits its screen now (as each showing does),
// so that it can be placed at that size before it is shown.
void fitToScreen(QWidget* window);

// The size a window of the designed size takes on a screen whose available area is `available`
// with a decoration of `frame` around it: the designed size where it fits, else what fits, with
// room for the scroll bars (`scrollBar` wide) that the surface then needs.
QSize fittedWindowSize(QSize design, QSize available, QMargins frame, int scrollBar);

// The decoration around a window: as it is while the window is shown, else as it is around
// `like`, or around any other window of the program that is shown (the window manager frames
// them alike), else as it was last seen, else (before any window was framed) a guess at a usual
// title bar and border.
QMargins frameMarginsOf(const QWidget* window, const QWidget* like = nullptr);

} // namespace platform
