// What a start asks for (a window, a folder) and how a second start reaches the copy that runs:
// the running copy shows the window asked for and raises it; a plain second start is still told.
#include "app/instance_channel.h"
#include "app/navigator.h"
#include "app/single_instance.h"
#include "app/start_request.h"
#include "catalogue/window/form3.h"
#include "search/window/search_window.h"
#include "shell/form1.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Window = app::StartRequest::Window;

TEST(StartArguments, WindowsAndAFolder) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    std::filesystem::create_directory(root + "/资料");
    std::ofstream(root + "/资料/a.pdf");
    const struct {
        std::vector<std::string> args;
        Window window;
        std::string folder;
    } good[] = {
        {{}, Window::Main, ""},
        {{"--search"}, Window::Search, ""},
        {{"--calculator", "--calculator"}, Window::Calculator, ""},
        {{root + "/资料"}, Window::Search, root + "/资料"},
        {{"--search", root + "/资料/a.pdf"}, Window::Search, root + "/资料"}, // a file: its folder
        {{"--", root + "/资料"}, Window::Search, root + "/资料"},
    };
    for (const auto& c : good) {
        std::string problem;
        const std::optional<app::StartRequest> r = app::readStartArguments(c.args, problem);
        ASSERT_TRUE(r) << problem;
        EXPECT_EQ(r->window, c.window) << problem;
        EXPECT_EQ(r->folder, c.folder);
        EXPECT_EQ(r->plain(), c.args.empty());
    }
    // A relative folder is made absolute, for a copy that runs in another folder.
    const std::string here = std::filesystem::current_path();
    std::filesystem::current_path(root);
    std::string problem;
    EXPECT_EQ(app::readStartArguments({"资料"}, problem)->folder, root + "/资料");
    std::filesystem::current_path(here);
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},  {"--search", "--calculator"}, {root + "/none"},
        {root, root}, {"--calculator", root},       {""}};
    for (const auto& args : bad) {
        std::string why;
        EXPECT_FALSE(app::readStartArguments(args, why)) << (args.empty() ? "" : args[0]);
        EXPECT_FALSE(why.empty());
    }
}

TEST(StartArguments, TheRequestAsARunningCopyIsToldIt) {
    app::StartRequest r;
    r.window = Window::Search;
    r.folder = "/srv/\xb5\xe7\xc2\xb7\nline"; // GBK bytes and a line break: a folder's name is bytes
    r.activationToken = "token 1";
    const std::optional<app::StartRequest> back = app::decodeStartRequest(app::encodeStartRequest(r));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->window, Window::Search);
    EXPECT_EQ(back->folder, r.folder);
    EXPECT_EQ(back->activationToken, r.activationToken);
    for (const char* garbage :
         {"", "qiaojiang-start 1\n", "qiaojiang-start 1\nwindow nowhere\nfolder \ntoken \n",
          "qiaojiang-start 1\nwindow main\nfolder 4\ntoken \n",
          "qiaojiang-start 1\nwindow main\nfolder 00\ntoken \n",
          "qiaojiang-start 2\nwindow main\nfolder \ntoken \n",
          "qiaojiang-start 1\nwindow main\nfolder \ntoken \nx y\n"})
        EXPECT_FALSE(app::decodeStartRequest(garbage)) << garbage;
}

