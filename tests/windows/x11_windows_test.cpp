// The windows under a window manager on a real X server, at the screen sizes and scales of the
// runs (run_on_xvfb.sh): where each window appears, that every control can be reached on a
// screen smaller than a window, and that no maximize is offered.
#include "app/navigator.h"
#include "catalogue/window/form3.h"
#include "platform/fixed_window.h"
#include "search/window/search_window.h"
#include "shell/form1.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

bool managed() {
    return QGuiApplication::platformName() == QLatin1String("xcb") && std::getenv("QJ_WINDOW_MANAGER");
}

xcb_connection_t* x11() {
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<uint32_t> property(xcb_connection_t* c, xcb_window_t w, const char* name) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom(c, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// The state the window manager gives a window (WM_STATE: 1 while it manages it as shown), or -1
// when it has given none or taken it back.
int wmState(QWidget* w) {
    const std::vector<uint32_t> state = property(x11(), static_cast<xcb_window_t>(w->winId()), "WM_STATE");
    return state.empty() ? -1 : static_cast<int>(state[0]);
}

// Waits for the window manager, which on a machine busy with other tests may be seconds behind.
void waitForWindowManager(QWidget* w, bool shown) {
    for (int i = 0; i < 400 && managed() && (wmState(w) == 1) != shown; ++i)
        QTest::qWait(50);
}

// Waits until a shown window has been framed and placed by the window manager and stands still.
void settle(QWidget* w) {
    waitForWindowManager(w, true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w, 20000)) << w->objectName().toStdString() << " not shown";
    QPoint last(-100000, -100000);
    for (int i = 0; i < 200; ++i) {
        QTest::qWait(50);
        if (w->frameGeometry().topLeft() == last && w->frameGeometry() != w->geometry())
            return;
        last = w->frameGeometry().topLeft();
    }
}

QPoint centreOf(const QRect& r) {
    return {r.x() + r.width() / 2, r.y() + r.height() / 2};
}

void click(QWidget* window, const char* button) {
    auto* b = window->findChild<QPushButton*>(QString::fromUtf8(button));
    ASSERT_NE(b, nullptr) << button;
    if (auto* area = window->findChild<QScrollArea*>(QStringLiteral("designArea")))
        area->ensureWidgetVisible(b, 0, 0);
    QTest::mouseClick(b, Qt::LeftButton);
    if (!window->isVisible())
        waitForWindowManager(window, false);
}

// Starts the program's windows as a hand does: the main window, the calculator and back, the
// search window and back; each window with the name of its button that goes back (none for the
// main window).
std::vector<std::pair<QWidget*, const char*>> everyWindow(app::Navigator& nav) {
    nav.start();
    settle(nav.mainWindow());
    std::vector<std::pair<QWidget*, const char*>> windows = {{nav.mainWindow(), nullptr}};
    click(nav.mainWindow(), "存储器");
    windows.emplace_back(nav.calculatorWindow(), "Command1");
    click(nav.calculatorWindow(), "Command1");
    click(nav.mainWindow(), "查找按钮");
    windows.emplace_back(nav.searchWindow(), "退出");
    click(nav.searchWindow(), "退出");
    settle(nav.mainWindow());
    return windows;
}

// What a pager, a key binding or a double click on the title asks of the window manager.
void askForState(xcb_connection_t* c, QWidget* w, const char* state1, const char* state2) {
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(w->winId());
    message.type = atom(c, "_NET_WM_STATE");
    message.data.data32[0] = 1; // add
    message.data.data32[1] = atom(c, state1);
    message.data.data32[2] = state2 ? atom(c, state2) : 0;
    message.data.data32[3] = 1; // from an application
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
}

// Moves a window as the user does, through the window manager (as a pager asks it to): its frame's
// top left corner to a point, in the program's coordinates.
void moveByHand(QWidget* w, QPoint to) {
    xcb_connection_t* c = x11();
    const qreal ratio = w->devicePixelRatioF();
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(w->winId());
    message.type = atom(c, "_NET_MOVERESIZE_WINDOW");
    message.data.data32[0] =
        1 /* north-west gravity */ | 1u << 8 | 1u << 9 /* x and y */ | 2u << 12 /* a pager */;
    message.data.data32[1] = static_cast<uint32_t>(qRound(to.x() * ratio));
    message.data.data32[2] = static_cast<uint32_t>(qRound(to.y() * ratio));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    for (int i = 0; i < 40 && (w->frameGeometry().topLeft() - to).manhattanLength() > 1; ++i)
        QTest::qWait(50);
}

// Each window is shown where the one before it was, centred the first time; a show never moves
// it, and going back and forth loses no pixel.
TEST(OnX11, EachWindowAppearsWhereTheLastOneWas) {
    if (!managed())
        GTEST_SKIP() << "needs an X server with a window manager";
    app::Navigator nav;
    nav.start();
    shell::Form1* main = nav.mainWindow();
    settle(main);
    const QRect area = main->screen()->availableGeometry();
    const QRect first = main->frameGeometry();
    // Centred, but for what the decoration the window manager gives was guessed to be.
    if (first.width() <= area.width() && first.height() <= area.height()) {
        EXPECT_LE((centreOf(first) - centreOf(area)).manhattanLength(), 16) << "centred on the screen";
    }
    EXPECT_TRUE(area.contains(first)) << "inside the screen";

    // The user moves the main window; from then on the other windows follow it.
    const QPoint where = area.topLeft() + QPoint(area.width() / 5, area.height() / 5);
    moveByHand(main, where);
    const QRect placed = main->frameGeometry();
    EXPECT_LE((placed.topLeft() - where).manhattanLength(), 1);
    for (int round = 0; round < 3; ++round) {
        for (const char* button : {"查找按钮", "存储器"}) {
            click(main, button);
            QWidget* working = std::strcmp(button, "查找按钮") == 0
                                   ? static_cast<QWidget*>(nav.searchWindow())
                                   : static_cast<QWidget*>(nav.calculatorWindow());
            settle(working);
            const QRect shown = working->frameGeometry();
            EXPECT_TRUE(area.contains(shown))
                << button << " " << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                << shown.height() << " in " << area.width() << "x" << area.height();
            if (shown.width() < area.width() && shown.height() < area.height() && area.contains(placed)) {
                EXPECT_LE((centreOf(shown) - centreOf(placed)).manhattanLength(), 2)
                    << button << " round " << round;
            }
            click(working, std::strcmp(button, "查找按钮") == 0 ? "退出" : "Command1");
            settle(main);
            EXPECT_TRUE(area.contains(main->frameGeometry()))
                << main->frameGeometry().x() << "," << main->frameGeometry().y() << " "
                << main->frameGeometry().width() << "x" << main->frameGeometry().height() << " in "
                << area.width() << "x" << area.height();
            // Where the window is larger than what is left of the screen at that place (on a
            // small screen), it is moved only as far as it must be to lie inside.
            const bool room =
                QRect(placed.topLeft(), main->frameGeometry().size()).intersected(area).size() ==
                main->frameGeometry().size();
            if (room) {
                EXPECT_EQ(main->frameGeometry().topLeft(), placed.topLeft())
                    << "back where it was, round " << round << ": " << main->frameGeometry().x() << ","
                    << main->frameGeometry().y() << " " << main->frameGeometry().width() << "x"
                    << main->frameGeometry().height() << " for " << placed.x() << "," << placed.y() << " "
                    << placed.width() << "x" << placed.height();
            }
        }
    }

    // A working window the user moved takes the main window along.
    click(main, "存储器");
    catalogue::Form3* calculator = nav.calculatorWindow();
    settle(calculator);
    const QPoint moved = calculator->frameGeometry().topLeft() + QPoint(-20, 15);
    moveByHand(calculator, moved);
    const QRect left = calculator->frameGeometry();
    click(calculator, "Command1");
    settle(main);
    if (area.contains(left)) {
        EXPECT_LE((centreOf(main->frameGeometry()) - centreOf(left)).manhattanLength(), 2)
            << main->frameGeometry().x() << "," << main->frameGeometry().y() << " "
            << main->frameGeometry().width() << "x" << main->frameGeometry().height() << " around "
            << left.x() << "," << left.y() << " " << left.width() << "x" << left.height() << " moved to "
            << moved.x() << "," << moved.y();
    }
    EXPECT_NE(main->frameGeometry(), placed);
}

// Every window lies inside the screen, and every control of it can be reached, however small
// the screen: by scrolling, by the mouse, and by Tab alone. Where the window fits, nothing
// scrolls.
TEST(OnX11, EveryControlCanBeReachedOnASmallScreen) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    app::Navigator nav;
    const std::vector<std::pair<QWidget*, const char*>> windows = everyWindow(nav);

    for (auto [window, back] : windows) {
        const std::string name = window->objectName().toStdString();
        if (window != nav.mainWindow()) {
            click(nav.mainWindow(), window == nav.searchWindow() ? "查找按钮" : "存储器");
        }
        settle(window);
        const QRect screen = window->screen()->availableGeometry();
        if (managed()) {
            EXPECT_TRUE(screen.contains(window->frameGeometry()))
                << name << " " << window->frameGeometry().width() << "x" << window->frameGeometry().height();
        }
        auto* area = window->findChild<QScrollArea*>(QStringLiteral("designArea"));
        ASSERT_NE(area, nullptr) << name;
        QWidget* surface = area->widget();
        const bool fits = window->size() == surface->size();
        EXPECT_EQ(area->verticalScrollBar()->isVisible(), !fits && window->height() < surface->height())
            << name;
        const QRect view(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
        if (managed()) {
            EXPECT_TRUE(screen.contains(view)) << name;
        }
        std::vector<QWidget*> controls;
        for (QWidget* w : surface->findChildren<QWidget*>())
            if ((qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                 qobject_cast<QAbstractScrollArea*>(w)) &&
                w->isVisibleTo(window))
                controls.push_back(w);
        ASSERT_GE(controls.size(), 5u) << name;
        for (QWidget* control : controls) {
            const QRect inSurface(control->mapTo(surface, QPoint(0, 0)), control->size());
            area->ensureVisible(inSurface.center().x(), inSurface.center().y(), control->width() / 2,
                                control->height() / 2);
            const QRect at(control->mapToGlobal(QPoint(0, 0)), control->size());
            // Whole, or as much of it as the view holds, but for a pixel lost to the scale.
            const QRect seen = at.intersected(view);
            EXPECT_TRUE(seen.width() >= std::min(at.width(), view.width()) - 1 &&
                        seen.height() >= std::min(at.height(), view.height()) - 1)
                << name << ": " << control->objectName().toStdString() << " " << at.x() << "," << at.y()
                << " " << at.width() << "x" << at.height() << " in view " << view.x() << "," << view.y()
                << " " << view.width() << "x" << view.height();
        }
        // Tab alone brings each control it reaches into view.
        area->verticalScrollBar()->setValue(0);
        area->horizontalScrollBar()->setValue(0);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window, 20000)) << name;
        for (int i = 0; i < 12; ++i) {
            QWidget* focused = QApplication::focusWidget();
            if (!focused)
                break;
            QTest::keyClick(focused, Qt::Key_Tab);
            focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            const QRect at(focused->mapToGlobal(QPoint(0, 0)), focused->size());
            EXPECT_TRUE(at.intersects(view)) << name << ": " << focused->objectName().toStdString();
        }
        if (back) {
            click(window, back);
            for (int i = 0; i < 40 && window->isVisible(); ++i)
                QTest::qWait(25);
            EXPECT_FALSE(window->isVisible()) << name << ": its back button works where it was scrolled to";
            settle(nav.mainWindow());
        }
    }
}

