#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace search {

struct MountedVolume {
    std::string root; // as the mount table gives it
    std::string type; // the file system's type, such as "ext4" or "squashfs"
};

// The volumes of a mount table in the kernel's mountinfo format, in its order: the mount point
// (its escapes \040 \011 \012 \134 undone) and the type of each line; lines that are not of that
// form are passed over.
std::vector<MountedVolume> parseMountInfo(std::string_view text);

// The mount table of this process, read from /proc/self/mountinfo alone: no volume is looked
// at, so a share whose server has gone away cannot hold up whoever asks (stat on it would wait
// for ever). Empty when the table cannot be read.
std::vector<MountedVolume> mountedVolumes();

} // namespace search
