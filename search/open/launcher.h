#pragma once

#include <functional>
#include <string>

namespace search {

// How documents are handed on: to the desktop's default handler, or to a registered program as
// its one argument. Both take the path as the file system's bytes.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual bool openWithDefault(const std::string& path) = 0;
    virtual bool startProgram(const std::string& program, const std::string& path) = 0;
    // Shows the document in the desktop's file manager, selected in its folder, or else opens
    // the folder; nothing is waited for. `failed` is called, later, where neither could be done.
    virtual void showInFolder(const std::string& path, std::function<void()> failed) = 0;
};

} // namespace search
