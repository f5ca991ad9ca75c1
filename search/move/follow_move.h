#pragma once

#include "search/walk/folder_walk.h"

#include <string>

namespace search {

// A result whose file was moved from `from` to `to` follows it, so that a click opens it where it
// now is. False, and nothing changed, when the result is not that file.
bool followMove(SearchResult& result, const std::string& from, const std::string& to);

} // namespace search
