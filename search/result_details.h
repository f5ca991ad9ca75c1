#pragma once

// A result's size and time of last change as the list and qiaojiang-cli find --long show them.

#include "search/walk/folder_walk.h"

#include <cstdint>
#include <string>

namespace search {

// The size as a reader takes it in: "850 B", "12.3 KB", "4.0 MB", "1.2 GB" (units of 1024).
std::string sizeText(std::int64_t bytes);

// The time in the local time zone, to the minute: "2024-03-05 14:07".
std::string timeText(std::int64_t secondsSince1970);

// The columns find --long puts before a path: the size in bytes, a tab, the time, a tab; "-" for
// each that is not known.
std::string detailsColumns(const SearchResult& result);

} // namespace search
