#include "app/application.h"

#include "platform/fonts.h"
#include "platform/translations.h"
#include "platform/window_style.h"
#include "qiaojiang/version.h"

#include <QApplication>
#include <QIcon>

namespace app {

void setUpApplication() {
    QApplication::setApplicationName(QStringLiteral("qiaojiang"));
    // No display name: Qt would append it to every window title, and each title names the
    // program once already.
    QApplication::setApplicationVersion(QString::fromUtf8(kVersion));
    QApplication::setDesktopFileName(QString::fromUtf8(kAppId));
    platform::mapWindowsFontFamilies();
    // Menus, tooltips and Qt's own dialogs in a face made for Chinese, rather than whatever face
    // the fallback finds for each character.
    QApplication::setFont(platform::designFont("黑体", 10));
    platform::useChineseForQtDialogs();
}

void setWindowIcon() {
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromUtf8(kAppId))));
}

} // namespace app
