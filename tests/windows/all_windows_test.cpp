// What holds for every window of the program: titles, texts that fit and stand out from what is
// behind them under any palette, controls a screen reader can name, and a fixed size that a
// compositor cannot break.
#include "accessibility_check.h"
#include "app/navigator.h"
#include "app/single_instance.h"
#include "catalogue/window/form3.h"
#include "contrast_check.h"
#include "platform/fixed_window.h"
#include "platform/text_fit.h"
#include "platform/window_style.h"
#include "search/store/program_store.h"
#include "search/window/search_window.h"
#include "shell/form1.h"
#include "text_fit_check.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>

namespace {

std::vector<QWidget*> everyWindow(app::Navigator& nav) {
    nav.start();
    QTest::mouseClick(nav.mainWindow()->findChild<QPushButton*>("存储器"), Qt::LeftButton);
    QTest::mouseClick(nav.calculatorWindow()->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QTest::mouseClick(nav.mainWindow()->findChild<QPushButton*>("查找按钮"), Qt::LeftButton);
    QTest::mouseClick(nav.searchWindow()->findChild<QPushButton*>("退出"), Qt::LeftButton);
    return {nav.mainWindow(), nav.calculatorWindow(), nav.searchWindow()};
}

void press(QWidget* window, const char* button) {
    QPushButton* b = window->findChild<QPushButton*>(QString::fromUtf8(button));
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

// Runs `open`, which brings up dialogs one after the other; each, once it is up, is handed to
// the next of `answers`, which closes it.
void answerDialogs(const std::function<void()>& open,
                   const std::vector<std::function<void(QDialog*)>>& answers) {
    std::size_t next = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible() && next < answers.size())
            answers[next++](dialog);
    });
    poll.start();
    open();
    EXPECT_EQ(next, answers.size()) << "a dialog did not come up";
}

using Look = std::function<void(QWidget* window, const std::string& when)>;

// Every window of the program and every dialog it opens, in the states that show texts and
// colours of their own, as a user comes upon them: each is given to `look` while it is up.
void tourEveryWindow(const Look& look) {
    QTemporaryDir docs;
    for (const char* name : {"手册abc.pdf", "报告abc.txt"})
        std::ofstream(docs.path().toStdString() + "/" + name) << "x";
    app::Navigator nav;
    nav.start();
    QWidget* main = nav.mainWindow();
    look(main, "the main window");
    press(main, "帮助");
    look(main, "the main window with its help");

    press(main, "存储器");
    catalogue::Form3* form = nav.calculatorWindow();
    look(form, "the calculator");
    auto* tree = form->findChild<QTreeWidget*>("TreeView1");
    auto choose = [&](const char* entry) {
        auto items = tree->findItems(QString::fromUtf8(entry), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1) << entry;
        tree->scrollToItem(items.front());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(items.front()).center());
    };
    choose("简易计算器");
    form->rowBox(1)->setText("2^3^2 + 1/3");
    press(form, "计算");
    look(form, "the calculator, solved");
    form->rowBox(1)->setText("1/0");
    press(form, "计算");
    look(form, "the calculator, a refused expression beside an old result");
    choose("长方形");
    auto* units = form->findChild<QCheckBox*>("Check1");
    const bool unitsWere = units->isChecked();
    units->setChecked(true);
    form->rowBox(2)->setText("3in");
    form->rowBox(3)->setText("4nF");
    press(form, "计算");
    look(form, "the calculator, a row refused");
    form->rowBox(3)->setText("4in");
    press(form, "计算");
    answerDialogs([&] { form->showHistory(); }, {[&](QDialog* d) {
                      look(d, "the calculator's history");
                      d->reject();
                  }});
    units->setChecked(unitsWere);
    press(form, "Command1");

    press(main, "查找按钮");
    search::SearchWindow* search = nav.searchWindow();
    look(search, "the search window");
    search->startAt(docs.path().toStdString());
    auto* query = search->findChild<QLineEdit*>("查询");
    query->setText("abc");
    QSignalSpy done(search, &search::SearchWindow::searchFinished);
    press(search, "mnuFindFiles");
    ASSERT_TRUE(done.wait(15000));
    auto* list = search->findChild<QAbstractItemView*>("List1");
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    look(search, "the search window with a result chosen");
    answerDialogs([&] { search->goToFolderDialog(); }, {[&](QDialog* d) {
                      look(d, "the start folder's dialog");
                      d->reject();
                  }});
    // Taller than designed, with the start folder's line above the list; then as designed again,
    // so that no size is kept for the windows after.
    search->resize(1000, 700);
    QTest::qWait(50);
    EXPECT_TRUE(search->findChild<QWidget*>("startFolderField")->isVisible());
    look(search, "the search window enlarged");
    search->resize(740, 527);
    answerDialogs([&] { press(search, "YiDong"); }, {[&](QDialog* d) {
                      look(d, "the move dialog");
                      d->reject();
                  }});
    press(search, "退出");

    // The registration: the extension (with the list of the registered programs it opens), then
    // the program to open it with.
    search::ProgramStore::standard().registerProgram("pdf", "/opt/中望CAD 2024/阅读器/evince");
    answerDialogs([&] { press(main, "打开程序"); },
                  {[&](QDialog* d) {
                       look(d, "the extension dialog");
                       QTimer::singleShot(0, d, [&] {
                           auto* list = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                           ASSERT_NE(list, d);
                           look(list, "the registered programs");
                           list->reject();
                       });
                       press(d, "registrations");
                       d->findChild<QLineEdit*>()->setText("txt");
                       d->accept();
                   },
                   [&](QDialog* d) {
                       look(d, "the program dialog");
                       d->reject();
                   }});
}

