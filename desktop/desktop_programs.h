#pragma once

#include "search/open/desktop_programs.h"

namespace platform {

// The desktop's programs for a document through GIO: its content type read from the file (or
// guessed from its name), the programs registered for that type, the default first; a program
// is started by GIO on the document's GFile, its command line taken from the program's own
// entry, never through a shell.
class GioDesktopPrograms : public search::DesktopPrograms {
public:
    std::vector<search::DesktopProgram> programsFor(const std::string& path) override;
    bool openWith(const std::string& id, const std::string& path) override;
};

} // namespace platform
