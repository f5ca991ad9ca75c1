#pragma once

#include "search/open/launcher.h"

namespace platform {

// Opens documents on the desktop: the default handler through GIO, a registered program by
// posix_spawn with an argument vector (never a shell), both on the path's raw bytes. The
// started program is not waited for; it runs in a session of its own. A document is shown in
// its folder by the file manager's D-Bus call org.freedesktop.FileManager1.ShowItems, made
// without waiting (the answer comes through the GLib main loop that Qt runs); where no file
// manager answers, the folder is opened with the default handler.
class ShellLauncher : public search::Launcher {
public:
    bool openWithDefault(const std::string& path) override;
    bool startProgram(const std::string& program, const std::string& path) override;
    void showInFolder(const std::string& path, std::function<void()> failed) override;
};

} // namespace platform
