#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace search {

// The folders directly inside a folder, in byte order of their names, as the folder picker lists
// them: names beginning with '.' are left out, and so are links to folders. Empty when the folder
// cannot be read, or when `cancelled` turns true while it is listed.
std::vector<std::string> listSubfolders(const std::string& folder,
                                        const std::atomic<bool>* cancelled = nullptr);

} // namespace search
