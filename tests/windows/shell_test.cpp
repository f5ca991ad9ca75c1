/*
 * Exercises the program's Qt windows, its start without a display and its single-instance lock.
 * The window tests build real widgets, find children by object name, send synthetic mouse and key
 * events, and read the outcome from signals, visibility and geometry. The start and lock tests
 * also run the built program at QJ_PROGRAM_PATH as a child process and judge it by its exit, its
 * standard error or the lock file. The lock tests share one process-wide variable,
 * XDG_RUNTIME_DIR: each points it at its own temporary folder before asking for lockPath() and
 * unsets it at the end. The tests create no QApplication themselves, so one must exist before the
 * widgets are made.
 */
#include "app/navigator.h"
#include "app/single_instance.h"
#include "catalogue/window/form3.h"
#include "platform/animation_player.h"
#include "search/window/search_window.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "shell/print_panel.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(Form1, LayoutAndButtonsInOrder) {
    shell::Form1 form;
    EXPECT_EQ(form.size(), QSize(670, 460));
    EXPECT_EQ(form.windowTitle().left(4), QStringLiteral("巧匠宝典"));
    // Entry i of one array belongs to entry i of the other, listed from the top button to the
    // bottom one.
    const char* names[] = {"查找按钮", "存储器", "打开程序", "帮助", "Command5"};
    const char* captions[] = {"资料查找", "数据计算", "打开程序", "帮    助", "离    开"};
    // Lies above every valid y, so the first button passes even at y = 0; each later one must then
    // sit strictly lower than the one before.
    int top = -1;
    for (int i = 0; i < 5; ++i) {
        auto* b = form.findChild<QPushButton*>(QString::fromUtf8(names[i]));
        // An ASSERT, because the lines below dereference the pointer.
        ASSERT_NE(b, nullptr) << names[i];
        EXPECT_EQ(b->text(), QString::fromUtf8(captions[i]));
        EXPECT_EQ(b->size(), QSize(150, 25));
        EXPECT_GT(b->y(), top);
        top = b->y();
    }
    EXPECT_EQ(form.findChild<QWidget*>("Picture1")->geometry(), QRect(0, 0, 500, 460));
    // Leaves a gap of 4 pixels after Picture1 (504 - 500) and ends at x = 666, inside the form's
    // width of 670.
    EXPECT_EQ(form.findChild<QWidget*>("Picture2")->geometry(), QRect(504, 16, 162, 241));
    EXPECT_EQ(form.player()->geometry(), QRect(0, 0, 500, 460));
}

TEST(Form1, HelpPrintsTheLinesOnceAndMovementBringsTheAnimationBack) {
    shell::Form1 form;
    form.show();
    EXPECT_TRUE(form.player()->isVisible());
    EXPECT_TRUE(form.player()->movie().endsWith(QStringLiteral("/CXT.lnk")));
    auto* help = form.findChild<QPushButton*>("帮助");
    QTest::mouseClick(help, Qt::LeftButton);
    // The second click is the point of the test: if help appended its text each time, the count
    // below would be 52 instead of 26.
    QTest::mouseClick(help, Qt::LeftButton);
    EXPECT_FALSE(form.player()->isVisible());
    const QStringList& lines = form.helpPanel()->lines();
    // Must stop the test on a mismatch, since front(), back() and index 16 are read next and need
    // a filled list.
    ASSERT_EQ(lines.size(), 26);
    EXPECT_EQ(lines.front(), QStringLiteral("欢迎使用木鱼山软件"));
    EXPECT_EQ(lines.back(), QStringLiteral("木鱼山 启"));
    // The default search folder is told as it is here, within the panel's width.
    EXPECT_EQ(lines[16], QStringLiteral("径为主文件夹,如不指定将直接在主文件夹中查找,建议在此保存资料!"));
    EXPECT_FALSE(lines.join(QString()).contains(QStringLiteral("D盘")));
    // Measured in the panel's own font, so a change of font, wording or panel width that makes a
    // line overflow fails here and names the line.
    const QFontMetrics metrics(form.helpPanel()->font());
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), form.helpPanel()->width()) << line.toStdString();

    QTest::mouseMove(form.findChild<QWidget*>("Picture2"), QPoint(80, 230));
    EXPECT_FALSE(form.player()->isVisible()) << "movement over a panel does not count";
    // This point is right of Picture1, which ends at x = 500, and below Picture2, which ends at y
    // = 257, so the movement belongs to the form itself.
    QTest::mouseMove(&form, QPoint(600, 400));
    EXPECT_TRUE(form.player()->isVisible());
}

