// The program's start: the application's set-up, the single-instance check, then the main window.
#include "app/application.h"
#include "app/navigator.h"
#include "app/single_instance.h"
#include "platform/display_check.h"
#include "qiaojiang/version.h"
#include "search/folder_walk.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    const char* platformOption = nullptr; // Qt's -platform NAME
    for (int i = 1; i < argc; ++i) {
        if ((std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) &&
            i + 1 < argc)
            platformOption = argv[i + 1];
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("qiaojiang %s\n", app::kVersion);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: qiaojiang [--version] [--help] [Qt's own options]\n"
                        "The windows of 巧匠宝典; see qiaojiang(1), and qiaojiang-cli(1) for the same logic "
                        "without them.\n");
            return 0;
        }
    }
    if (const std::string problem = platform::displayProblem(platformOption); !problem.empty()) {
        std::fprintf(stderr, "qiaojiang: %s\n", problem.c_str());
        return 1;
    }
    search::raiseDescriptorLimit();
    QApplication app(argc, argv);
    platform::keptDisplayLetGo(); // Qt has its own connection now
    app::setUpApplication();

    app::SingleInstance instance;
    if (!instance.acquire()) {
        app::tellAlreadyRunning();
        return 0;
    }
    app::Navigator navigator;
    QObject::connect(&navigator, &app::Navigator::finished, &app, &QApplication::quit);
    navigator.start();
    QTimer::singleShot(0, &app, app::setWindowIcon);
    const int status = app.exec();
    instance.release(); // before the windows are taken down
    return status;
}
