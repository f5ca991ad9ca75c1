// What holds for every window of the program: titles, texts that fit, and a fixed size that a
// compositor cannot break.
#include "app/navigator.h"
#include "app/single_instance.h"
#include "catalogue/window/form3.h"
#include "platform/fixed_window.h"
#include "platform/window_style.h"
#include "search/window/search_window.h"
#include "shell/form1.h"
#include "text_fit_check.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

std::vector<QWidget*> everyWindow(app::Navigator& nav) {
    nav.start();
    QTest::mouseClick(nav.mainWindow()->findChild<QPushButton*>("存储器"), Qt::LeftButton);
    QTest::mouseClick(nav.calculatorWindow()->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QTest::mouseClick(nav.mainWindow()->findChild<QPushButton*>("查找按钮"), Qt::LeftButton);
    QTest::mouseClick(nav.searchWindow()->findChild<QPushButton*>("退出"), Qt::LeftButton);
    return {nav.mainWindow(), nav.calculatorWindow(), nav.searchWindow()};
}

// Qt adds the application's display name to every title on X11 and Wayland; each title names
// the program once already.
TEST(Titles, NameTheProgramOnce) {
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName())
        << "no display name of its own";
    app::Navigator nav;
    for (QWidget* w : everyWindow(nav))
        EXPECT_EQ(w->windowTitle().count(QStringLiteral("巧匠宝典")), 1) << w->windowTitle().toStdString();
    EXPECT_EQ(nav.mainWindow()->windowTitle(), QStringLiteral("巧匠宝典20261218"));
}

TEST(TextsFit, InEveryWindow) {
    app::Navigator nav;
    for (QWidget* w : everyWindow(nav))
        expectAllTextsFit(w, "as built");

    // The calculator window with its longest captions, a result and the message.
    catalogue::Form3* form = nav.calculatorWindow();
    auto* tree = form->findChild<QTreeWidget*>("TreeView1");
    for (const char* entry : {"斜梯形", "正弦", "数的多次方和多次方根", "长方形"}) {
        auto items = tree->findItems(QString::fromUtf8(entry), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1) << entry;
        tree->scrollToItem(items.front());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(items.front()).center());
        expectAllTextsFit(form, entry);
    }
    form->rowBox(2)->setText("3");
    form->findChild<QPushButton*>("计算")->click();
    expectAllTextsFit(form, "solved");
    form->findChild<QPushButton*>("计算")->click();
    expectAllTextsFit(form, "refused");
}

// Every control that takes the focus shows it: a picture of the window has the focus frame's
// colour along the edges of the focused control, and not there once the focus is elsewhere.
// Push buttons draw a frame of their own.
TEST(FocusFrames, EveryFocusableControlShowsItsFocus) {
    app::Navigator nav;
    std::vector<QWidget*> windows = everyWindow(nav);
    // The calculator window with its rows.
    QMetaObject::invokeMethod(nav.mainWindow()->findChild<QPushButton*>("存储器"), "click");
    auto* tree = nav.calculatorWindow()->findChild<QTreeWidget*>("TreeView1");
    auto entry = tree->findItems(QStringLiteral("长方形"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(entry.size(), 1);
    tree->scrollToItem(entry.front());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(entry.front()).center());
    QMetaObject::invokeMethod(nav.calculatorWindow()->findChild<QPushButton*>("Command1"), "click");
    QMetaObject::invokeMethod(nav.mainWindow()->findChild<QPushButton*>("查找按钮"), "click");
    QMetaObject::invokeMethod(nav.searchWindow()->findChild<QPushButton*>("退出"), "click");
    int checked = 0;
    for (QWidget* window :
         {static_cast<QWidget*>(nav.calculatorWindow()), static_cast<QWidget*>(nav.searchWindow())}) {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        std::vector<QWidget*> controls;
        for (QWidget* w : window->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled() &&
                !qobject_cast<QPushButton*>(w) && !w->focusProxy() && w->objectName() != "focusFrame")
                controls.push_back(w);
        ASSERT_GE(controls.size(), 4u) << window->objectName().toStdString();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            QWidget* control = controls[i];
            QWidget* other = controls[(i + 1) % controls.size()];
            const std::string name = control->objectName().isEmpty() ? control->metaObject()->className()
                                                                     : control->objectName().toStdString();
            // The whole surface, also where a small screen leaves it scrolled out of view.
            auto edgeColour = [&] {
                QWidget* surface = window->findChild<QWidget*>(QStringLiteral("designSurface"));
                const QImage picture = surface->grab().toImage();
                const qreal ratio = picture.devicePixelRatio();
                const QPoint at = control->mapTo(surface, QPoint(control->width() / 2, 0));
                return QColor(picture.pixel(qRound(at.x() * ratio), qRound(at.y() * ratio)));
            };
            other->setFocus();
            const QColor unfocused = edgeColour();
            control->setFocus();
            ASSERT_TRUE(control->hasFocus()) << name;
            EXPECT_EQ(edgeColour(), platform::kDarkBlue) << name;
            EXPECT_NE(unfocused, platform::kDarkBlue) << name;
            ++checked;
        }
        window->hide();
    }
    EXPECT_GE(checked, 10);
}

// A window takes its designed size where it fits, else as much of the screen as there is, with
// room for the scroll bars its surface then needs.
TEST(FittedSize, IsTheDesignedSizeWhereItFitsElseTheScreen) {
    const QMargins frame(1, 20, 1, 1);
    const struct {
        QSize available, fitted;
    } cases[] = {
        {{1600, 1200}, {740, 527}}, {{742, 548}, {740, 527}}, // exactly
        {{910, 512}, {756, 491}},  // 1366 x 768 at 1.5: too low, a bar down the side
        {{640, 450}, {638, 429}},  // 1280 x 900 at 2: too narrow and too low
        {{700, 1000}, {698, 543}}, // too narrow, a bar along the bottom
        {{750, 540}, {748, 519}},  // too low by a little: the side bar makes it too narrow too
        {{730, 560}, {728, 539}},  // too narrow, and too low once the bottom bar is there: both
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::fittedWindowSize({740, 527}, c.available, frame, 16), c.fitted)
            << c.available.width() << "x" << c.available.height();
}

// A compositor asked to maximize a window of a fixed size must not end the program, and the
// window keeps its size. Runs on a headless Wayland compositor (see run_on_weston.sh).
TEST(OnWayland, MaximizeNeitherEndsTheProgramNorStretchesAWindow) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        GTEST_SKIP() << "needs a Wayland compositor";
    app::Navigator nav;
    nav.start();
    QTest::qWait(200);
    std::vector<QWidget*> windows = {nav.mainWindow()};
    QTest::mouseClick(nav.mainWindow()->findChild<QPushButton*>("存储器"), Qt::LeftButton);
    windows.push_back(nav.calculatorWindow());
    QTest::mouseClick(nav.calculatorWindow()->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QTest::mouseClick(nav.mainWindow()->findChild<QPushButton*>("查找按钮"), Qt::LeftButton);
    windows.push_back(nav.searchWindow());
    QTest::mouseClick(nav.searchWindow()->findChild<QPushButton*>("退出"), Qt::LeftButton);
    for (QWidget* w : windows) {
        w->show();
        QTest::qWait(200);
        const QSize size = w->size();
        for (Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
            w->windowHandle()->setWindowStates(state);
            QTest::qWait(600);
            EXPECT_EQ(w->size(), size) << w->objectName().toStdString();
            EXPECT_FALSE(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
        }
        w->hide();
    }
}

} // namespace