TEST(Form1, EnterSearchesEscapeAndCloseLeave) {
    shell::Form1 form;
    form.show();
    QSignalSpy search(&form, &shell::Form1::searchRequested);
    QSignalSpy leave(&form, &shell::Form1::leaveRequested);
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_EQ(search.count(), 1);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(leave.count(), 1);
    // A false result means the close event was refused: the window stays and only asks to leave,
    // which raises the count from 1 to 2.
    EXPECT_FALSE(form.close());
    EXPECT_EQ(leave.count(), 2);
}

// Enter presses the focused button, not the default one.
TEST(Form1, EnterPressesTheFocusedButton) {
    shell::Form1 form;
    form.show();
    QSignalSpy search(&form, &shell::Form1::searchRequested);
    QSignalSpy calculator(&form, &shell::Form1::calculatorRequested);
    auto* button = form.findChild<QPushButton*>("存储器");
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Space);
    // Return and Space count once each. The search count staying at 0 shows that Return did not
    // also trigger the form's own search, as it does when sent to the form.
    EXPECT_EQ(calculator.count(), 2);
    EXPECT_EQ(search.count(), 0);
}

TEST(Navigator, ExactlyOneWindowIsVisible) {
    app::Navigator nav;
    nav.start();
    EXPECT_TRUE(nav.mainWindow()->isVisible());
    QTest::mouseClick(nav.mainWindow()->findChild<QPushButton*>("存储器"), Qt::LeftButton);
    ASSERT_NE(nav.calculatorWindow(), nullptr);
    EXPECT_FALSE(nav.mainWindow()->isVisible());
    EXPECT_TRUE(nav.calculatorWindow()->isVisible());
    // Kept to compare addresses on the next visit, which must show the same window again instead
    // of building another.
    catalogue::Form3* first = nav.calculatorWindow();
    QTest::mouseClick(first->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    EXPECT_TRUE(nav.mainWindow()->isVisible());
    EXPECT_FALSE(first->isVisible());
    QTest::mouseClick(nav.mainWindow()->findChild<QPushButton*>("存储器"), Qt::LeftButton);
    EXPECT_EQ(nav.calculatorWindow(), first) << "the working window is made once";
    QTest::mouseClick(first->findChild<QPushButton*>("Command1"), Qt::LeftButton);

    QTest::mouseClick(nav.mainWindow()->findChild<QPushButton*>("查找按钮"), Qt::LeftButton);
    ASSERT_NE(nav.searchWindow(), nullptr);
    EXPECT_TRUE(nav.searchWindow()->isVisible());
    EXPECT_FALSE(nav.mainWindow()->isVisible());
    QTest::mouseClick(nav.searchWindow()->findChild<QPushButton*>("退出"), Qt::LeftButton);
    EXPECT_TRUE(nav.mainWindow()->isVisible());
    EXPECT_FALSE(nav.searchWindow()->isVisible());
    // By now both working windows exist, so the leaving steps below also check that neither an
    // earlier search nor an earlier calculation disturbs the way out.
    QTest::mouseClick(nav.mainWindow()->findChild<QPushButton*>("存储器"), Qt::LeftButton);

    QTest::mouseClick(first->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QTest::mouseClick(nav.mainWindow()->findChild<QPushButton*>("Command5"), Qt::LeftButton);
    ASSERT_NE(nav.farewell(), nullptr);
    EXPECT_TRUE(nav.farewell()->isVisible());
    EXPECT_FALSE(nav.mainWindow()->isVisible());
    EXPECT_FALSE(first->isVisible());
}

TEST(Form2, EndsAfterFourSecondsOrOnAGlyph) {
    shell::Form2 farewell;
    farewell.show();
    EXPECT_EQ(farewell.timer().interval(), 4000);
    EXPECT_TRUE(farewell.timer().isActive());
    EXPECT_FALSE(farewell.glyphs().isEmpty());
    QSignalSpy done(&farewell, &shell::Form2::finished);

    // Between the two characters is not the window's.
    const QRectF box = farewell.glyphs().boundingRect();
    // The centre of the box around both characters should fall between them. The ASSERT below
    // checks this, since with a font that has ink there the click would prove nothing.
    QPoint gap(static_cast<int>(box.center().x()), static_cast<int>(box.center().y()));
    ASSERT_FALSE(farewell.glyphs().contains(gap));
    QTest::mouseClick(&farewell, Qt::LeftButton, {}, gap);
    EXPECT_EQ(done.count(), 0);

    // The farewell timer has been running since show(), a little longer than this clock, so the
    // wait measured here can come out under 4000 ms; hence the lower bound of 3500.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(done.wait(15000));
    EXPECT_GE(clock.elapsed(), 3500);

    shell::Form2 second;
    second.show();
    QSignalSpy clicked(&second, &shell::Form2::finished);
    QPointF onGlyph;
    // Scans column by column for the first point inside a glyph. A null point, (0, 0), stands for
    // "not found yet"; the inner break leaves only the column, and the outer condition then ends
    // the scan.
    for (int x = 0; x < second.width() && onGlyph.isNull(); ++x)
        for (int y = 0; y < second.height(); ++y)
            if (second.glyphs().contains(QPointF(x, y))) {
                onGlyph = QPointF(x, y);
                break;
            }
    QTest::mouseClick(&second, Qt::LeftButton, {}, onGlyph.toPoint());
    // Read straight after the click, long before the four seconds are up, so the signal came from
    // the click and not from the timer.
    EXPECT_EQ(clicked.count(), 1);
}

TEST(AnimationPlayer, RunsOnlyWhileVisible) {
    platform::AnimationPlayer player;
    EXPECT_FALSE(player.isRunning());
    player.show();
    EXPECT_TRUE(player.isRunning());
    // The angle can change only while events are processed, so this polls for up to 100 x 50 ms =
    // 5 s and stops at the first movement.
    for (int i = 0; i < 100 && player.angle() == 0; ++i)
        QTest::qWait(50);
    EXPECT_GT(player.angle(), 0);
    player.hide();
    EXPECT_FALSE(player.isRunning());
    double still = player.angle();
    // Lets events run for a while; an animation still ticking behind the hidden widget would move
    // the angle.
    QTest::qWait(200);
    EXPECT_EQ(player.angle(), still);

    // Hiding the main window, as every trip to a working window does, stops it too.
    shell::Form1 form;
    form.show();
    EXPECT_TRUE(form.player()->isRunning());
    form.hide();
    EXPECT_FALSE(form.player()->isRunning());
    form.show();
    EXPECT_TRUE(form.player()->isRunning());
}

// A Unix socket bound at a path, listening or (once `listening` is false) left behind by a server
// that has gone: the socket file stays, nobody accepts.
int socketAt(const std::string& path, bool listening) {
    // Zeroed first, so that copying at most size - 1 bytes below always leaves a terminating null.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // Close-on-exec keeps the descriptor out of programs started later by the tests.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // bind() creates the socket file and fails if the path already exists. EXPECT is used because
    // ASSERT works only in functions returning void.
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    if (listening) {
        // Listening is enough for a client's connect() to succeed; as accept() is never called,
        // the client then gets no answer. The caller owns the returned descriptor and must close
        // it.
        EXPECT_EQ(listen(fd, 8), 0);
        return fd;
    }
    close(fd);
    return -1;
}

// A display number no X server on this machine serves (others may run one for their own tests).
std::string unservedDisplay() {
    std::ifstream sockets("/proc/net/unix");
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string listed((std::istreambuf_iterator<char>(sockets)), std::istreambuf_iterator<char>());
    for (int n = 93;; ++n) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        // A number is free only if it has no socket file, no lock file and no entry in the
        // kernel's list. The list also catches abstract sockets, which have no file. The newline
        // in the search keeps X93 from matching X930.
        if (access(socket.c_str(), F_OK) != 0 &&
            access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) != 0 &&
            listed.find(socket + "\n") == std::string::npos)
            return std::to_string(n);
    }
}

