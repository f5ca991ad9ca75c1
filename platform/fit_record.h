#pragma once

// The faces the text fit chose, as kept between starts, and what they were chosen under; the
// record's file form and its checks. Standard C++ and POSIX only.
//
// A record holds, beside each choice (keyed by a digest of the control and its design font):
//  - conditions: lines that must read the same at the next start (the libraries' versions, the
//    screen's scale and resolution, the environment fontconfig reads), and
//  - watched files: paths with the state they had (fontconfig's configuration files and folders,
//    its font folders, the faces' files, the program and the libraries that measure text), a
//    changed, added or removed one making the whole record stale.
// Its file form is lines of text under a checksum of them all: a file that does not read back
// whole and exactly as written is never trusted.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FitChoice {
    enum class Kind { Design, Face, Smallest };
    Kind kind = Kind::Design;
    std::string face;  // for Face: the stand-in family
    double points = 0; // for Face: the size it fits at
    bool operator==(const FitChoice&) const = default;
};

struct FitRecord {
    std::vector<std::string> conditions;
    std::map<std::string, std::string> watched; // path → its state
    std::map<std::string, FitChoice> choices;   // key → choice
};

// The state of a path as the record keeps it: its device, inode, type, size and times, or
// "absent" when nothing is there.
std::string pathState(const std::string& path);

// The record's file form, and back; nothing for any text that is not exactly such a form (a cut,
// altered or foreign file).
std::string writeFitRecord(const FitRecord& record);
std::optional<FitRecord> readFitRecord(std::string_view text);

// Whether a record still holds: the same conditions, and every watched path as it was.
bool fitRecordHolds(const FitRecord& record, const std::vector<std::string>& conditions);

} // namespace platform
