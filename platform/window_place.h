#pragma once

class QWidget;

namespace platform {

// Where the windows of the program appear. Going from one window to the next never moves the
// user's place on the screen: each window is shown where the one it takes the place of was, and
// the first is centred once on its screen. A window shown by the program is never left for the
// window manager to place, which would put it where the other window is not (a corner).

// Places `next`, before it is shown, where `previous` is: its frame centred on the centre of the
// other's frame, inside the available area of that screen. Coming back to the window that
// `previous` took the place of, while `previous` stayed where it was put, puts it back exactly
// where it was (no pixel lost to rounding, however often the user goes back and forth).
void placeInPlaceOf(QWidget* next, const QWidget* previous);

// Places a window, before it is shown, in the middle of the available area of the primary screen.
void placeCentred(QWidget* window);

} // namespace platform