// A later start's request reaches the running copy, which shows the window asked for: the search
// window at the folder given (the saved default untouched), the calculator, or for a plain start
// the window shown now, raised.
TEST(SecondStart, TheRunningCopyShowsTheWindowAskedFor) {
    QTemporaryDir runtime, folder;
    const QString socket = runtime.path() + QStringLiteral("/qiaojiang.socket");
    app::InstanceServer server(socket);
    ASSERT_TRUE(server.listen());
    app::Navigator navigator;
    QObject::connect(&server, &app::InstanceServer::requested, &navigator, &app::Navigator::fulfil);
    navigator.start();
    auto ask = [&](const app::StartRequest& request) {
        std::atomic<bool> taken{false}, done{false};
        std::thread start([&] {
            taken = app::passToRunningCopy(socket, request);
            done = true;
        });
        for (int i = 0; i < 200 && !done; ++i)
            QTest::qWait(10);
        start.join();
        QTest::qWait(50);
        return taken.load();
    };
    app::StartRequest search;
    search.window = Window::Search;
    search.folder = folder.path().toStdString();
    EXPECT_TRUE(ask(search));
    ASSERT_NE(navigator.searchWindow(), nullptr);
    EXPECT_TRUE(navigator.searchWindow()->isVisible());
    EXPECT_FALSE(navigator.mainWindow()->isVisible());
    EXPECT_EQ(navigator.searchWindow()->startFolder(), folder.path().toStdString() + "/");

    app::StartRequest plain;
    EXPECT_TRUE(ask(plain));
    EXPECT_TRUE(navigator.searchWindow()->isVisible()) << "a plain start raises what is shown";

    app::StartRequest calculator;
    calculator.window = Window::Calculator;
    EXPECT_TRUE(ask(calculator));
    ASSERT_NE(navigator.calculatorWindow(), nullptr);
    EXPECT_TRUE(navigator.calculatorWindow()->isVisible());
    EXPECT_FALSE(navigator.searchWindow()->isVisible());
    EXPECT_FALSE(navigator.mainWindow()->isVisible());

    // Back on the main window, the search window shows the saved default again, as on every
    // showing: the folder given was for that showing only.
    navigator.calculatorWindow()->hide();
    navigator.mainWindow()->show();
    app::StartRequest searchOnly;
    searchOnly.window = Window::Search;
    EXPECT_TRUE(ask(searchOnly));
    EXPECT_NE(navigator.searchWindow()->startFolder(), folder.path().toStdString() + "/");

    // Nobody listening: not taken, once the wait for a copy about to listen is over.
    EXPECT_FALSE(app::passToRunningCopy(runtime.path() + QStringLiteral("/nobody.socket"), plain));
}

// A copy that holds the lock but listens only a moment later (two started at once) still takes
// the request: the second start asks again rather than telling that a copy runs.
TEST(SecondStart, ACopyThatListensAMomentLaterTakesTheRequest) {
    QTemporaryDir runtime;
    const QString socket = runtime.path() + QStringLiteral("/qiaojiang.socket");
    app::StartRequest calculator;
    calculator.window = Window::Calculator;
    std::atomic<bool> taken{false}, done{false};
    std::thread start([&] {
        taken = app::passToRunningCopy(socket, calculator);
        done = true;
    });
    QTest::qWait(300);
    EXPECT_FALSE(done) << "the start waits for the copy to listen";
    app::InstanceServer server(socket);
    EXPECT_TRUE(server.listen());
    int asked = 0;
    QObject::connect(&server, &app::InstanceServer::requested,
                     [&](const app::StartRequest& r) { asked += r.window == Window::Calculator; });
    for (int i = 0; i < 300 && !done; ++i)
        QTest::qWait(10);
    start.join();
    EXPECT_TRUE(taken);
    EXPECT_EQ(asked, 1);
}

// The address of a Unix socket at `path` (short enough: a temporary folder's).
sockaddr_un socketAddress(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(),
                std::min(static_cast<std::size_t>(path.size()) + 1, sizeof address.sun_path));
    return address;
}

// A request that comes in pieces (a slow start) is taken once it is whole, not refused for the
// part read first.
TEST(SecondStart, ARequestSentInPiecesIsTaken) {
    QTemporaryDir runtime;
    const QString socketPath = runtime.path() + QStringLiteral("/qiaojiang.socket");
    app::InstanceServer server(socketPath);
    ASSERT_TRUE(server.listen());
    int asked = 0;
    QObject::connect(&server, &app::InstanceServer::requested,
                     [&](const app::StartRequest& r) { asked += r.window == Window::Calculator; });
    app::StartRequest calculator;
    calculator.window = Window::Calculator;
    const std::string text = app::encodeStartRequest(calculator);
    const sockaddr_un address = socketAddress(QFile::encodeName(socketPath));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const std::size_t half = text.size() / 2;
    ASSERT_EQ(::send(fd, text.data(), half, MSG_NOSIGNAL), static_cast<ssize_t>(half));
    QTest::qWait(200); // the copy reads the first half and waits for more
    EXPECT_EQ(::send(fd, text.data() + half, text.size() - half, MSG_NOSIGNAL),
              static_cast<ssize_t>(text.size() - half))
        << "the copy waited for the rest";
    shutdown(fd, SHUT_WR);
    char answer = 0;
    for (int i = 0; i < 200 && asked == 0; ++i)
        QTest::qWait(10);
    EXPECT_EQ(::read(fd, &answer, 1), 1);
    EXPECT_EQ(answer, '1');
    EXPECT_EQ(asked, 1);
    close(fd);
}