// With no display at all (an empty environment, an X display nobody serves, a platform asked for
// whose display is missing, a Wayland socket its compositor left behind, an X server that takes
// the connection and never answers) the program says so and ends, rather than aborting inside Qt
// or waiting for ever.
TEST(ProgramStart, WithoutADisplayEndsWithAMessage) {
    QTemporaryDir runtime;
    socketAt(runtime.path().toStdString() + "/wayland-0", false);
    mkdir("/tmp/.X11-unix", 01777);
    // Gives a number from 700 to 899, so that test runs side by side seldom meet: process 4321
    // gets 700 + 121 = 821.
    const std::string display = std::to_string(700 + getpid() % 200);
    const std::string muteSocket = "/tmp/.X11-unix/X" + display;
    // Removes a socket file left by an earlier run, which would make bind() fail.
    unlink(muteSocket.c_str());
    // Has to stay open through the whole loop: once closed, connections would be refused and the
    // last case would no longer test a silent server.
    const int mute = socketAt(muteSocket, true);
    const QList<QStringList> environments = {
        {},
        {QString::fromStdString("DISPLAY=:" + unservedDisplay())},
        {"QT_QPA_PLATFORM=wayland", "XDG_RUNTIME_DIR=/nonexistent"},
        {"XDG_RUNTIME_DIR=" + runtime.path()},
        {"QT_QPA_PLATFORM=wayland", "XDG_RUNTIME_DIR=" + runtime.path()},
        {QString::fromStdString("DISPLAY=:" + display)},
    };
    for (const QStringList& variables : environments) {
        QProcess program;
        program.setProgram(QStringLiteral(QJ_PROGRAM_PATH));
        // Replaces the child's environment instead of adding to it, so an entry naming only
        // DISPLAY does not pick up the platform settings of the test run.
        program.setEnvironment(variables);
        program.start();
        // The time limit is what turns endless waiting into a failure.
        ASSERT_TRUE(program.waitForFinished(10000)) << variables.join(' ').toStdString();
        // Tells an orderly exit from an abort, which QProcess reports as CrashExit.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << variables.join(' ').toStdString();
        EXPECT_EQ(program.exitCode(), 1) << variables.join(' ').toStdString();
        EXPECT_TRUE(program.readAllStandardError().contains("no display"))
            << variables.join(' ').toStdString();
    }
    close(mute);
    unlink(muteSocket.c_str());
}

