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
    InUse,            // another program has the file open for writing
    SourceGone,       // nothing is at the path any more (removed or renamed since it was found)
};

// What the system said of a refused move, beyond the result.
struct MoveDetails {
    int error = 0;      // the errno of the step the file system refused; 0 when there was none
    std::string keptAt; // where the source was left when it could not be put back under its name
};

// Why a move was refused, as one line for a person (English, for the command line).
std::string_view moveRefusal(MoveResult result);

// The same for the search window's status line, where the file stays; empty for a move that
// was made.
std::string_view moveRefusalText(MoveResult result);

// Moves a file to a new path, never replacing what is there, even when it appears meanwhile.
// Within a file system it is a rename; across file systems the file is copied beside its new
// place with what mv keeps (owner where permitted, mode, times, extended attributes and access
// control lists, holes), flushed, put in place under its new name, and only then is the source
// taken out of reach (renamed aside in its folder, so that a document saved anew under its name
// meanwhile is never touched), checked to be the very file that was copied, unchanged, and
// removed; else put back. While the copy runs, a read lease (where the system grants one: the
// mover owns the file, on a local file system) sees any program that opens the file for writing;
// a file already open for writing is not moved. Volumes without hard links or without the
// no-replace rename (FAT, FUSE) are written by holding the new name with an empty file of our own.
// On any failure the source stays and nothing half-written is left, also when the program is
// told to end meanwhile (see MoveUndo).
//
// `failAt`, when set, is asked before each step of a copy ("open", "copy", "attributes", "flush", "link",
// "check", "remove", "aside"), and after a hard link gave a document its new name ("linked"), and fails the
// move where it says yes (for tests of the failure paths; it may also change the source there). Asked
// "no-tmpfile", "no-hardlink" or "no-noreplace", a yes makes that system call fail as on a volume that lacks
// it.
MoveResult moveFile(const std::string& from, const std::string& to,
                    const std::function<bool(const char* step)>& failAt = {}, MoveDetails* details = nullptr);

} // namespace search
