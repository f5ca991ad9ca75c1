#pragma once

#include <QString>

#include <vector>

namespace app {

// The arguments the application object is given: the program's own, with -name APP-ID after the
// program's name. Qt's X11 plugin takes it as the instance name of every window's WM_CLASS, whose
// class is the application name: both are then the app id, as are the desktop entry's name and
// StartupWMClass and the Wayland app id, and a dock ties the windows to their launcher. A -name
// of the user's comes later and wins. Ends with a null, as argv does; the strings are argv's own.
std::vector<char*> argumentsForQt(int argc, char** argv);

// Once the application object exists: the -name APP-ID that no platform plugin took (all but X11)
// taken out of the arguments again.
void dropUnusedInstanceName(int& argc, char** argv);

// What the program sets up once, after the application object exists and before any window:
// its names for the desktop (the application name and the desktop file's are the app id), the
// font mapping and Qt's Chinese texts.
void setUpApplication();

// The program's icon: an SVG among the program's resources.
QString windowIconFile();

} // namespace app
