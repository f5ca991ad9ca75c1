#pragma once

#include <string>
#include <string_view>

namespace search {

// A path as text that another program turns back into the very bytes of the file, for the
// clipboard: the bytes decoded in the file-name encoding of the desktop (GLib's, which file
// managers and the programs that paste use both ways): UTF-8, unless G_FILENAME_ENCODING names
// another (its first charset; @locale for the locale's), or G_BROKEN_FILENAMES asks for the
// locale's. Where that text does not turn back into the same bytes (a GBK name on a UTF-8
// desktop), no text names the file, and the file: URI, which keeps every byte, stands for it.
// UTF-8 text.
std::string pathAsText(std::string_view rawPath);

} // namespace search
