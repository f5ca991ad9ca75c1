#pragma once

namespace app {

// What the program sets up once, after the application object exists and before any window:
// its names for the desktop, its icon, the font mapping and Qt's Chinese texts.
void setUpApplication();

} // namespace app
