#pragma once

// A folder whose entries cannot be removed while it lives, as on a read-only disk or in another
// user's folder: its mode without write and, for root, whom modes do not stop, the immutable flag.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace testing_files {

class LockedFolder {
public:
    explicit LockedFolder(std::string folder) : m_folder(std::move(folder)), m_probe(m_folder + "/.probe") {
        close(open(m_probe.c_str(), O_WRONLY | O_CREAT, 0600));
        chmod(m_folder.c_str(), 0555);
        setImmutable(true);
        m_held = unlink(m_probe.c_str()) != 0;
    }
    ~LockedFolder() {
        setImmutable(false);
        chmod(m_folder.c_str(), 0700);
        unlink(m_probe.c_str());
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    // Whether removing from it fails here (a file system without the flag may not hold it).
    bool held() const { return m_held; }

private:
    void setImmutable(bool on) {
        const int fd = open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            (void)ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            close(fd);
    }

    std::string m_folder, m_probe;
    bool m_held = false;
};

} // namespace testing_files
