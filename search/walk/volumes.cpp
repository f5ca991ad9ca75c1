#include "search/walk/volumes.h"

#include "search/store/start_folder.h"

#include <algorithm>
#include <string_view>

namespace search {

namespace {

constexpr std::string_view kSystemRoots[] = {"/proc", "/sys",     "/dev",     "/snap",
                                             "/run",  "/var/run", "/var/lock"};
// Besides packages' images, the kernel's file systems without documents, wherever they are
// mounted, and autofs: the point a volume is mounted on when first used.
constexpr std::string_view kSystemTypes[] = {
    "squashfs", "autofs",      "rootfs",     "proc",   "sysfs",   "cgroup",     "cgroup2",   "devpts",
    "debugfs",  "tracefs",     "securityfs", "pstore", "bpf",     "configfs",   "selinuxfs", "smackfs",
    "efivarfs", "binfmt_misc", "nsfs",       "mqueue", "fusectl", "rpc_pipefs", "hugetlbfs", "devtmpfs"};

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

bool isSystemVolume(const MountedVolume& volume) {
    // Removable media are mounted below /run/media: those are documents' volumes.
    if (startsWith(volume.root, "/run/media"))
        return false;
    return std::any_of(std::begin(kSystemRoots), std::end(kSystemRoots),
                       [&](std::string_view root) { return startsWith(volume.root, root); }) ||
           std::find(std::begin(kSystemTypes), std::end(kSystemTypes), volume.type) != std::end(kSystemTypes);
}

std::vector<std::string> pickerVolumes(const std::vector<MountedVolume>& mounted,
                                       const std::string& homeVolume) {
    std::vector<std::string> roots;
    auto add = [&](const std::string& root) {
        if (!root.empty() && std::find(roots.begin(), roots.end(), root) == roots.end())
            roots.push_back(root);
    };
    add("/");
    add(homeVolume);
    for (const MountedVolume& v : mounted)
        if (!isSystemVolume(v))
            add(v.root);
    return roots;
}

int volumeOf(const std::vector<std::string>& roots, const std::string& folder) {
    int best = -1;
    std::size_t bestLength = 0;
    const std::string inside = withOneSeparator(folder);
    for (std::size_t i = 0; i < roots.size(); ++i) {
        const std::string root = withOneSeparator(roots[i]);
        if (startsWith(inside, root) && (best < 0 || root.size() > bestLength)) {
            best = static_cast<int>(i);
            bestLength = root.size();
        }
    }
    return best;
}

} // namespace search
