#pragma once

#include <optional>
#include <string>

namespace search {

// The one-line text files of the program store. Files from installations on Windows are GBK
// with CR LF; ours are UTF-8 with a byte-order mark, so that a short text is never mistaken
// for the other encoding.

// The first line of a file, without its line end, as UTF-8. A UTF-8 mark means UTF-8; valid UTF-8
// is UTF-8 unless it also reads as GBK and only the GBK reading names an existing path; anything
// else is GBK, or else GB18030. Nothing when the file cannot be read.
std::optional<std::string> readFirstLine(const std::string& path);

// Replaces a file with the single line `text` and CR LF, written to a temporary file beside it
// and renamed into place, so a crash never leaves half a file. False on any failure.
bool writeSingleLine(const std::string& path, const std::string& text);

} // namespace search