// The palette of a dark desktop theme (qt6ct's "darker").
QPalette darkPalette() {
    QPalette p;
    const std::pair<QPalette::ColorRole, QColor> colours[] = {
        {QPalette::WindowText, 0xffffff},    {QPalette::Button, 0x424245},
        {QPalette::Light, 0x979797},         {QPalette::Midlight, 0x5e5c5b},
        {QPalette::Dark, 0x302f2e},          {QPalette::Mid, 0x4a4947},
        {QPalette::Text, 0xffffff},          {QPalette::BrightText, 0xffffff},
        {QPalette::ButtonText, 0xffffff},    {QPalette::Base, 0x3d3d3d},
        {QPalette::Window, 0x222020},        {QPalette::Shadow, 0xe7e4e0},
        {QPalette::Highlight, 0x12608a},     {QPalette::HighlightedText, 0xf9f9f9},
        {QPalette::Link, 0x0986d3},          {QPalette::LinkVisited, 0xa70b06},
        {QPalette::AlternateBase, 0x5c5b5a}, {QPalette::ToolTipBase, 0x3f3f36},
        {QPalette::ToolTipText, 0xffffff},
    };
    for (const auto& [role, colour] : colours)
        p.setColor(role, colour);
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        p.setColor(QPalette::Disabled, role, QColor(0x808080));
    p.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 128));
    return p;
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

// The faces kept from one start are those a fresh fit chooses, control by control, and are given
// without measuring, from the file read at the start; a kept file that no longer holds, or is
// damaged, is not used.
TEST(TextsFit, KeptChoicesAreTheFreshOnes) {
    QTemporaryDir cache, otherData;
    const QByteArray cacheWas = qgetenv("XDG_CACHE_HOME"), dataWas = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    const std::string file = cache.path().toStdString() + "/qiaojiang/text-fit";
    // The font of every text control of every window, by window and place among its children.
    auto fontsOfEveryWindow = [] {
        std::map<std::string, std::string> fonts;
        app::Navigator nav;
        for (QWidget* window : everyWindow(nav)) {
            int n = 0;
            for (QWidget* w : window->findChildren<QWidget*>())
                if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                    qobject_cast<QLineEdit*>(w) || qobject_cast<QGroupBox*>(w))
                    fonts[window->objectName().toStdString() + "/" + std::to_string(n++) + " " +
                          w->objectName().toStdString()] = w->font().toString().toStdString();
        }
        return fonts;
    };
    auto fitAfresh = [&](const char* when) {
        platform::forgetKeptFits();
        const std::map<std::string, std::string> fonts = fontsOfEveryWindow();
        EXPECT_EQ(platform::keptFitCounts().kept, 0) << when;
        EXPECT_GT(platform::keptFitCounts().measured, 20) << when;
        platform::saveKeptFits();
        return fonts;
    };

    const std::map<std::string, std::string> fresh = fitAfresh("no file yet");
    EXPECT_TRUE(std::ifstream(file).good());
    const int controls = platform::keptFitCounts().measured;
    platform::forgetKeptFits();
    platform::startReadingKeptFits(); // read on a thread, as at the start
    EXPECT_TRUE(platform::keptFitsFound());
    EXPECT_EQ(fontsOfEveryWindow(), fresh);
    EXPECT_EQ(platform::keptFitCounts().kept, controls);
    EXPECT_EQ(platform::keptFitCounts().measured, 0);
    // A text measured beside the choices read is kept with them; once read, there is nothing
    // for an early read to find.
    auto fitNewcomer = [] {
        QWidget window;
        auto* label = new QLabel(QStringLiteral("又一个标签"), &window);
        label->setObjectName(QStringLiteral("newcomer"));
        label->setGeometry(0, 0, 120, 20);
        platform::fitAllTexts(&window);
    };
    fitNewcomer();
    EXPECT_EQ(platform::keptFitCounts().measured, 1);
    platform::saveKeptFits();
    platform::forgetKeptFits();
    fitNewcomer();
    EXPECT_EQ(platform::keptFitCounts().kept, 1);
    EXPECT_EQ(platform::keptFitCounts().measured, 0);
    platform::startReadingKeptFits();
    EXPECT_FALSE(platform::keptFitsFound());
    // Some stand-in faces are among them, else the test shows nothing.
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(std::ifstream(file).rdbuf()), {}).find(" F "),
              std::string::npos);

    {
        std::fstream damage(file, std::ios::in | std::ios::out | std::ios::binary);
        damage.seekp(-3, std::ios::end);
        damage.put('0');
    }
    platform::forgetKeptFits();
    platform::startReadingKeptFits();
    EXPECT_FALSE(platform::keptFitsFound());
    EXPECT_EQ(fitAfresh("a damaged file"), fresh);
    qputenv("XDG_DATA_HOME", otherData.path().toUtf8()); // another folder for the user's own fonts
    EXPECT_EQ(fitAfresh("other circumstances"), fresh);
    qputenv("XDG_DATA_HOME", dataWas);
    qputenv("XDG_CACHE_HOME", cacheWas);
    platform::forgetKeptFits();
}