// A second start finds the lock of the first, shows the message and ends; the first goes on.
TEST(SingleInstance, ASecondStartIsRefused) {
    QTemporaryDir runtime;
    // Set for this process, where lockPath() and the SingleInstance objects are used; the child
    // receives the same folder below, so both compete for one lock.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess first;
    first.setProgram(QStringLiteral(QJ_PROGRAM_PATH));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the child show its windows without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    first.setProcessEnvironment(env);
    first.start();
    ASSERT_TRUE(first.waitForStarted());
    // waitForStarted() says only that the process runs, not that it holds the lock. Without this
    // wait of up to 5 s, the instance below could take the lock first.
    for (int i = 0; i < 100 && !QFile::exists(app::SingleInstance::lockPath()); ++i)
        QTest::qWait(50);
    ASSERT_TRUE(QFile::exists(app::SingleInstance::lockPath()));

    app::SingleInstance second;
    EXPECT_FALSE(second.acquire());
    QString text, title;
    // Queued beforehand because tellAlreadyRunning() blocks in its modal box. The timer fires
    // inside the box's event loop, copies the texts out and presses Ok, which lets the call
    // return.
    QTimer::singleShot(100, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        title = box->windowTitle();
        EXPECT_EQ(box->buttons().size(), 1);
        box->button(QMessageBox::Ok)->click();
    });
    app::tellAlreadyRunning();
    EXPECT_EQ(text, QStringLiteral("你已经运行这个应用程序了！"));
    EXPECT_EQ(title, QStringLiteral("感谢你的支持"));

    EXPECT_EQ(first.state(), QProcess::Running) << "the first copy is undisturbed";
    first.kill();
    // The child must be gone before the next attempt, or it could still hold the lock.
    first.waitForFinished();
    app::SingleInstance third;
    EXPECT_TRUE(third.acquire()) << "the lock of a copy that died is taken over";
    qunsetenv("XDG_RUNTIME_DIR");
}