// A copy that hangs: it listens on its socket and takes no connection.
struct HungCopy {
    QTemporaryDir runtime;
    QByteArray path = QFile::encodeName(runtime.path() + QStringLiteral("/qiaojiang.socket"));
    sockaddr_un address = socketAddress(path);
    int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    explicit HungCopy(int backlog) {
        if (bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            listen(listening, backlog) != 0) {
            close(listening);
            listening = -1;
        }
    }
    ~HungCopy() {
        if (listening >= 0)
            close(listening);
    }

    // A start asks; whether it gave up by itself within four seconds, and whether it was taken.
    std::pair<bool, bool> asked() {
        std::atomic<bool> taken{true}, done{false};
        std::thread start([&] {
            taken = app::passToRunningCopy(QFile::decodeName(path), app::StartRequest{});
            done = true;
        });
        for (int i = 0; i < 400 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const bool gaveUp = done;
        close(listening); // lets a start still waiting go
        listening = -1;
        start.join();
        return {gaveUp, taken};
    }
};

// A copy that listens but never answers does not hold the start: not taken, within the answer's
// deadline; nor does one whose queue of waiting connections is full (many starts at once).
TEST(SecondStart, ACopyThatHangsIsGivenUpOn) {
    {
        HungCopy copy(4); // connections queue up, and nobody takes them
        ASSERT_GE(copy.listening, 0);
        const auto [gaveUp, taken] = copy.asked();
        EXPECT_TRUE(gaveUp) << "still waiting after four seconds";
        EXPECT_FALSE(taken);
    }
    HungCopy copy(0);
    ASSERT_GE(copy.listening, 0);
    std::vector<int> waiting; // connections nobody takes, until one more would have to wait
    for (int i = 0; i < 16; ++i) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        waiting.push_back(fd);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&copy.address), sizeof copy.address) != 0)
            break;
    }
    EXPECT_EQ(errno, EAGAIN) << "the queue is full";
    const auto [gaveUp, taken] = copy.asked();
    EXPECT_TRUE(gaveUp) << "still waiting after four seconds, the queue full";
    EXPECT_FALSE(taken);
    for (const int fd : waiting)
        close(fd);
}

// Through the built program: a start that asks for a window while a copy runs ends at once (it
// shows no message, the running copy took the request); the running copy goes on.
TEST(SecondStart, TheBuiltProgramPassesItsRequestOn) {
    QTemporaryDir runtime, config, state;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("XDG_STATE_HOME", state.path());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(QJ_PROGRAM_PATH), {});
    ASSERT_TRUE(first.waitForStarted());
    const QString socket = runtime.path() + QStringLiteral("/qiaojiang.socket");
    for (int i = 0; i < 200 && !QFile::exists(socket); ++i)
        QTest::qWait(25);
    ASSERT_TRUE(QFile::exists(socket));
    for (const QStringList& args :
         {QStringList{"--search"}, QStringList{config.path()}, QStringList{"--calculator"}}) {
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(QJ_PROGRAM_PATH), args);
        EXPECT_TRUE(second.waitForFinished(10000)) << args.join(' ').toStdString();
        EXPECT_EQ(second.exitCode(), 0);
    }
    // A usage error ends the start at once, while what it began reading meanwhile is still being
    // read: several times, as that ending came too early for it about one start in eight.
    for (int i = 0; i < 8; ++i) {
        QProcess badArgument;
        badArgument.setProcessEnvironment(env);
        badArgument.start(QStringLiteral(QJ_PROGRAM_PATH), {QStringLiteral("/no/such/folder")});
        ASSERT_TRUE(badArgument.waitForFinished(10000));
        const QByteArray said = badArgument.readAllStandardError();
        EXPECT_EQ(badArgument.exitCode(), 2) << said.toStdString();
        EXPECT_TRUE(said.contains("is neither a folder nor a file"));
    }
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

} // namespace
