#pragma once

// Which volumes the drive picker offers, and which of them holds a folder.

#include "search/walk/mount_table.h"

#include <string>
#include <vector>

namespace search {

// Whether a volume holds no documents: the kernel's own, run-time state, packages' images,
// automount points (the volume mounted there has a line of its own).
bool isSystemVolume(const MountedVolume& volume);

// The roots the drive picker offers: always "/" and the home folder's volume (a chroot or a
// container may not list them), then every volume a user keeps documents on; each once.
std::vector<std::string> pickerVolumes(const std::vector<MountedVolume>& mounted,
                                       const std::string& homeVolume);

// The volume that holds a folder: the one with the longest root that the folder lies in; -1 when
// none does.
int volumeOf(const std::vector<std::string>& roots, const std::string& folder);

} // namespace search
