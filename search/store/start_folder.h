#pragma once

#include "base/xdg_paths.h"
#include "search/store/program_store.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace search {

// The user's home folder, the built-in start of a search ("/" when there is no home).
std::string homeFolder();

// A folder as the folder picker shows it: no trailing '/', except for the root itself.
std::string withoutSeparator(std::string folder);

// A folder as a search starts from it: with exactly one trailing '/'.
std::string withOneSeparator(const std::string& folder);

// The working folder; nothing when it is gone.
std::optional<std::string> workingFolder();

// A folder as an index knows it: from the root, with one trailing '/' (a relative one is taken
// from the working folder); nothing for a relative one when the working folder is gone.
std::optional<std::string> absoluteFolder(const std::string& folder);

// The saved default folder as the picker shows it, if it is a path here (a path from an old
// Windows installation is not); whether it is still a folder is not asked.
std::optional<std::string> savedStartFolder(const ProgramStore& store);

// The folder a search starts from when nothing was picked: the saved default folder if it is
// still a folder, else home. As the picker shows it.
std::string startFolder(const ProgramStore& store);

// The folder a typed or pasted text names, as the picker shows it: blanks and line breaks around
// it dropped, a file: URI (of this machine) taken as the bytes it encodes, "~" and "~/x" taken
// from `home`, a relative one from `current`, and ".", ".." and doubled '/' resolved by name, as
// the shell's cd does. Nothing for a text that names no path (empty, or a URI of another host).
// Whether it is a folder is not asked.
std::optional<std::string> typedFolder(std::string_view typed, const std::string& home,
                                       const std::string& current);

// The file system's bytes of a path typed as it is shown: a folder whose name is not UTF-8 (GBK
// from an old archive) is shown, and so typed or completed, in its legible form. Where the
// leading folders of `shown` are shown alike for one of `known` (folders as bytes), their bytes
// are taken; the rest is taken as typed.
std::string shownToBytes(const std::string& shown, const std::vector<std::string>& known);

// A name or path as it is shown: legible, component by component.
std::string shownPath(std::string_view raw);

} // namespace search
