#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace search {

enum class MoveResult {
    Moved,
    DestinationTaken, // something is at the new path already (or it is the same path)
    SourceChanged,    // the file was changed, replaced or removed while it was copied
    NotRegularFile,   // only documents are moved, not folders, links or devices
    NoSpace,          // the destination's file system is full
    Failed,           // any other refusal of the file system (no access, no such folder, ...)
};

// Why a move was refused, as one line for a person (English, for the command line).
std::string_view moveRefusal(MoveResult result);

// The same for the search window's status line, where the file stays; empty for a move that
// was made or whose destination was taken meanwhile (that one passes in silence, as a taken
// destination always does there).
std::string_view moveRefusalText(MoveResult result);

// Moves a file to a new path, never replacing what is there, even when it appears meanwhile.
// Within a file system it is a rename; across file systems the file is copied beside its new
// place, with its mode and times, flushed, linked in under its new name, and only then removed
// from its old place, and only if it is still the very file that was copied, unchanged: a file
// saved anew or still growing during the copy stays where it is, as it now is, and the copy goes.
// On any failure the source stays and nothing half-written is left. `failAt`, when set, is asked
// before each step of a copy ("copy", "attributes", "flush", "link", "check") and fails the move
// where it says yes (for tests of the failure paths; it may also change the source there).
MoveResult moveFile(const std::string& from, const std::string& to,
                    const std::function<bool(const char* step)>& failAt = {});

} // namespace search