// No window offers maximize: the Motif hints ask for neither the function nor the button, the
// window manager allows neither way of maximizing (but for the search window, which may be
// resized by hand), and a request to maximize (or to fill the screen) leaves each window as it was.
TEST(OnX11, NoWindowCanBeMaximized) {
    if (!managed())
        GTEST_SKIP() << "needs an X server with a window manager";
    xcb_connection_t* c = x11();
    ASSERT_NE(c, nullptr);
    app::Navigator nav;
    const std::vector<std::pair<QWidget*, const char*>> windows = everyWindow(nav);
    constexpr uint32_t kMwmFunctionMaximize = 1u << 4, kMwmDecorationMaximize = 1u << 6;
    for (auto [window, back] : windows) {
        const std::string name = window->objectName().toStdString();
        if (window != nav.mainWindow())
            click(nav.mainWindow(), window == nav.searchWindow() ? "查找按钮" : "存储器");
        settle(window);
        const auto w = static_cast<xcb_window_t>(window->winId());
        const std::vector<uint32_t> motif = property(c, w, "_MOTIF_WM_HINTS");
        ASSERT_GE(motif.size(), 3u) << name;
        EXPECT_EQ(motif[1] & kMwmFunctionMaximize, 0u) << name;
        EXPECT_EQ(motif[2] & kMwmDecorationMaximize, 0u) << name;
        const std::vector<uint32_t> allowed = property(c, w, "_NET_WM_ALLOWED_ACTIONS");
        EXPECT_FALSE(allowed.empty()) << name << ": the window manager says what it allows";
        // The search window may be made larger by hand (a window manager that lets a window be
        // resized may then offer to maximize it too); the others keep their size.
        const bool grows = window == nav.searchWindow();
        EXPECT_EQ(std::count(allowed.begin(), allowed.end(), atom(c, "_NET_WM_ACTION_RESIZE")), grows ? 1 : 0)
            << name;
        for (const char* action : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
            if (!grows) {
                EXPECT_EQ(std::count(allowed.begin(), allowed.end(), atom(c, action)), 0)
                    << name << " " << action;
            }
        }

        // The client area: Qt learns the decoration anew only some time after full screen.
        const QRect before = window->geometry();
        askForState(c, window, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
        QTest::qWait(400);
        EXPECT_EQ(window->geometry(), before) << name << ": maximize does nothing";
        EXPECT_FALSE(window->isMaximized()) << name;
        // Full screen the window manager does allow: the window goes back at once.
        askForState(c, window, "_NET_WM_STATE_FULLSCREEN", nullptr);
        QTest::qWait(300);
        for (int i = 0; i < 40 && window->geometry() != before; ++i)
            QTest::qWait(50);
        EXPECT_EQ(window->geometry(), before)
            << name << ": back from full screen at " << window->geometry().x() << ","
            << window->geometry().y() << " " << window->width() << "x" << window->height() << " for "
            << before.x() << "," << before.y() << " " << before.width() << "x" << before.height();
        EXPECT_FALSE(window->isFullScreen()) << name;
        if (back) {
            click(window, back);
            settle(nav.mainWindow());
        }
    }
}

} // namespace
