// The program's start: the application's set-up, the single-instance check, then the main window.
#include "app/application.h"
#include "app/navigator.h"
#include "app/single_instance.h"
#include "search/folder_walk.h"

#include <QApplication>

int main(int argc, char** argv) {
    search::raiseDescriptorLimit();
    QApplication app(argc, argv);
    app::setUpApplication();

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
