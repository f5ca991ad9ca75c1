#pragma once

#include "search/program_store.h"
#include "search/xdg_paths.h"

#include <optional>
#include <string>

namespace search {

// The user's home folder, the built-in start of a search ("/" when there is no home).
std::string homeFolder();

// A folder as the folder picker shows it: no trailing '/', except for the root itself.
std::string withoutSeparator(std::string folder);

// A folder as a search starts from it: with exactly one trailing '/'.
std::string withOneSeparator(const std::string& folder);

// The folder a search starts from when nothing was picked: the saved default folder if it is
// still a folder (a path from an old Windows installation is not), else home. As the picker shows it.
std::string startFolder(const ProgramStore& store);

} // namespace search
