#pragma once

// A result's size and time of last change as the list and qiaojiang-cli find --long show them.

#include "search/walk/folder_walk.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace search {

// The size as a reader takes it in: "850 B", "12.3 KB", "4.0 MB", "1.2 GB" (units of 1024).
std::string sizeText(std::int64_t bytes);

// The time in the local time zone, to the minute: "2024-03-05 14:07".
std::string timeText(std::int64_t secondsSince1970);

// The columns find --long puts before a path: the size in bytes, a tab, the time, a tab; "-" for
// each that is not known.
std::string detailsColumns(const SearchResult& result);

// Reads the size and time of the entry `name` in the folder open as `folderFd`: those of the
// file a link leads to, else of the entry itself. False, with nothing changed, when neither can
// be read (the file went meanwhile).
bool readDetails(int folderFd, const char* name, std::int64_t& size, std::int64_t& modified);

// The same for results found without them (from the index, which keeps names alone), in place,
// each folder opened once for the results in it, also beyond PATH_MAX; as long as `keepGoing`
// says so. Those that cannot be read stay unknown.
void readMissingDetails(std::span<SearchResult> results, const std::function<bool()>& keepGoing);

} // namespace search
