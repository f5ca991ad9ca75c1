#pragma once

#include <string>

namespace base {

// The program's own temporary files: a file written whole goes first to a temporary beside it,
// which is renamed into place. Their names are short (a long final name must not make the
// temporary's name too long) and tell which run of the program made them, so that what a run
// killed in the middle left behind is recognised and removed the next time.

// A fresh name for a temporary of this process: ".qiaojiang-<pid>-<random>.tmp".
std::string temporaryName();

// The path of a fresh temporary of this process in a folder.
std::string temporaryPathIn(const std::string& folder);

// Removes the temporaries in a folder that runs of the program no longer running left behind.
void removeStaleTemporaries(const std::string& folder);

} // namespace base
