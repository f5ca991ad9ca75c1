#include "app/application.h"

#include "platform/fonts.h"
#include "platform/translations.h"
#include "platform/window_style.h"
#include "qiaojiang/version.h"

#include <QApplication>

#include <cstring>

namespace app {

namespace {
char kNameOption[] = "-name";
}

std::vector<char*> argumentsForQt(int argc, char** argv) {
    std::vector<char*> args;
    if (argc > 0)
        args.push_back(argv[0]);
    args.push_back(kNameOption);
    args.push_back(const_cast<char*>(kAppId)); // Qt only keeps the pointer
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    return args;
}

void dropUnusedInstanceName(int& argc, char** argv) {
    if (argc < 3 || argv[1] != kNameOption || argv[2] != kAppId)
        return;
    std::memmove(argv + 1, argv + 3, sizeof(char*) * static_cast<std::size_t>(argc - 3 + 1));
    argc -= 2;
}

void setUpApplication() {
    QApplication::setApplicationName(QString::fromUtf8(kAppId));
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

QString windowIconFile() {
    return QStringLiteral(":/icons/%1.svg").arg(QString::fromUtf8(kAppId));
}

} // namespace app
