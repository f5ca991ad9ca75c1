#pragma once

#include <functional>
#include <string>

namespace search {

enum class MoveResult { Moved, DestinationTaken, Failed };

// Moves a file to a new path, never replacing what is there, even when it appears meanwhile.
// Within a file system it is a rename; across file systems the file is copied beside its new
// place, with its mode and times, flushed, linked in under its new name, checked, and only then
// removed from its old place. On any failure the source stays and nothing half-written is left.
// `failAt`, when set, is asked before each step of a copy and fails the move where it says yes
// (for tests of the failure paths).
MoveResult moveFile(const std::string& from, const std::string& to,
                    const std::function<bool(const char* step)>& failAt = {});

} // namespace search