// Every text stands out from what is behind it, under a light palette and a dark one (as a dark
// desktop theme sets it before the windows are built): where a window fixes a background, it
// fixes the colour of the text on it too.
TEST(TextContrast, InEveryWindowUnderALightAndADarkPalette) {
    const QPalette before = QApplication::palette();
    for (const auto& [name, palette] :
         {std::pair{"light", QApplication::style()->standardPalette()}, std::pair{"dark", darkPalette()}}) {
        QApplication::setPalette(palette);
        tourEveryWindow([&](QWidget* window, const std::string& when) {
            EXPECT_GE(contrast::expectReadableTexts(window, std::string(name) + ", " + when), 3) << when;
        });
    }
    QApplication::setPalette(before);
}

// Under a dark palette the controls on the windows' light grounds stay light: an unchecked box
// looks empty (a box in the theme's dark base reads as one filled in), and no tree, list or
// drop-down comes out dark among the designed colours.
TEST(TextContrast, ControlsStayLightUnderADarkPalette) {
    const QPalette before = QApplication::palette();
    QApplication::setPalette(darkPalette());
    int boxes = 0, others = 0;
    tourEveryWindow([&](QWidget* window, const std::string& when) {
        for (QCheckBox* box : window->findChildren<QCheckBox*>()) {
            if (!box->isVisible() || box->isChecked())
                continue;
            QStyleOptionButton option;
            option.initFrom(box);
            const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
            const QColor inside = box->grab().toImage().pixelColor(indicator.center());
            EXPECT_GT(inside.lightness(), 180) << box->objectName().toStdString() << ", " << when;
            ++boxes;
        }
        for (QWidget* control : window->findChildren<QWidget*>()) {
            QWidget* ground = nullptr;
            if (auto* view = qobject_cast<QAbstractItemView*>(control))
                ground = view->viewport();
            else if (qobject_cast<QComboBox*>(control))
                ground = control;
            // Dialogs keep the theme.
            if (!ground || !control->isVisible() || qobject_cast<QDialog*>(control->window()))
                continue;
            // Low on the left, past the frame: where no text or arrow is drawn.
            const QColor colour = ground->grab().toImage().pixelColor(3, ground->height() - 4);
            EXPECT_GT(colour.lightness(), 180) << control->objectName().toStdString() << ", " << when;
            ++others;
        }
    });
    EXPECT_GE(boxes, 2);
    EXPECT_GE(others, 4);
    QApplication::setPalette(before);
}

// A screen reader can name every control of every window, with its role: a button by its
// caption as it is said, a row of the calculator by its caption.
TEST(AccessibleNames, EveryControlHasOne) {
    auto nameOf = [](QWidget* w) {
        return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).toStdString();
    };
    const std::map<std::string, std::string> buttons = {
        {"查找按钮", "资料查找"},       {"帮助", "帮助"}, {"Command5", "离开"}, {"mnuFindFiles", "查找"},
        {"YiDong", "移动该文件到。。"}, {"退出", "返回"},
    };
    int named = 0;
    tourEveryWindow([&](QWidget* window, const std::string& when) {
        EXPECT_GE(accessibility::expectNamedControls(window, when), 2) << when;
        for (const auto& [button, name] : buttons)
            if (auto* b = window->findChild<QPushButton*>(QString::fromUtf8(button))) {
                EXPECT_EQ(nameOf(b), name) << when;
                ++named;
            }
        if (auto* form = qobject_cast<catalogue::Form3*>(window))
            for (int row = 1; form->rowLabel(row); ++row)
                if (form->rowBox(row)->isVisible()) {
                    EXPECT_EQ(nameOf(form->rowBox(row)), form->rowLabel(row)->text().toStdString())
                        << when << ", row " << row;
                    ++named;
                }
    });
    EXPECT_GE(named, 12);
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
