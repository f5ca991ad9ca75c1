#pragma once

#include "search/document_opening.h"

namespace platform {

// Opens documents on the desktop: the default handler through GIO, a registered program by
// posix_spawn with an argument vector (never a shell), both on the path's raw bytes. The
// started program is not waited for; it runs in a session of its own.
class ShellLauncher : public search::Launcher {
public:
    bool openWithDefault(const std::string& path) override;
    bool startProgram(const std::string& program, const std::string& path) override;
};

} // namespace platform
