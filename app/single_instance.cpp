#include "app/single_instance.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QStandardPaths>

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>

namespace app {

SingleInstance::SingleInstance() : m_lock(std::make_unique<QLockFile>(lockPath())) {}

QString SingleInstance::lockPath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir + QStringLiteral("/qiaojiang.lock");
}

bool SingleInstance::acquire() {
    // Something other than a file in the lock's place (a FIFO would hold the start up for ever
    // once Qt reads it to see whose lock it is): no lock to take, and the program starts.
    struct stat st;
    if (lstat(QFile::encodeName(m_lock->fileName()).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return true;
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() != QLockFile::LockFailedError)
        return true;
    // Taken, or so it seems: only a lock file naming a living process is another copy.
    qint64 pid = 0;
    QString host, application;
    if (!m_lock->getLockInfo(&pid, &host, &application) || pid <= 0)
        return true;
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM;
}

void SingleInstance::release() {
    if (m_lock->isLocked())
        m_lock->unlock();
}

void tellAlreadyRunning() {
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(kAlreadyRunningTitle),
                    QString::fromUtf8(kAlreadyRunningText), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("alreadyRunning"));
    box.exec();
}

} // namespace app
