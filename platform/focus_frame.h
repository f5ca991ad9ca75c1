#pragma once

class QWidget;

namespace platform {

// Draws a frame along the edges of whichever control of `window` has the keyboard focus, in the
// windows' dark blue and two pixels wide, so that the focus is seen at a glance on lists, trees,
// text boxes and the rest as on the buttons. Push buttons draw their own focus frame and are
// left as they are.
void showFocusFrames(QWidget* window);

} // namespace platform
