// The program's start: the font mapping, the single-instance check, then the main window.
#include "app/navigator.h"
#include "app/single_instance.h"
#include "platform/fonts.h"
#include "platform/translations.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qiaojiang"));
    QApplication::setApplicationDisplayName(QStringLiteral("巧匠宝典"));
    QApplication::setDesktopFileName(QStringLiteral("qiaojiang"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/qiaojiang.svg")));
    platform::mapWindowsFontFamilies();
    platform::useChineseForQtDialogs();

    app::SingleInstance instance;
    if (!instance.acquire()) {
        app::tellAlreadyRunning();
        return 0;
    }
    app::Navigator navigator;
    QObject::connect(&navigator, &app::Navigator::finished, &app, &QApplication::quit);
    navigator.start();
    return app.exec();
}
