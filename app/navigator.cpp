#include "app/navigator.h"

#include "catalogue/window/form3.h"
#include "desktop/desktop_programs.h"
#include "desktop/qt_dialogs.h"
#include "desktop/shell_launcher.h"
#include "platform/font_config.h"
#include "platform/window_place.h"
#include "search/window/search_window.h"
#include "shell/form1.h"
#include "shell/form2.h"

namespace app {

Navigator::Navigator()
    : m_launcher(std::make_unique<platform::ShellLauncher>()),
      m_programs(std::make_unique<platform::GioDesktopPrograms>()),
      m_dialogs(std::make_unique<platform::QtDialogs>()), m_form1(std::make_unique<shell::Form1>()) {
    m_dialogs->setParent(m_form1.get());
    connect(m_form1.get(), &shell::Form1::calculatorRequested, this, &Navigator::showCalculator);
    connect(m_form1.get(), &shell::Form1::searchRequested, this, &Navigator::showSearch);
    connect(m_form1.get(), &shell::Form1::registrationRequested, this, &Navigator::registerProgram);
    connect(m_form1.get(), &shell::Form1::leaveRequested, this, &Navigator::leave);
}

Navigator::~Navigator() = default;

void Navigator::start(const StartRequest& request) {
    if (request.window == StartRequest::Window::Main) {
        platform::placeCentred(m_form1.get());
        m_form1->show();
        return;
    }
    fulfil(request);
}

QWidget* Navigator::visibleWindow() const {
    if (m_form2)
        return nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{m_form1.get(), m_search.get(), m_form3.get()})
        if (w && w->isVisible())
            return w;
    return nullptr;
}

void Navigator::fulfil(const StartRequest& request) {
    if (m_form2)
        return; // the program is ending
    // The windows' layouts measure texts, and the environment changes below.
    platform::fontConfigurationNeeded();
    if (request.window == StartRequest::Window::Search) {
        showSearch();
        if (!request.folder.empty())
            m_search->startAt(request.folder);
    } else if (request.window == StartRequest::Window::Calculator) {
        showCalculator();
    }
    QWidget* shown = visibleWindow();
    if (!shown) {
        platform::placeCentred(m_form1.get());
        m_form1->show();
        shown = m_form1.get();
    }
    // On Wayland the compositor lets a window take the focus only with the token the desktop gave
    // the start that asked; Qt takes it from the environment when the window asks to be activated.
    if (!request.activationToken.empty())
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(request.activationToken));
    shown->raise();
    shown->activateWindow();
}

void Navigator::showCalculator() {
    if (m_form3 && m_form3->isVisible())
        return;
    if (!m_form3) {
        m_form3 = std::make_unique<catalogue::Form3>();
        connect(m_form3.get(), &catalogue::Form3::backRequested, this, [this] { backToMain(m_form3.get()); });
    }
    makeWayFor(m_form3.get());
    m_form3->show();
    m_form3->activateWindow();
}

void Navigator::showSearch() {
    if (m_search && m_search->isVisible())
        return;
    if (!m_search) {
        m_search =
            std::make_unique<search::SearchWindow>(search::ProgramStore::standard(), *m_launcher, *m_dialogs);
        m_search->setDesktopPrograms(m_programs.get());
        connect(m_search.get(), &search::SearchWindow::backRequested, this,
                [this] { backToMain(m_search.get()); });
    }
    makeWayFor(m_search.get());
    m_dialogs->setParent(m_search.get());
    m_search->show();
    m_search->activateWindow();
}

void Navigator::makeWayFor(QWidget* next) {
    if (QWidget* from = visibleWindow()) {
        platform::placeInPlaceOf(next, from);
        from->hide();
    } else {
        platform::placeCentred(next);
    }
}

void Navigator::registerProgram() {
    m_dialogs->setParent(m_form1.get());
    search::registerThroughDialogs(search::ProgramStore::standard(), *m_dialogs);
}

void Navigator::backToMain(QWidget* from) {
    m_dialogs->setParent(m_form1.get());
    platform::placeInPlaceOf(m_form1.get(), from);
    m_form1->show();
    m_form1->activateWindow();
    from->hide();
}

void Navigator::leave() {
    if (m_form2)
        return;
    m_form1->hide();
    if (m_form3)
        m_form3->hide();
    if (m_search)
        m_search->hide();
    m_form2 = std::make_unique<shell::Form2>();
    platform::placeInPlaceOf(m_form2.get(), m_form1.get());
    connect(m_form2.get(), &shell::Form2::finished, this, &Navigator::finished);
    m_form2->show();
}

} // namespace app
