#pragma once

#include <string>
#include <string_view>

namespace search {

// File names on Linux are bytes. Old archives from Windows carry GBK names that are not UTF-8;
// they must still be found, listed legibly and opened by their exact bytes.

bool isValidUtf8(std::string_view bytes);

// Whether a path names a folder (a link to one counts).
bool isFolder(const std::string& path);

// The legible form of a name or path: UTF-8 if it is valid, else GBK, else GB18030, else the
// bytes that decode as neither written as \xNN.
std::string displayText(std::string_view raw);

// The legible form of a path, component by component (a UTF-8 folder may hold a GBK file).
std::string displayPath(std::string_view raw);

// A legible (UTF-8) name as it may be shown: control characters become visible marks (a line
// break in a name must not look like two names), and so do the marks that reorder text (a
// right-to-left override could make "abc\u202Etxt.exe" look like it ends in ".txt"). Only for
// showing; the name itself is never changed.
std::string visibleText(std::string_view utf8);

// The file: URI of a path given as the file system's bytes, each byte outside the unreserved
// characters and '/' percent-encoded, so that a name in any encoding keeps its exact bytes.
std::string fileUri(std::string_view rawPath);

// Decodes bytes as GBK (then GB18030) into UTF-8; empty when neither decodes without error.
std::string decodeGbk(std::string_view raw);

} // namespace search
