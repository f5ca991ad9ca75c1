// The program's start: the application's set-up, the single-instance check, then the main window.
#include "app/application.h"
#include "app/instance_channel.h"
#include "app/navigator.h"
#include "app/single_instance.h"
#include "platform/display_check.h"
#include "platform/drawn_icon.h"
#include "platform/first_frame.h"
#include "platform/font_config.h"
#include "platform/session_bus.h"
#include "platform/start_memory.h"
#include "platform/text_fit.h"
#include "qiaojiang/version.h"
#include "search/walk/folder_walk.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    platform::returnLargeBlocksAtOnce();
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
            std::printf(
                "usage: qiaojiang [--search | --calculator] [FOLDER] [Qt's own options]\n"
                "       qiaojiang --version | --help\n"
                "The windows of 巧匠宝典: the main window, or with --search the search window and with\n"
                "--calculator the calculator window at once; a FOLDER (or a file, for its folder)\n"
                "opens the search window there, without saving it as the default. When the program\n"
                "runs already, its window is raised, at the window asked for. See qiaojiang(1), and\n"
                "qiaojiang-cli(1) for the same logic without windows.\n");
            return 0;
        }
    }
    if (const std::string problem = platform::displayProblem(platformOption); !problem.empty()) {
        std::fprintf(stderr, "qiaojiang: %s\n", problem.c_str());
        return 1;
    }
    platform::connectToSessionBusEarly(platformOption); // while the application object is made
    search::raiseDescriptorLimit();
    // While the application object is made; where no kept fits serve, the font configuration too,
    // which the texts' measuring needs as the window is built (unless the environment changes
    // meanwhile: Qt's X11 platform takes DESKTOP_STARTUP_ID out of it).
    platform::startReadingKeptFits(!std::getenv("DESKTOP_STARTUP_ID") &&
                                   !platform::busStartMayForkUnsafely());
    std::vector<char*> args = app::argumentsForQt(argc, argv);
    int qtArgc = static_cast<int>(args.size()) - 1;
    QApplication app(qtArgc, args.data());
    // Both threads are waited for before the application object goes, on every way out: Qt
    // takes down its font database with it, which must not meet fontconfig still being read.
    struct Waited {
        ~Waited() {
            platform::keptFitsFound(); // waits for the kept fits' thread
            platform::sessionBusConnected();
        }
    } const waited;
    app::dropUnusedInstanceName(qtArgc, args.data());
    platform::keptDisplayLetGo(); // Qt has its own connection now
    app::setUpApplication();

    // Qt has taken its own arguments out; the rest are the program's.
    std::string problem;
    std::optional<app::StartRequest> request =
        app::readStartArguments(std::vector<std::string>(args.data() + 1, args.data() + qtArgc), problem);
    if (!request) {
        std::fprintf(stderr, "qiaojiang: %s (see qiaojiang --help)\n", problem.c_str());
        return 2;
    }
    for (const char* token : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
        if (request->activationToken.empty() && !qEnvironmentVariableIsEmpty(token))
            request->activationToken = qgetenv(token).toStdString();
    // Before the environment changes (fontconfig reads it as it goes).
    const bool fitsFound = platform::keptFitsFound();
    qunsetenv("XDG_ACTIVATION_TOKEN"); // not for this copy's next windows

    app::SingleInstance instance;
    if (!instance.acquire()) {
        // The running copy raises its window, at the one asked for; a plain start is told, as
        // ever, that a copy runs.
        const bool taken = app::passToRunningCopy(app::instanceSocketPath(), *request);
        if (!taken || request->plain())
            app::tellAlreadyRunning();
        return 0;
    }
    app::InstanceServer server(app::instanceSocketPath());
    server.listen();
    // Where the kept fits serve, the font configuration is read while the main window is built
    // and shown, and waited for as it is first drawn; gone, on every way out, before the
    // application object, which takes Qt's font database with it.
    std::optional<platform::FontConfigurationReading> fontConfiguration;
    if (fitsFound) {
        fontConfiguration.emplace();
        if (platform::busStartMayForkUnsafely())
            fontConfiguration->wait();
    }
    app::Navigator navigator;
    QObject::connect(&navigator, &app::Navigator::finished, &app, &QApplication::quit);
    QObject::connect(&server, &app::InstanceServer::requested, &navigator, &app::Navigator::fulfil);
    navigator.start(*request);
    platform::letGoOfStartMemoryOnceDrawn();
    // The window icon waits for the first frame too: it is drawn on a thread of its own then, and
    // given as soon as it is drawn (see IconDrawing).
    std::optional<platform::IconDrawing> icon;
    platform::onceFirstDrawn([&icon] {
        icon.emplace(app::windowIconFile(), [](const QIcon& drawn) { QApplication::setWindowIcon(drawn); });
    });
    const int status = app.exec();
    instance.release(); // before the windows are taken down
    return status;
}
