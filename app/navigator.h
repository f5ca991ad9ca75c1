#pragma once

#include "app/start_request.h"

#include <QObject>

#include <memory>

namespace catalogue {
class Form3;
}
namespace platform {
class QtDialogs;
class GioDesktopPrograms;
class ShellLauncher;
} // namespace platform
namespace search {
class SearchWindow;
}
namespace shell {
class Form1;
class Form2;
} // namespace shell

namespace app {

// Leads the user between the windows: exactly one of the main window and the working windows is
// visible at a time, until the farewell. A working window is made the first time it is wanted and
// afterwards only hidden and shown, so what it holds lives until the program ends. Each window
// is shown where the one before it was.
class Navigator : public QObject {
    Q_OBJECT
public:
    Navigator();
    ~Navigator() override;

    // Shows the window the start asked for: the main window, or a working window at once.
    void start(const StartRequest& request = {});
    // What a later start asked of this copy: the window it asked for, or the one shown now,
    // raised and activated (in the later start's name, where the desktop gave it a token).
    void fulfil(const StartRequest& request);
    shell::Form1* mainWindow() const { return m_form1.get(); }
    catalogue::Form3* calculatorWindow() const { return m_form3.get(); }
    search::SearchWindow* searchWindow() const { return m_search.get(); }
    shell::Form2* farewell() const { return m_form2.get(); }

signals:
    // The farewell is over: the program ends.
    void finished();

private:
    void showCalculator();
    void showSearch();
    // The window visible now, or nullptr during the farewell.
    QWidget* visibleWindow() const;
    // The visible window goes, and `next` (about to be shown) takes its place on the screen; with
    // none visible, the middle of the screen.
    void makeWayFor(QWidget* next);
    void registerProgram();
    void backToMain(QWidget* from);
    void leave();

    std::unique_ptr<platform::ShellLauncher> m_launcher;
    std::unique_ptr<platform::GioDesktopPrograms> m_programs;
    std::unique_ptr<platform::QtDialogs> m_dialogs;
    std::unique_ptr<shell::Form1> m_form1;
    std::unique_ptr<search::SearchWindow> m_search;
    std::unique_ptr<catalogue::Form3> m_form3;
    std::unique_ptr<shell::Form2> m_form2;
};

} // namespace app
