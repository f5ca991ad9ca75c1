#pragma once

#include <string>
#include <vector>

namespace search {

// A program the desktop has for a type of document: how to ask for it again, the name the
// desktop shows, and its icon (a theme name or a file; empty when it has none).
struct DesktopProgram {
    std::string id;
    std::string name;
    std::string icon;
};

// The programs the desktop knows for a document's type, and a document opened with one of
// them. Paths are the file system's bytes.
class DesktopPrograms {
public:
    virtual ~DesktopPrograms() = default;
    // The desktop's default program first; none for a document that no longer exists.
    virtual std::vector<DesktopProgram> programsFor(const std::string& path) = 0;
    // Opens the document with the program of that id, if it is still one for the document's
    // type; nothing is waited for.
    virtual bool openWith(const std::string& id, const std::string& path) = 0;
};

} // namespace search
