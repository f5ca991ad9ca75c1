#pragma once

#include "base/xdg_paths.h"
#include "search/store/program_store.h"

#include <optional>
#include <string>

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

} // namespace search
