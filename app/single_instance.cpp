#include "app/single_instance.h"

#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>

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
    return m_lock->tryLock(0);
}

void tellAlreadyRunning() {
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(kAlreadyRunningTitle),
                    QString::fromUtf8(kAlreadyRunningText), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("alreadyRunning"));
    box.exec();
}

} // namespace app
