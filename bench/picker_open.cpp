// The time from asking for the search window to seeing it, when its start folder holds a great
// many folders (200,000 by default), and the time until the folder picker lists them all.
//   picker_open [COUNT]     (run under a display, e.g. xvfb-run)
#include "desktop/shell_launcher.h"
#include "search/store/search_dialogs.h"
#include "search/window/dir_list.h"
#include "search/window/search_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWindow>

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace {

struct NoDialogs : search::SearchDialogs {
    std::optional<std::string> askExtension() override { return std::nullopt; }
    std::optional<std::string> chooseProgram() override { return std::nullopt; }
    std::optional<std::string> chooseMoveDestination(const std::string&) override { return std::nullopt; }
    void refuseExtension(const std::string&) override {}
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 200000;
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    const std::string big = root + "/docs";
    mkdir(big.c_str(), 0755);
    for (int i = 0; i < count; ++i)
        mkdir((big + "/folder" + std::to_string(i)).c_str(), 0755);
    search::ProgramStore store(root + "/打开程序");
    store.saveDefaultFolder(big);
    platform::ShellLauncher launcher;
    NoDialogs dialogs;
    search::SearchWindow window(store, launcher, dialogs, search::SearchOptions(std::nullopt));
    auto* picker = window.findChild<search::DirList*>(QStringLiteral("Dir1"));
    bool filled = false;
    QObject::connect(picker, &search::DirList::fillFinished, [&] { filled = true; });

    QElapsedTimer clock;
    clock.start();
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const qint64 shown = clock.elapsed();
    while (!filled)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    std::printf("%d folders: search window visible after %lld ms, picker filled after %lld ms (%d lines)\n",
                count, static_cast<long long>(shown), static_cast<long long>(clock.elapsed()),
                picker->lineCount());
    // The folders go by a shell; QTemporaryDir would take long for so many.
    if (std::system(("rm -rf '" + root + "'").c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", root.c_str());
    return 0;
}
