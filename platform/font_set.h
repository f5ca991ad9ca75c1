#pragma once

// What a text's measured width depends on besides the text and its font: the set of fonts
// installed and how fontconfig is told to render them, the libraries that measure, the screen.

#include <map>
#include <string>
#include <vector>

#include <QStringList>

namespace platform {

// Lines that tell the present circumstances apart without asking fontconfig (which takes long
// to start): Qt's version and platform, the widget style, the primary screen's scale and
// resolution, the X resources that set hinting and antialiasing, and the environment variables
// that fontconfig reads. Cheap; call once the application object exists.
std::vector<std::string> fitConditions();

// The files and folders whose change may change a fit, with their present state: fontconfig's
// configuration files and folders (and those a user may add), its font folders, the files of the
// given families, the program and the libraries that measure text. Asks fontconfig, so call it
// once fontconfig is running (after a text was measured).
std::map<std::string, std::string> watchedFontFiles(const QStringList& families);

} // namespace platform
