#pragma once

namespace app {

// What the program sets up once, after the application object exists and before any window:
// its names for the desktop, the font mapping and Qt's Chinese texts.
void setUpApplication();

// The program's icon, given once the first window is up: drawing it from its SVG loads Qt's SVG
// icon engine, which the first frame does not need.
void setWindowIcon();

} // namespace app
