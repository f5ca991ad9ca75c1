#include "app/application.h"

#include "platform/fonts.h"
#include "platform/translations.h"

#include <QApplication>
#include <QIcon>

namespace app {

void setUpApplication() {
    QApplication::setApplicationName(QStringLiteral("qiaojiang"));
    // No display name: Qt would append it to every window title, and each title names the
    // program once already.
    QApplication::setDesktopFileName(QStringLiteral("qiaojiang"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/qiaojiang.svg")));
    platform::mapWindowsFontFamilies();
    platform::useChineseForQtDialogs();
}

} // namespace app
