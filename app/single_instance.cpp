#include "app/single_instance.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace app {

SingleInstance::SingleInstance() : m_path(lockPath()) {}

QString SingleInstance::lockPath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir + QStringLiteral("/qiaojiang.lock");
}

bool SingleInstance::acquire() {
    // Without blocking and never through a link: a FIFO or a link in the lock's place means no lock
    // to take, and the program starts.
    const QByteArray path = QFile::encodeName(m_path);
    base::UniqueFd fd(open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat st;
    if (!fd || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return true;
    if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return errno != EWOULDBLOCK;
    // Whose lock it is, for a person who looks; nothing reads it. Written over what the last copy
    // left and cut only where that was longer: emptying the file first costs the file system a
    // flush of it (ext4 writes out a file emptied and written again) that held the start back.
    const std::string pid = std::to_string(getpid()) + "\n";
    [[maybe_unused]] const bool noted =
        pwrite(fd.get(), pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size()) &&
        (st.st_size <= static_cast<off_t>(pid.size()) ||
         ftruncate(fd.get(), static_cast<off_t>(pid.size())) == 0);
    m_lock = std::move(fd);
    return true;
}

void SingleInstance::release() {
    m_lock.reset();
}

void tellAlreadyRunning() {
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(kAlreadyRunningTitle),
                    QString::fromUtf8(kAlreadyRunningText), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("alreadyRunning"));
    box.exec();
}

} // namespace app