// A copy that is winding down has let its lock go: a new start is not refused meanwhile.
TEST(SingleInstance, ALockLetGoIsTakenAtOnce) {
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    app::SingleInstance first;
    ASSERT_TRUE(first.acquire());
    // Called while the object still lives, which shows that release() itself frees the lock,
    // without waiting for the destructor.
    first.release();
    app::SingleInstance second;
    EXPECT_TRUE(second.acquire());
    // Held, the lock is refused whatever its file holds; what a crash left in it means nothing, and
    // is written over with the holder's number.
    app::SingleInstance third;
    // Refused although the holder is in the same process: the lock counts between objects, not
    // just between processes.
    EXPECT_FALSE(third.acquire());
    second.release();
    for (const char* left : {"", "12", "999999\nqiaojiang\n"}) {
        QFile file(app::SingleInstance::lockPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(left);
        file.close();
        // Lives for one round only. Nothing calls release() here, so the next round's acquire()
        // also depends on the destructor having freed the lock.
        app::SingleInstance next;
        EXPECT_TRUE(next.acquire()) << left;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The exact comparison catches remains of longer text: writing "4321\n" over the third
        // sample without truncating would leave "9\nqiaojiang\n" behind it.
        EXPECT_EQ(file.readAll().toStdString(), std::to_string(getpid()) + "\n")
            << "the holder's own number in place of " << left;
        file.close();
        app::SingleInstance beside;
        EXPECT_FALSE(beside.acquire()) << left;
    }
    qunsetenv("XDG_RUNTIME_DIR");
}

// Only a lock held by a living copy means "already running": where the lock cannot be taken for
// any other reason (its place taken by a folder, or by a FIFO, which must not hold the start up),
// the program starts and says nothing.
TEST(SingleInstance, AnUnusableRuntimeFolderIsNoReasonNotToStart) {
    for (const bool fifo : {false, true}) {
        QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Encoded the way Qt encodes file names, for the plain C calls below.
        const QByteArray lock = QFile::encodeName(app::SingleInstance::lockPath());
        ASSERT_EQ(fifo ? mkfifo(lock.constData(), 0600) : mkdir(lock.constData(), 0700), 0);
        app::SingleInstance instance;
        // True here means "may start", not "holds the lock". With the FIFO, returning at all
        // matters too, since a blocking open for reading or writing alone waits for the other end.
        EXPECT_TRUE(instance.acquire()) << (fifo ? "FIFO" : "folder");
    }
    qunsetenv("XDG_RUNTIME_DIR");
}

} // namespace
