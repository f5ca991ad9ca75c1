#include "base/answer_aside.h"
#include "hand.h"
#include "search/match/file_names.h"
#include "search/open/document_opening.h"
#include "search/result_details.h"
#include "search/result_order.h"
#include "search/search_texts.h"
#include "search/store/search_dialogs.h"
#include "search/store/start_folder.h"
#include "search/window/dir_list.h"
#include "search/window/excluded_dialog.h"
#include "search/window/folder_completer.h"
#include "search/window/search_window.h"
#include "search/window/start_folder_field.h"
#include "text_fit_check.h"

#include "result_lines.h"
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct RecordingLauncher : search::Launcher {
    std::vector<std::string> opened;
    bool openWithDefault(const std::string& path) override {
        opened.push_back("default " + path);
        return fs::exists(path);
    }
    bool startProgram(const std::string& program, const std::string& path) override {
        opened.push_back(program + " " + path);
        return true;
    }
    bool showFails = false; // no file manager, and no default handler for folders
    void showInFolder(const std::string& path, std::function<void()> failed) override {
        opened.push_back("show " + path);
        if (showFails)
            failed();
    }
};

struct Dialogs : search::SearchDialogs {
    std::optional<std::string> destination;
    std::optional<std::string> askExtension() override { return std::nullopt; }
    std::optional<std::string> chooseProgram() override { return std::nullopt; }
    std::optional<std::string> chooseMoveDestination(const std::string&) override { return destination; }
    void refuseExtension(const std::string&) override {}
};

// A search in a window of the test's own, from its text box, as Enter runs it.
void searchIn(search::SearchWindow& window, const QString& what) {
    auto* text = window.findChild<QLineEdit*>(QStringLiteral("查询"));
    QSignalSpy done(&window, &search::SearchWindow::searchFinished);
    text->setText(what);
    QTest::keyClick(text, Qt::Key_Return);
    ASSERT_TRUE(done.wait(15000));
}

struct Fixture {
    QTemporaryDir storeDir, docs;
    std::string root = docs.path().toStdString();
    search::ProgramStore store{storeDir.path().toStdString() + "/打开程序"};
    RecordingLauncher launcher;
    Dialogs dialogs;
    std::unique_ptr<search::SearchWindow> window;

    Fixture() {
        for (const char* f :
             {"手册abc.pdf", "notes-abc.txt", "sub/深处abc.doc", "sub/other.doc", "README-abc"}) {
            fs::path p = root + "/" + f;
            fs::create_directories(p.parent_path());
            std::ofstream(p) << "x";
        }
        store.saveDefaultFolder(root);
        store.registerProgram("txt", "/usr/bin/editor");
        window = std::make_unique<search::SearchWindow>(store, launcher, dialogs);
        window->show();
    }
    template <class T> T* child(const char* name) { return window->findChild<T*>(QString::fromUtf8(name)); }
    QString text(const char* name) { return child<QLineEdit>(name)->text(); }
    void search(const QString& what) { searchIn(*window, what); }
    void clickRow(int row) {
        ResultLines list{child<QAbstractItemView>("List1")};
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
    }
};

TEST(SearchWindow, LayoutFocusAndStartFolder) {
    Fixture f;
    EXPECT_EQ(f.window->size(), QSize(740, 527));
    const std::pair<const char*, QRect> controls[] = {
        {"List1", {8, 56, 527, 412}},    {"Frame1", {544, 51, 185, 145}},
        {"查询", {544, 283, 185, 40}},   {"mnuFindFiles", {544, 329, 185, 32}},
        {"Text3", {544, 367, 185, 29}},  {"YiDong", {544, 401, 185, 33}},
        {"退出", {544, 440, 185, 32}},   {"Text1", {8, 480, 721, 33}},
        {"Label1", {544, 199, 185, 79}}, {"Label3", {200, 16, 305, 25}},
    };
    for (const auto& [name, rect] : controls) {
        QWidget* c = f.child<QWidget>(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->geometry(), rect) << name;
    }
    EXPECT_EQ(f.child<QPushButton>("mnuFindFiles")->text(), QStringLiteral("查      找"));
    EXPECT_EQ(f.child<QPushButton>("退出")->text(), QStringLiteral("返     回"));
    EXPECT_EQ(f.child<QWidget>("Drive1")->parentWidget()->objectName(), QStringLiteral("Frame1"));
    EXPECT_EQ(f.child<QWidget>("Dir1")->parentWidget()->objectName(), QStringLiteral("Frame1"));
    EXPECT_EQ(f.child<QLabel>("Label1")->text(),
              QStringLiteral("请在此输入要找的文档名(可任意选取文件名中的一部分文字)"));
    EXPECT_EQ(f.window->startFolder(), f.root + "/");
    EXPECT_EQ(f.window->focusWidget(), f.child<QWidget>("查询"));
}

// A start folder that went since it was chosen, or is shut to the user, finds nothing, and that
// is said after the summary; the CLI names it as a folder it could not read.
TEST(SearchWindow, AStartFolderGoneOrShutIsSaid) {
    Fixture f;
    const std::string gone = f.root + "/sub";
    f.window->startAt(gone);
    ASSERT_EQ(f.window->startFolder(), gone + "/");
    fs::remove_all(gone);
    f.search(QStringLiteral("abc"));
    EXPECT_EQ(f.text("Text1"), QStringLiteral("共找到  0 个文件匹配 \"*abc*.*\"　　没有这个文件夹：") +
                                   QString::fromStdString(gone));
    f.search(QStringLiteral("abc"));
    EXPECT_TRUE(f.text("Text1").endsWith(QStringLiteral("没有这个文件夹：") + QString::fromStdString(gone)))
        << "every search from it says so";
    if (geteuid() != 0) {
        fs::create_directories(gone);
        fs::permissions(gone, fs::perms::none);
        f.search(QStringLiteral("abc"));
        EXPECT_EQ(f.text("Text1"),
                  QStringLiteral("共找到  0 个文件匹配 \"*abc*.*\"　　这个文件夹不能读取：") +
                      QString::fromStdString(gone));
        fs::permissions(gone, fs::perms::owner_all);
    }
    f.window->startAt(f.root);
    f.search(QStringLiteral("abc"));
    EXPECT_EQ(f.text("Text1"), QStringLiteral("共找到  3 个文件匹配 \"*abc*.*\""))
        << "a folder that is there";
}

TEST(SearchWindow, SearchListsOpensAndMoves) {
    Fixture f;
    f.search(QStringLiteral("ABC"));
    ResultLines list{f.child<QAbstractItemView>("List1")};
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.item(0).text(), QStringLiteral("README-abc"));
    EXPECT_EQ(list.item(3).text(), QStringLiteral("深处abc.doc"));
    EXPECT_EQ(f.text("Text1"), QStringLiteral("共找到  4 个文件匹配 \"*ABC*.*\""));
    EXPECT_TRUE(f.child<QPushButton>("mnuFindFiles")->isEnabled());

    f.clickRow(0); // README-abc: no extension, the desktop's default handler
    ASSERT_EQ(f.launcher.opened.size(), 1u);
    EXPECT_EQ(f.launcher.opened[0], "default " + f.root + "/README-abc");
    EXPECT_EQ(f.text("Text3"), QStringLiteral("你选择的是文件"));
    f.clickRow(1);
    ASSERT_EQ(f.launcher.opened.size(), 2u);
    EXPECT_EQ(f.launcher.opened[1], "/usr/bin/editor " + f.root + "/notes-abc.txt");
    EXPECT_EQ(f.text("Text3"), QStringLiteral("你选择的是txt文件"));
    f.clickRow(2);
    EXPECT_EQ(f.launcher.opened[2], "default " + f.root + "/手册abc.pdf");

    // Move the pdf, then a click opens it where it now is.
    list.setCurrentRow(2);
    f.dialogs.destination = f.root + "/sub/moved.pdf";
    QSignalSpy moved(f.window.get(), &search::SearchWindow::moveFinished);
    QTest::mouseClick(f.child<QPushButton>("YiDong"), Qt::LeftButton);
    ASSERT_TRUE(moved.wait(15000));
    EXPECT_TRUE(fs::exists(f.root + "/sub/moved.pdf"));
    EXPECT_FALSE(fs::exists(f.root + "/手册abc.pdf"));
    EXPECT_EQ(list.item(2).text(), QStringLiteral("moved.pdf"));
    f.clickRow(2);
    EXPECT_EQ(f.launcher.opened.back(), "default " + f.root + "/sub/moved.pdf");
    // Dragged out, the line carries the document where it now is too; so does its tooltip.
    std::unique_ptr<QMimeData> dragged(list.model()->mimeData({list.model()->index(2, 0)}));
    EXPECT_EQ(dragged->text(), QString::fromStdString(f.root + "/sub/moved.pdf"));
    EXPECT_EQ(list.item(2).toolTip(), QString::fromStdString(f.root + "/sub/moved.pdf"));

    // A taken destination or a cancelled dialog changes nothing.
    list.setCurrentRow(1);
    f.dialogs.destination = f.root + "/sub/other.doc";
    QTest::mouseClick(f.child<QPushButton>("YiDong"), Qt::LeftButton);
    f.dialogs.destination = std::nullopt;
    QTest::mouseClick(f.child<QPushButton>("YiDong"), Qt::LeftButton);
    QTest::qWait(100);
    EXPECT_TRUE(fs::exists(f.root + "/notes-abc.txt"));
    EXPECT_EQ(list.item(1).text(), QStringLiteral("notes-abc.txt"));

    // A search over before the clock's first tick shows its own time, not what the box held.
    ASSERT_EQ(f.text("Text3"), QStringLiteral("你选择的是pdf文件"));
    f.search(QStringLiteral("abc"));
    EXPECT_TRUE(f.text("Text3").startsWith(QStringLiteral("用时_"))) << f.text("Text3").toStdString();
}

// A move or a save the file system refuses is said in the status line: the file stays, and
// nothing else would show that it did.
TEST(SearchWindow, RefusedMovesAndSavesAreSaid) {
    Fixture f;
    f.search(QStringLiteral("abc"));
    ResultLines list{f.child<QAbstractItemView>("List1")};
    list.setCurrentRow(1);
    f.dialogs.destination = f.root + "/no such folder/notes.txt";
    QSignalSpy moved(f.window.get(), &search::SearchWindow::moveFinished);
    QTest::mouseClick(f.child<QPushButton>("YiDong"), Qt::LeftButton);
    ASSERT_TRUE(moved.wait(15000));
    EXPECT_TRUE(fs::exists(f.root + "/notes-abc.txt"));
    EXPECT_EQ(f.text("Text1"), QStringLiteral("文件不能移到那里（没有权限，或文件夹不存在），仍在原处。"));
    expectAllTextsFit(f.window.get(), "a refused move");
    // Removed since the search: said so, not blamed on the destination.
    fs::remove(f.root + "/notes-abc.txt");
    f.dialogs.destination = f.root + "/sub/notes.txt";
    QTest::mouseClick(f.child<QPushButton>("YiDong"), Qt::LeftButton);
    ASSERT_TRUE(moved.wait(15000));
    EXPECT_EQ(f.text("Text1"), QStringLiteral("文件已不在原处（已被删除或改名），没有移动。"));
    expectAllTextsFit(f.window.get(), "a move of a removed file");
    // Back again, and moved: the refusal of the last try is no longer said.
    std::ofstream(f.root + "/notes-abc.txt") << "x";
    QTest::mouseClick(f.child<QPushButton>("YiDong"), Qt::LeftButton);
    ASSERT_TRUE(moved.wait(15000));
    EXPECT_TRUE(fs::exists(f.root + "/sub/notes.txt"));
    EXPECT_EQ(f.text("Text1"), QString());

    // The store's folder cannot be made: a file stands where its parent folder should be.
    std::ofstream(f.root + "/blocker") << "x";
    search::ProgramStore broken(f.root + "/blocker/打开程序");
    search::SearchWindow window(broken, f.launcher, f.dialogs);
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(),
              QStringLiteral("默认搜索路径没有保存：文件夹不能写入，或磁盘已满。"));
    expectAllTextsFit(&window, "a refused save");
}

TEST(SearchWindow, EmptyTextDoesNothingAndEscapeLeavesWhenIdle) {
    Fixture f;
    f.search(QStringLiteral("abc"));
    QSignalSpy back(f.window.get(), &search::SearchWindow::backRequested);
    f.child<QLineEdit>("查询")->clear();
    QTest::mouseClick(f.child<QPushButton>("mnuFindFiles"), Qt::LeftButton);
    EXPECT_EQ(ResultLines{f.child<QAbstractItemView>("List1")}.count(), 4)
        << "the list keeps the previous result";
    QTest::keyClick(f.child<QLineEdit>("查询"), Qt::Key_Escape);
    EXPECT_EQ(back.count(), 1);
    EXPECT_FALSE(f.window->close());
    EXPECT_EQ(back.count(), 2);
}

TEST(SearchWindow, SaveWritesThePickedFolder) {
    Fixture f;
    auto* drive = f.child<QComboBox>("Drive1");
    int rootIndex = drive->findText(QStringLiteral("/"));
    ASSERT_GE(rootIndex, 0);
    drive->setCurrentIndex(rootIndex);
    emit drive->activated(rootIndex);
    EXPECT_EQ(f.window->startFolder(), "/");
    QTest::mouseClick(f.child<QPushButton>("Command1"), Qt::LeftButton);
    EXPECT_EQ(f.store.defaultFolder(), "/");
    f.window->hide();
    f.store.saveDefaultFolder(f.root + "/sub");
    f.window->show();
    EXPECT_EQ(f.window->startFolder(), f.root + "/sub/");

    // A folder whose name holds a line break cannot be kept in the one-line file: said so, and
    // the saved one stays.
    const std::string twoLines = f.root + "/two\nlines";
    fs::create_directory(twoLines);
    f.window->startAt(twoLines);
    QTest::mouseClick(f.child<QPushButton>("Command1"), Qt::LeftButton);
    EXPECT_EQ(f.store.defaultFolder(), f.root + "/sub");
    EXPECT_EQ(f.text("Text1"), QString::fromUtf8(search::kDefaultFolderNameNotSaved));
    expectAllTextsFit(f.window.get(), "a folder name that cannot be saved");
}

} // namespace

namespace {

// A double click on a result is one gesture: it opens the document once.
TEST(SearchWindowHands, DoubleClickOnEveryResultOpensItOnce) {
    Fixture f;
    f.search(QStringLiteral("abc"));
    ResultLines list{f.child<QAbstractItemView>("List1")};
    ASSERT_EQ(list.count(), 4);
    for (int row = 0; row < list.count(); ++row) {
        const std::size_t before = f.launcher.opened.size();
        handDoubleClick(list.view, list.model()->index(row, 0));
        QTest::qWait(20);
        EXPECT_EQ(f.launcher.opened.size(), before + 1) << row;
    }
    // Enter on the selected line opens it too, once.
    list.view->setFocus();
    list.setCurrentRow(1);
    const std::size_t before = f.launcher.opened.size();
    QTest::keyClick(list.view, Qt::Key_Return);
    EXPECT_EQ(f.launcher.opened.size(), before + 1);
    EXPECT_EQ(f.child<QPushButton>("mnuFindFiles")->isEnabled(), true)
        << "Enter on the list starts no search";
}

// A double click on a line of the folder picker enters that folder, once, and the window lives on.
TEST(SearchWindowHands, DoubleClickOnEveryFolderLineEntersIt) {
    Fixture f;
    for (const char* sub : {"sub/a", "sub/b", "sub/c"})
        fs::create_directories(f.root + "/" + sub);
    auto* dir = f.child<search::DirList>("Dir1");
    auto fillFolder = [&](const std::string& folder) {
        QSignalSpy filled(dir, &search::DirList::fillFinished);
        dir->setFolder(folder, false);
        if (!dir->filled()) {
            ASSERT_TRUE(filled.wait(5000));
        }
    };
    fillFolder(f.root + "/sub");
    const int lines = dir->lineCount();
    ASSERT_GE(lines, 4);
    for (int line = 0; line < lines; ++line) {
        fillFolder(f.root + "/sub");
        const std::string target = dir->linePath(line);
        QSignalSpy changed(dir, &search::DirList::folderChanged);
        handDoubleClick(dir, dir->model()->index(line, 0));
        QTest::qWait(30);
        EXPECT_EQ(dir->folder(), target) << line;
        EXPECT_EQ(changed.count(), target == f.root + "/sub" ? 0 : 1) << line;
        if (changed.count() == 1) {
            EXPECT_EQ(f.window->startFolder(), search::withOneSeparator(target)) << line;
        }
    }
}

// The folder picker shows its folders by name, the depth drawn as an indent: a folder's first
// letters go to it, the accessible name reads without blanks, a frame marks the list, and the
// lines are close enough for six of them.
TEST(SearchWindowHands, TheFolderPickerGoesToATypedFolder) {
    Fixture f;
    for (const char* sub : {"sub/alpha", "sub/beta", "sub/报告", "sub/bravo"})
        fs::create_directories(f.root + "/" + sub);
    auto* dir = f.child<search::DirList>("Dir1");
    QSignalSpy filled(dir, &search::DirList::fillFinished);
    dir->setFolder(f.root + "/sub", false);
    if (!dir->filled()) {
        ASSERT_TRUE(filled.wait(5000));
    }
    auto lineOf = [&](const std::string& path) {
        for (int line = 0; line < dir->lineCount(); ++line)
            if (dir->linePath(line) == path)
                return line;
        return -1;
    };
    const int alpha = lineOf(f.root + "/sub/alpha");
    ASSERT_GE(alpha, 0);
    EXPECT_EQ(dir->lineText(alpha), QStringLiteral("alpha")) << "no blanks before the name";
    EXPECT_EQ(dir->model()->index(alpha, 0).data(Qt::DisplayRole).toString(), QStringLiteral("alpha"));
    EXPECT_EQ(dir->lineText(lineOf(f.root + "/sub")), QStringLiteral("sub"));
    EXPECT_EQ(dir->lineText(0), QStringLiteral("/"));
    // Deeper lines are drawn further right.
    dir->scrollToTop();
    QApplication::processEvents(); // the view lays its lines out once it is back in the loop
    const QImage drawn = dir->viewport()->grab().toImage();
    auto firstInk = [&](int line) {
        const QRect r = dir->visualRect(dir->model()->index(line, 0));
        const QRgb blank = drawn.pixel(r.right() - 1, r.center().y());
        for (int x = r.left(); x < r.right(); ++x)
            if (drawn.pixel(x, r.center().y() - 2) != blank || drawn.pixel(x, r.center().y() + 2) != blank)
                return x;
        return -1;
    };
    EXPECT_GE(firstInk(0), 0);
    EXPECT_LT(firstInk(0), firstInk(1));
    dir->setFocus();
    QTest::keyClicks(dir, QStringLiteral("br"));
    EXPECT_EQ(dir->linePath(dir->currentIndex().row()), f.root + "/sub/bravo");
    QTest::qWait(QApplication::keyboardInputInterval() + 100); // a pause ends the typed word
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("报"));
    QApplication::sendEvent(dir, &typed);
    EXPECT_EQ(dir->linePath(dir->currentIndex().row()), f.root + "/sub/报告");
    QSignalSpy changed(dir, &search::DirList::folderChanged);
    QTest::keyClick(dir, Qt::Key_Return);
    QTest::qWait(30);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(f.window->startFolder(), f.root + "/sub/报告/");
    EXPECT_EQ(dir->frameShape(), QFrame::Box);
    EXPECT_GE(dir->viewport()->height() / dir->sizeHintForRow(0), 6) << dir->sizeHintForRow(0);
}

// Esc that closes an open drop-down does only that; with nothing open it leaves the window,
// whichever control has the focus.
TEST(SearchWindowHands, EscapeClosesAnOpenDropDownOnly) {
    Fixture f;
    QSignalSpy back(f.window.get(), &search::SearchWindow::backRequested);
    auto* drive = f.child<QComboBox>("Drive1");
    drive->setFocus();
    drive->showPopup();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup, Qt::Key_Escape);
    QTest::qWait(20);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(back.count(), 0);
    for (const char* name : {"查询", "List1", "Dir1", "Drive1", "mnuFindFiles", "Text3"}) {
        QWidget* control = f.child<QWidget>(name);
        control->setFocus();
        const int before = back.count();
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_EQ(back.count(), before + 1) << name;
    }
}

// A name with a line break or a right-to-left override shows as one line with visible marks;
// the document opened is still the one with exactly those bytes.
TEST(SearchWindowHands, MisleadingNamesShowTheirMarks) {
    Fixture f;
    const std::string broken = f.root + "/two\nlines-xyz.txt";
    const std::string reversed = f.root + "/xyz\xE2\x80\xAEtxt.exe";
    std::ofstream(broken) << "x";
    std::ofstream(reversed) << "x";
    f.search(QStringLiteral("xyz"));
    ResultLines list{f.child<QAbstractItemView>("List1")};
    ASSERT_EQ(list.count(), 2);
    for (int row = 0; row < 2; ++row) {
        const QString line = list.item(row).text();
        EXPECT_FALSE(line.contains(QLatin1Char('\n'))) << line.toStdString();
        EXPECT_FALSE(line.contains(QChar(0x202E))) << line.toStdString();
    }
    EXPECT_EQ(list.item(0).text(), QStringLiteral("two\u240Alines-xyz.txt"));
    EXPECT_EQ(list.item(1).text(), QStringLiteral("xyz<U+202E>txt.exe"));
    f.clickRow(0);
    EXPECT_EQ(f.launcher.opened.back(), "/usr/bin/editor " + broken);
}

// The type box shows the longest reports whole, for four- and eight-letter extensions.
TEST(SearchWindowTextsFit, TheLongestReports) {
    Fixture f;
    for (const char* name : {"报告abc.docx", "资料abc.abcdefgh"})
        std::ofstream(f.root + "/" + name) << "x";
    f.search(QStringLiteral("abc"));
    expectAllTextsFit(f.window.get(), "after the search");
    ResultLines list{f.child<QAbstractItemView>("List1")};
    for (const char* name : {"报告abc.docx", "资料abc.abcdefgh"}) {
        auto lines = list.findItems(QString::fromUtf8(name));
        ASSERT_EQ(lines.size(), 1) << name;
        f.clickRow(list.row(lines.front()));
        EXPECT_TRUE(f.text("Text3").startsWith(QStringLiteral("你选择的是"))) << name;
        expectAllTextsFit(f.window.get(), name);
    }
    EXPECT_EQ(f.text("Text3"), QStringLiteral("你选择的是abcdefgh文件"));
    // The longest report of all: a search stopped inside a folder that did not answer.
    f.child<QLineEdit>("Text1")->setText(QString::fromUtf8(search::kSearchLeftBehindText));
    expectAllTextsFit(f.window.get(), "a search left behind");
}

} // namespace

namespace {

// With no home folder there is no store: the window says so once, and searches all the same.
TEST(SearchWindowHands, NoStoreIsToldOnce) {
    RecordingLauncher launcher;
    Dialogs dialogs;
    search::SearchWindow window(search::ProgramStore(std::string()), launcher, dialogs);
    window.show();
    auto* status = window.findChild<QLineEdit*>("Text1");
    EXPECT_EQ(status->text(), QString::fromUtf8(search::kNoStoreText));
    window.hide();
    status->clear();
    window.show();
    EXPECT_EQ(status->text(), QString());
    auto* drive = window.findChild<QComboBox*>("Drive1");
    EXPECT_GE(drive->findText(QStringLiteral("/")), 0) << "the root is always offered";
}

} // namespace

#include "search/store/options.h"

#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QStringEncoder>
#include <QTimer>
#include <QUrl>

namespace {

// Chooses an action of the menu that opens next, by its text.
void chooseInMenu(const QString& action) {
    QTimer::singleShot(50, [action] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->text() == action) {
                a->trigger();
                menu->close();
                return;
            }
        menu->close();
        FAIL() << "no action " << action.toStdString();
    });
}

TEST(SearchWindowActs, SmartMatchingIsRememberedAndUsed) {
    QTemporaryDir config;
    const std::string file = config.path().toStdString() + "/qiaojiang/qiaojiang.conf";
    Fixture f;
    std::ofstream(f.root + "/电路图.pdf") << "x";
    {
        search::SearchWindow window(f.store, f.launcher, f.dialogs, search::SearchOptions(file));
        auto* box = window.findChild<QCheckBox*>(QStringLiteral("智能匹配"));
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isChecked()) << "off by default";
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        EXPECT_TRUE(box->isChecked());
    }
    EXPECT_TRUE(search::SearchOptions(file).smartMatching());
    search::SearchWindow window(f.store, f.launcher, f.dialogs, search::SearchOptions(file));
    window.show();
    EXPECT_TRUE(window.findChild<QCheckBox*>(QStringLiteral("智能匹配"))->isChecked());
    QSignalSpy done(&window, &search::SearchWindow::searchFinished);
    window.findChild<QLineEdit*>(QStringLiteral("查询"))->setText(QStringLiteral("dlt"));
    QTest::keyClick(window.findChild<QLineEdit*>(QStringLiteral("查询")), Qt::Key_Return);
    ASSERT_TRUE(done.wait(15000));
    ResultLines list{window.findChild<QAbstractItemView*>(QStringLiteral("List1"))};
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0).text(), QStringLiteral("电路图.pdf"));
}

// What the walk has settled shows in the list while it goes on, in the walk's order; the summary
// comes at the end as ever.
TEST(SearchWindowActs, ResultsShowAsTheWalkGoes) {
    Fixture f;
    for (const char* p : {"a/hit-1.doc", "b/hit-2.doc", "c/hit-3.doc"}) {
        fs::create_directories(fs::path(f.root + "/" + p).parent_path());
        std::ofstream(f.root + "/" + p) << "x";
    }
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    auto endsWith = [](const std::string& folder, const char* tail) {
        return folder.size() >= 3 && folder.compare(folder.size() - 3, 3, tail) == 0;
    };
    // A slow folder (b), then one that does not answer until let go (c).
    f.window->setWalkHook([&](const std::string& folder) {
        if (endsWith(folder, "/b/"))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (endsWith(folder, "/c/")) {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return release; });
        }
    });
    QSignalSpy done(f.window.get(), &search::SearchWindow::searchFinished);
    f.child<QLineEdit>("查询")->setText(QStringLiteral("hit-"));
    QTest::keyClick(f.child<QLineEdit>("查询"), Qt::Key_Return);
    ResultLines list{f.child<QAbstractItemView>("List1")};
    for (int i = 0; i < 100 && list.count() < 2; ++i)
        QTest::qWait(20);
    EXPECT_EQ(list.count(), 2) << "what lies before the held folder shows at once";
    EXPECT_TRUE(f.window->searching());
    EXPECT_EQ(list.item(0).text(), QStringLiteral("hit-1.doc"));
    EXPECT_EQ(list.item(1).text(), QStringLiteral("hit-2.doc"));
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    ASSERT_TRUE(done.wait(15000));
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(2).text(), QStringLiteral("hit-3.doc"));
    EXPECT_TRUE(f.text("Text1").startsWith(QStringLiteral("共找到  3 ")));
    f.window->setWalkHook({});
}

// Same-named results are told apart by their tooltip and the status line; the menu acts on a
// result without opening it, and a dragged line carries its document.
TEST(SearchWindowActs, TooltipStatusMenuAndDrag) {
    Fixture f;
    f.search(QStringLiteral("abc"));
    ResultLines list{f.child<QAbstractItemView>("List1")};
    const int row = 3; // sub/深处abc.doc
    ASSERT_EQ(list.item(row).text(), QStringLiteral("深处abc.doc"));
    const QString path = QString::fromStdString(f.root + "/sub/深处abc.doc");
    EXPECT_EQ(list.item(row).toolTip(), path);
    const QString summary = f.text("Text1");
    list.setCurrentRow(row);
    // The folder whole, or shortened at its start where the line is too short for it (the
    // temporary folder's name has letters of any width).
    const QString shown = f.text("Text1");
    const QString start = summary + QStringLiteral("　　所在文件夹：");
    const QString folder = QString::fromStdString(f.root + "/sub/");
    EXPECT_TRUE(shown == start + folder || (shown.startsWith(start + QStringLiteral("…")) &&
                                            folder.endsWith(shown.mid(start.size() + 1))))
        << shown.toStdString();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(list.viewport(), &leave);
    EXPECT_EQ(f.text("Text1"), summary) << "the folder goes with the mouse";

    const QPoint at = list.visualItemRect(list.item(row)).center();
    const std::size_t opened = f.launcher.opened.size();
    chooseInMenu(QStringLiteral("复制路径"));
    emit list.view->customContextMenuRequested(at);
    EXPECT_EQ(f.launcher.opened.size(), opened) << "a right-click opens nothing";
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text(), path);
    EXPECT_EQ(copied->data(QStringLiteral("text/uri-list")),
              QUrl::fromLocalFile(path).toEncoded() + QByteArray("\r\n"));

    chooseInMenu(QStringLiteral("打开所在文件夹"));
    emit list.view->customContextMenuRequested(at);
    EXPECT_EQ(f.launcher.opened.back(), "show " + path.toStdString());
    f.launcher.showFails = true;
    chooseInMenu(QStringLiteral("打开所在文件夹"));
    emit list.view->customContextMenuRequested(at);
    EXPECT_EQ(f.text("Text1"), QStringLiteral("程序打开错误！")) << "a folder nothing could show is said so";
    f.launcher.showFails = false;
    chooseInMenu(QStringLiteral("打开"));
    emit list.view->customContextMenuRequested(at);
    EXPECT_EQ(f.launcher.opened.back(), "default " + path.toStdString());

    std::unique_ptr<QMimeData> dragged(list.model()->mimeData({list.model()->index(row, 0)}));
    ASSERT_NE(dragged, nullptr);
    EXPECT_EQ(dragged->urls(), QList<QUrl>{QUrl::fromLocalFile(path)});
}

// The mouse over a result shows its folder beside the summary, which stays in view: a folder
// too long for the line is shortened at its start, and the line keeps its designed face.
TEST(SearchWindowActs, TheSummaryStaysBesideTheHoveredFolder) {
    Fixture f;
    const std::string deep =
        f.root + "/一个很长的文件夹名字用来测试/第二层也是很长的文件夹/third-level-folder";
    fs::create_directories(deep);
    std::ofstream(deep + "/深处的abc.txt") << "x";
    f.search(QStringLiteral("abc"));
    const QString summary = f.text("Text1");
    ASSERT_TRUE(summary.startsWith(QStringLiteral("共找到  5 个文件")));
    ResultLines list{f.child<QAbstractItemView>("List1")};
    const QFont design = f.child<QLineEdit>("Text1")->font();
    for (const char* name : {"深处abc.doc", "深处的abc.txt"}) {
        auto lines = list.findItems(QString::fromUtf8(name));
        ASSERT_EQ(lines.size(), 1) << name;
        QTest::mouseMove(list.viewport(), list.visualItemRect(lines.front()).center());
        const QString shown = f.text("Text1");
        EXPECT_TRUE(shown.startsWith(summary + QStringLiteral("　　所在文件夹："))) << shown.toStdString();
        EXPECT_TRUE(platform::textFits(f.child<QWidget>("Text1"))) << shown.toStdString();
        const QFont now = f.child<QLineEdit>("Text1")->font();
        EXPECT_EQ(now, design) << "not shrunk to make room: " << now.family().toStdString() << " "
                               << now.pointSizeF() << " for " << design.family().toStdString() << " "
                               << design.pointSizeF();
    }
    const QString shown = f.text("Text1");
    EXPECT_TRUE(shown.contains(QStringLiteral("…"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/third-level-folder/")))
        << "the end of the path, which names it";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(list.viewport(), &leave);
    EXPECT_EQ(f.text("Text1"), summary);
}

// 复制路径 on a name in GBK bytes copies text that names the file: on a UTF-8 desktop no text
// does, so the file URI stands for it; where file names are GBK, the GBK reading. The uri-list
// keeps the bytes either way, and a dragged line carries the same.
TEST(SearchWindowActs, ACopiedGbkPathNamesTheFile) {
    Fixture f;
    const std::string gbk = f.root + "/\xb5\xe7\xc2\xb7-abc.doc"; // 电路-abc.doc
    std::ofstream(gbk) << "x";
    f.search(QStringLiteral("abc"));
    ResultLines list{f.child<QAbstractItemView>("List1")};
    auto lines = list.findItems(QStringLiteral("电路-abc.doc"));
    ASSERT_EQ(lines.size(), 1);
    const QPoint at = list.visualItemRect(lines.front()).center();
    const QByteArray uri = QByteArray::fromStdString(search::fileUri(gbk));
    auto copy = [&] {
        chooseInMenu(QStringLiteral("复制路径"));
        emit list.view->customContextMenuRequested(at);
        return QApplication::clipboard()->mimeData();
    };
    const QMimeData* copied = copy();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text(), QString::fromLatin1(uri)) << "not the legible path, which names no file";
    EXPECT_EQ(copied->data(QStringLiteral("text/uri-list")), uri + "\r\n");

    qputenv("G_FILENAME_ENCODING", "GBK");
    copied = copy();
    std::unique_ptr<QMimeData> dragged(
        list.model()->mimeData({list.model()->index(list.row(lines.front()), 0)}));
    qunsetenv("G_FILENAME_ENCODING");
    ASSERT_NE(copied, nullptr);
    const QString text = QString::fromStdString(f.root) + QStringLiteral("/电路-abc.doc");
    EXPECT_EQ(copied->text(), text);
    EXPECT_EQ(QStringEncoder("GBK").encode(copied->text()), QByteArray::fromStdString(gbk))
        << "the very bytes";
    EXPECT_EQ(copied->data(QStringLiteral("text/uri-list")), uri + "\r\n");
    EXPECT_EQ(dragged->text(), text);
    unlink(gbk.c_str()); // the temporary folder's removal skips a name that is not UTF-8
}

} // namespace

namespace {

// A folder of many folders: the picker lists them all, in order, and the window answers events
// while the list fills.
TEST(SearchWindowHands, TheFolderPickerFillsWithoutHoldingTheWindowUp) {
    QTemporaryDir dir;
    const std::string big = dir.path().toStdString();
    const int count = 12000;
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(mkdir((big + "/f" + std::to_string(100000 + (i * 7919) % count)).c_str(), 0755), 0);
    search::DirList picker;
    picker.show();
    QSignalSpy filled(&picker, &search::DirList::fillFinished);
    bool answered = false;
    picker.setFolder(big, false);
    QTimer::singleShot(0, [&] { answered = !picker.filled(); });
    ASSERT_TRUE(filled.wait(20000));
    EXPECT_TRUE(answered) << "an event was handled before the list was full";
    const int chain = picker.lineCount() - count;
    ASSERT_GT(chain, 0);
    for (int i = 1; i < count; ++i)
        ASSERT_LT(picker.linePath(chain + i - 1), picker.linePath(chain + i)) << i;
    EXPECT_EQ(picker.linePath(chain), big + "/f100000");
}

// A folder whose listing does not come back (a share whose server has gone) holds nothing up:
// choosing another folder meanwhile shows that one at once, and the late answer is dropped.
TEST(SearchWindowHands, AFolderThatDoesNotAnswerHoldsNothingUp) {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    search::DirList picker(nullptr, [&](const std::string& folder, const std::atomic<bool>*) {
        if (folder == "/stuck") {
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return release; });
            return std::vector<std::string>{"late"};
        }
        return std::vector<std::string>{"a", "b"};
    });
    picker.show();
    picker.setFolder("/stuck", false);
    QElapsedTimer clock;
    clock.start();
    QSignalSpy filled(&picker, &search::DirList::fillFinished);
    picker.setFolder("/other", true);
    EXPECT_LT(clock.elapsed(), 1000) << "the picker did not wait for the stuck listing";
    ASSERT_TRUE(filled.wait(5000));
    EXPECT_EQ(picker.linePath(picker.lineCount() - 1), "/other/b");
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    QTest::qWait(200);
    EXPECT_EQ(picker.lineCount(), 4) << "/, other, a, b: the late lines are not added";
}

// A question that may not come back is waited for as long as the asker cares to; a late
// answer goes where the asker said.
TEST(SearchWindowHands, AnAnswerThatComesLateGoesToItsLateHandler) {
    auto fast = base::AnswerAside::ask([] { return true; }, [](bool) { ADD_FAILURE() << "not late"; });
    EXPECT_EQ(fast->waitFor(std::chrono::milliseconds(5000)), true);

    std::atomic<int> late{-1};
    QElapsedTimer clock;
    clock.start();
    auto slow = base::AnswerAside::ask(
        [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return false;
        },
        [&](bool answer) { late = answer; });
    EXPECT_EQ(slow->waitFor(std::chrono::milliseconds(20)), std::nullopt);
    EXPECT_LT(clock.elapsed(), 250);
    for (int i = 0; i < 100 && late < 0; ++i)
        QTest::qWait(20);
    EXPECT_EQ(late, 0);
}

} // namespace

namespace {

// Esc in the middle of a search stops it: the list shows what was found so far, the summary
// counts it, and the button is back.
TEST(SearchWindowHands, EscapeStopsARunningSearch) {
    Fixture f;
    for (int i = 0; i < 4000; ++i) {
        const std::string folder = f.root + "/many/d" + std::to_string(i);
        fs::create_directories(folder);
        std::ofstream(folder + "/hit.txt") << "x";
    }
    QSignalSpy done(f.window.get(), &search::SearchWindow::searchFinished);
    QSignalSpy back(f.window.get(), &search::SearchWindow::backRequested);
    auto* text = f.child<QLineEdit>("查询");
    text->setText(QStringLiteral("hit"));
    QTest::keyClick(text, Qt::Key_Return);
    ASSERT_TRUE(f.window->searching());
    QTest::keyClick(text, Qt::Key_Escape);
    ASSERT_TRUE(done.wait(15000));
    EXPECT_EQ(back.count(), 0) << "Esc during a search stops it and stays";
    const int listed = ResultLines{f.child<QAbstractItemView>("List1")}.count();
    EXPECT_LT(listed, 3001);
    EXPECT_EQ(f.text("Text1"), QStringLiteral("共找到  %1 个文件匹配 \"*hit*.*\"").arg(listed));
    EXPECT_TRUE(f.child<QPushButton>("mnuFindFiles")->isEnabled());
}

} // namespace

#include "desktop/qt_dialogs.h"
#include "search/move/file_stem.h"

#include <QFileDialog>

namespace {

// The part a rename replaces: the name without its extension, as desktop save dialogs select it.
TEST(MoveDialog, TheStemIsTheNameWithoutItsExtension) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"archive2.tar.gz", "archive2"},
        {"backup.TAR.XZ", "backup"},
        {"报告.docx", "报告"},
        {"a.b.c.pdf", "a.b.c"},
        {"README", "README"},
        {".bashrc", ".bashrc"},
        {".config.old", ".config"},
        {"notes.", "notes"},
        {".tar.gz", ".tar"},
        {"", ""},
    };
    for (const auto& [name, stem] : cases)
        EXPECT_EQ(search::fileStem(name), stem) << name;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Answers the move dialog when it is up: checks what the name box shows and selects, types into
// it as a hand does, and presses Enter (or Esc).
void answerMoveDialog(const QString& shown, const QString& selected, const QString& typed,
                      bool cancel = false, int tries = 200) {
    QTimer::singleShot(50, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        // Up, with the focus in its name box, as a hand finds it (a busy machine takes a while).
        if (!name || !name->hasFocus()) {
            if (tries > 0)
                answerMoveDialog(shown, selected, typed, cancel, tries - 1);
            else
                ADD_FAILURE() << "the move dialog did not come up ready for typing";
            return;
        }
        EXPECT_EQ(name->text(), shown);
        EXPECT_EQ(name->selectedText(), selected);
        QTest::keyClicks(name, typed);
        QTest::keyClick(name, cancel ? Qt::Key_Escape : Qt::Key_Return);
    });
}

// A move through the real dialog: a typed word replaces the name without its extension, in the
// folder the dialog shows; the focus comes back to the list, on the moved entry; a destination
// that is taken moves nothing and says so.
TEST(SearchWindowMoves, ATypedNameRenamesInPlaceAndKeepsTheType) {
    Fixture f;
    std::ofstream(f.root + "/archive2.tar.gz") << "archive";
    std::ofstream(f.root + "/taken.tar.gz") << "taken";
    platform::QtDialogs dialogs;
    search::SearchWindow window(f.store, f.launcher, dialogs);
    dialogs.setParent(&window);
    window.show();
    searchIn(window, QStringLiteral("a"));
    ResultLines list{window.findChild<QAbstractItemView*>(QStringLiteral("List1"))};
    auto found = list.findItems(QStringLiteral("archive2.tar.gz"));
    ASSERT_EQ(found.size(), 1);
    const int row = list.row(found.front());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(found.front()).center());
    const std::size_t opened = f.launcher.opened.size();

    auto* move = window.findChild<QPushButton*>(QStringLiteral("YiDong"));
    QSignalSpy moved(&window, &search::SearchWindow::moveFinished);
    QSignalSpy back(&window, &search::SearchWindow::backRequested);
    answerMoveDialog(QStringLiteral("archive2.tar.gz"), QStringLiteral("archive2"), QStringLiteral("(2)"));
    QTest::mouseClick(move, Qt::LeftButton);
    ASSERT_TRUE(moved.wait(15000));
    EXPECT_TRUE(fs::exists(f.root + "/(2).tar.gz"));
    EXPECT_FALSE(fs::exists(f.root + "/archive2.tar.gz"));
    EXPECT_EQ(list.item(row).text(), QStringLiteral("(2).tar.gz"));
    EXPECT_EQ(window.focusWidget(), list.view) << "not on 返     回";
    EXPECT_EQ(list.currentRow(), row);
    QTest::keyClick(list.view, Qt::Key_Return);
    EXPECT_EQ(back.count(), 0);
    ASSERT_EQ(f.launcher.opened.size(), opened + 1); // Enter opens the moved entry
    EXPECT_EQ(f.launcher.opened.back(), "default " + f.root + "/(2).tar.gz");

    // Another name that is taken: nothing moves, and the status line says why. The keys alone
    // reach the button.
    answerMoveDialog(QStringLiteral("(2).tar.gz"), QStringLiteral("(2)"), QStringLiteral("taken"));
    move->setFocus();
    QTest::keyClick(move, Qt::Key_Space);
    QTest::qWait(50);
    EXPECT_TRUE(fs::exists(f.root + "/(2).tar.gz"));
    EXPECT_EQ(slurp(f.root + "/taken.tar.gz"), "taken");
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(),
              QStringLiteral("目标位置已有同名文件，没有移动。"));
    EXPECT_EQ(window.focusWidget(), list.view);

    // Esc in the dialog moves nothing and says nothing: the report of the last opening stays.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
    const QString report = window.findChild<QLineEdit*>(QStringLiteral("Text1"))->text();
    ASSERT_TRUE(report.endsWith(QStringLiteral("...(2).tar"))) << report.toStdString();
    answerMoveDialog(QStringLiteral("(2).tar.gz"), QStringLiteral("(2)"), QStringLiteral("x"), true);
    QTest::mouseClick(move, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_TRUE(fs::exists(f.root + "/(2).tar.gz"));
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), report);
}

// A document in a folder whose name the dialog cannot list (GBK): the dialog opens above it with
// that folder in the name box, so that a typed word renames the document where it is, and the
// dialog accepted as it came moves nothing (it never lands in another folder).
TEST(SearchWindowMoves, InAFolderTheDialogCannotListTheNameBoxNamesIt) {
    Fixture f;
    const std::string gbk = f.root + "/\xb5\xe7\xc2\xb7"; // 电路 in GBK
    fs::create_directory(gbk);
    std::ofstream(gbk + "/archive3.tar.gz") << "archive";
    platform::QtDialogs dialogs;
    search::SearchWindow window(f.store, f.launcher, dialogs);
    dialogs.setParent(&window);
    window.show();
    searchIn(window, QStringLiteral("archive3"));
    ResultLines list{window.findChild<QAbstractItemView*>(QStringLiteral("List1"))};
    ASSERT_EQ(list.count(), 1);
    list.setCurrentRow(0);
    auto* move = window.findChild<QPushButton*>(QStringLiteral("YiDong"));
    QSignalSpy moved(&window, &search::SearchWindow::moveFinished);
    answerMoveDialog(QStringLiteral("电路/archive3.tar.gz"), QStringLiteral("archive3"), QStringLiteral(""));
    QTest::mouseClick(move, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(slurp(gbk + "/archive3.tar.gz"), "archive") << "accepted as it came: nothing moves";
    answerMoveDialog(QStringLiteral("电路/archive3.tar.gz"), QStringLiteral("archive3"),
                     QStringLiteral("(3)"));
    QTest::mouseClick(move, Qt::LeftButton);
    ASSERT_TRUE(moved.wait(15000));
    EXPECT_EQ(slurp(gbk + "/(3).tar.gz"), "archive");
    EXPECT_FALSE(fs::exists(gbk + "/archive3.tar.gz"));
}

} // namespace

// 即时 is off by default and remembered; on, each change of the text lists what the index of the
// start folder holds, as the walk would list it, and the status line says how many names the
// index holds and how fresh it is; a file made outside shows at the next change of the text.
TEST(SearchWindowActs, InstantResultsComeFromTheIndex) {
    QTemporaryDir config, cache;
    const QByteArray cacheWas = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    const std::string file = config.path().toStdString() + "/qiaojiang/qiaojiang.conf";
    Fixture f;
    search::SearchWindow window(f.store, f.launcher, f.dialogs, search::SearchOptions(file));
    window.show();
    auto* box = window.findChild<QCheckBox*>(QStringLiteral("即时"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked()) << "off by default";
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    ASSERT_TRUE(box->isChecked());
    EXPECT_TRUE(search::SearchOptions(file).instantSearch());
    auto* text = window.findChild<QLineEdit*>(QStringLiteral("查询"));
    auto* status = window.findChild<QLineEdit*>(QStringLiteral("Text1"));
    ResultLines list{window.findChild<QAbstractItemView*>(QStringLiteral("List1"))};
    const auto names = [&] { return list.texts(); };
    QTest::keyClicks(text, QStringLiteral("ab"));
    const QStringList walked = {QStringLiteral("README-abc"), QStringLiteral("notes-abc.txt"),
                                QStringLiteral("手册abc.pdf"), QStringLiteral("深处abc.doc")};
    EXPECT_TRUE(QTest::qWaitFor([&] { return names() == walked; }, 15000)) << names().join(" ").toStdString();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return status->text().contains(QStringLiteral("索引 5 个文件 · ")); }, 5000))
        << status->text().toStdString();
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("共找到  4 个文件匹配 \"*ab*.*\"")))
        << status->text().toStdString();
    // The index keeps names alone: each line's size and time are read after it is shown.
    std::ofstream(f.root + "/手册abc.pdf") << "a manual of 27 bytes, here\n";
    fs::last_write_time(f.root + "/手册abc.pdf",
                        fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
    const auto cell = [&](int row, search::ResultColumn column) {
        return list.model()->index(row, static_cast<int>(column)).data().toString();
    };
    QTest::keyClick(text, Qt::Key_Backspace);
    QTest::keyClicks(text, QStringLiteral("b"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell(2, search::ResultColumn::Size) == "27 B"; }, 15000))
        << cell(2, search::ResultColumn::Size).toStdString();
    EXPECT_EQ(cell(0, search::ResultColumn::Size), "1 B");
    struct stat st {};
    ASSERT_EQ(stat((f.root + "/手册abc.pdf").c_str(), &st), 0);
    EXPECT_EQ(cell(2, search::ResultColumn::Modified), QString::fromStdString(search::timeText(st.st_mtime)));
    std::ofstream(f.root + "/sub/新abc.txt") << "x";
    fs::remove(f.root + "/notes-abc.txt");
    QTest::keyClick(text, Qt::Key_C);
    const QStringList after = {QStringLiteral("README-abc"), QStringLiteral("手册abc.pdf"),
                               QStringLiteral("新abc.txt"), QStringLiteral("深处abc.doc")};
    EXPECT_TRUE(QTest::qWaitFor([&] { return names() == after; }, 15000)) << names().join(" ").toStdString();
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("共找到  4 个文件匹配 \"*abc*.*\"")))
        << status->text().toStdString();

    // Shown again on another folder: the list is that folder's, never the last one's.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("退出")), Qt::LeftButton);
    window.hide();
    f.store.saveDefaultFolder(f.root + "/sub");
    window.show();
    const QStringList inSub = {QStringLiteral("新abc.txt"), QStringLiteral("深处abc.doc")};
    EXPECT_TRUE(QTest::qWaitFor([&] { return names() == inSub; }, 15000)) << names().join(" ").toStdString();
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("共找到  2 个文件匹配 \"*abc*.*\"")))
        << status->text().toStdString();

    // A kind chosen is asked of the index, which finds that kind alone as a walk would (its cap
    // counting that kind alone), and the summary says what is shown of it.
    auto* kinds = window.findChild<QComboBox*>(QStringLiteral("类型"));
    ASSERT_NE(kinds, nullptr);
    kinds->setFocus();
    QTest::keyClick(kinds, Qt::Key_Down); // 文档
    EXPECT_TRUE(
        status->text().startsWith(QStringLiteral("共找到  2 个文件匹配 \"*abc*.*\"，显示文档 2 个　　索引 ")))
        << status->text().toStdString();
    QTest::keyClick(kinds, Qt::Key_Down); // 图纸
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return status->text().startsWith(
                QStringLiteral("共找到  0 个文件匹配 \"*abc*.*\"，显示图纸 0 个　　索引 "));
        },
        15000))
        << status->text().toStdString();
    EXPECT_EQ(list.count(), 0);
    QTest::keyClick(kinds, Qt::Key_Up);
    QTest::keyClick(kinds, Qt::Key_Up); // 全部 again: the index is asked for every kind
    EXPECT_TRUE(QTest::qWaitFor([&] { return names() == inSub; }, 15000)) << names().join(" ").toStdString();
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("共找到  2 个文件匹配 \"*abc*.*\"　　索引 ")))
        << status->text().toStdString();
    qputenv("XDG_CACHE_HOME", cacheWas);
}

// An index that cannot be written to the cache folder still answers, and the status line says it
// was not kept, so that a slow next start is no surprise.
TEST(SearchWindowActs, AnIndexThatCannotBeKeptSaysSo) {
    QTemporaryDir config;
    qputenv("XDG_CACHE_HOME", "/dev/null/cache");
    Fixture f;
    search::SearchWindow window(f.store, f.launcher, f.dialogs,
                                search::SearchOptions(config.path().toStdString() + "/qiaojiang.conf"));
    window.show();
    auto* box = window.findChild<QCheckBox*>(QStringLiteral("即时"));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    QTest::keyClicks(window.findChild<QLineEdit*>(QStringLiteral("查询")), QStringLiteral("abc"));
    auto* status = window.findChild<QLineEdit*>(QStringLiteral("Text1"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return status->text().endsWith(QString::fromUtf8(search::kIndexNotKept)); }, 15000))
        << status->text().toStdString();
    EXPECT_TRUE(
        status->text().startsWith(QStringLiteral("共找到  4 个文件匹配 \"*abc*.*\"　　索引 5 个文件 · ")))
        << status->text().toStdString();
    qunsetenv("XDG_CACHE_HOME");
}

#include "search/open/desktop_programs.h"

#include <QContextMenuEvent>

namespace {

// The desktop's programs as a test sets them: for .txt two editors, the default first; for
// anything else none. Remembers what it was asked to open.
struct FakePrograms : search::DesktopPrograms {
    std::vector<std::string> opened;
    bool starts = true;
    std::vector<search::DesktopProgram> programsFor(const std::string& path) override {
        if (!path.ends_with(".txt"))
            return {};
        return {{"editor-b.desktop", "编辑器乙", "accessories-text-editor"},
                {"editor-a.desktop", "编辑器甲", ""}};
    }
    bool openWith(const std::string& id, const std::string& path) override {
        opened.push_back(id + " " + path);
        return starts;
    }
};

QStringList actionTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << a->text();
    return texts;
}

// Right-clicks the line, then chooses `program` in the submenu of 打开方式 (or `entry`) of the menu
// that opens; records what each menu offered. An empty `program` only looks.
struct OpenWithHand {
    QStringList menu, submenu;
    bool submenuEnabled = false;
    QString entry = QStringLiteral("打开方式");

    void run(ResultLines& list, const ResultLine& line, const QString& program) {
        QTimer::singleShot(50, [this, program] {
            auto* top = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(top, nullptr);
            menu = actionTexts(top);
            QAction* with = nullptr;
            for (QAction* a : top->actions())
                if (a->text() == entry)
                    with = a;
            if (!with || !with->menu()) {
                top->close();
                return;
            }
            submenuEnabled = with->isEnabled();
            submenu = actionTexts(with->menu());
            if (program.isEmpty() || !submenuEnabled) {
                top->close();
                return;
            }
            // The entry of the submenu chosen as a click chooses it: the menu closes, the entry
            // acts. (How the offscreen platform's menus take clicks and keys differs between Qt
            // versions; the entries and what they do are this program's.)
            for (QAction* a : with->menu()->actions())
                if (a->text() == program) {
                    top->close();
                    a->trigger();
                    return;
                }
            top->close();
        });
        // The right button's press as the window system hands it to the list.
        const QPoint at = list.visualItemRect(line).center();
        QTest::mousePress(list.viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(list.viewport(), &click);
        QTest::mouseRelease(list.viewport(), Qt::RightButton, {}, at);
    }
};

} // namespace

// 打开方式 in a result's menu lists the desktop's programs for the document's type, the default
// first; choosing one opens that document with it and with nothing else; a document the desktop
// has no program for shows the entry greyed, and a program that does not start is said.
TEST(SearchWindowActs, OpenWithListsTheDesktopsProgramsAndOpensWithTheChosenOne) {
    Fixture f;
    FakePrograms programs;
    f.window->setDesktopPrograms(&programs);
    f.search(QStringLiteral("abc"));
    ResultLines list{f.child<QAbstractItemView>("List1")};
    const QList<ResultLine> notes = list.findItems(QStringLiteral("notes-abc.txt"));
    const QList<ResultLine> manual = list.findItems(QStringLiteral("手册abc.pdf"));
    ASSERT_EQ(notes.size(), 1);
    ASSERT_EQ(manual.size(), 1);
    const std::string path = f.root + "/notes-abc.txt";
    const std::size_t launched = f.launcher.opened.size();

    OpenWithHand hand;
    hand.run(list, notes[0], QStringLiteral("编辑器甲"));
    EXPECT_EQ(hand.menu, (QStringList{"打开", "打开所在文件夹", "打开方式", "复制路径", "移动该文件到。。",
                                      "", "排序方式"}));
    EXPECT_TRUE(hand.submenuEnabled);
    EXPECT_EQ(hand.submenu, (QStringList{"编辑器乙", "编辑器甲"}));
    EXPECT_EQ(programs.opened, std::vector<std::string>{"editor-a.desktop " + path});
    EXPECT_EQ(f.launcher.opened.size(), launched) << "opened with the chosen program only";

    OpenWithHand none;
    none.run(list, manual[0], {});
    EXPECT_FALSE(none.submenuEnabled);
    EXPECT_TRUE(none.submenu.isEmpty());

    programs.starts = false;
    OpenWithHand refused;
    refused.run(list, notes[0], QStringLiteral("编辑器乙"));
    ASSERT_EQ(programs.opened.size(), 2u);
    EXPECT_EQ(programs.opened.back(), "editor-b.desktop " + path);
    EXPECT_EQ(f.text("Text1"), QString::fromUtf8(search::kOpenWithFailed));
}

// 排序方式 in a result's menu sorts the list as a click on a column's header does, also at the
// designed width where the headers are not shown: names by their reading, the reverse order, and
// the walk's order back by 序号.
TEST(SearchWindowActs, TheMenuSortsTheListAtTheDesignedWidth) {
    Fixture f;
    f.search(QStringLiteral("abc"));
    ResultLines list{f.child<QAbstractItemView>("List1")};
    const QStringList walked = list.texts();
    ASSERT_EQ(walked, (QStringList{"README-abc", "notes-abc.txt", "手册abc.pdf", "深处abc.doc"}));
    const auto choose = [&](const char* entry) {
        OpenWithHand hand;
        hand.entry = QStringLiteral("排序方式");
        hand.run(list, list.item(0), QString::fromUtf8(entry));
        QTest::qWait(100);
        return hand.submenu;
    };
    EXPECT_EQ(choose("名称"), (QStringList{"名称", "所在文件夹", "大小", "修改时间", "序号", "", "倒序"}));
    EXPECT_EQ(list.texts(), (QStringList{"notes-abc.txt", "README-abc", "深处abc.doc", "手册abc.pdf"}));
    choose("倒序");
    EXPECT_EQ(list.texts(), (QStringList{"手册abc.pdf", "深处abc.doc", "README-abc", "notes-abc.txt"}));
    choose("序号");
    EXPECT_EQ(list.texts(), walked);
}

namespace {

// Runs `act` on the dialog of the folders left out once it is up.
void onExcludedDialog(std::function<void(search::ExcludedFoldersDialog&)> act) {
    QTimer::singleShot(100, [act] {
        auto* dialog = qobject_cast<search::ExcludedFoldersDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

void clickLine(search::ExcludedFoldersDialog& dialog, const QString& text) {
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("excludedList"));
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
}

} // namespace

// A name typed into the prompt and a name of any bytes are added, once each; a line chosen with
// the mouse is removed; the list shows each legibly and gives back its bytes.
TEST(ExcludedFoldersDialog, AddsAndRemovesByHand) {
    const std::string gbk = "\xb9\xa4\xb3\xcc"; // 工程 in GBK
    std::vector<std::optional<std::string>> answers = {gbk, gbk, std::nullopt};
    search::ExcludedFoldersDialog dialog({".git", "/srv/old"}, nullptr, {}, [&](QWidget*) {
        auto a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* remove = dialog.findChild<QPushButton*>(QStringLiteral("remove"));
    EXPECT_FALSE(remove->isEnabled()) << "nothing chosen to remove";
    QTimer::singleShot(100, [] {
        auto* prompt = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(prompt, nullptr);
        QTest::keyClicks(prompt->focusWidget(), QStringLiteral("  build  "));
        QTest::keyClick(prompt->focusWidget(), Qt::Key_Return);
    });
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("addName")), Qt::LeftButton);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("addFolder")), Qt::LeftButton);
    EXPECT_EQ(dialog.folders(), (std::vector<std::string>{".git", "/srv/old", "build", gbk}));
    clickLine(dialog, QStringLiteral("/srv/old"));
    ASSERT_TRUE(remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(dialog.folders(), (std::vector<std::string>{".git", "build", gbk}));
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The common folders are left out of a search at first; the dialog opened from the folder
// picker's menu takes one off the list (确定 by Enter) and the next search enters it; Esc leaves
// the list as it was. The instant results leave out the same folders.
TEST(SearchWindowActs, FoldersLeftOutAreEditedFromThePicker) {
    QTemporaryDir config, cache;
    const QByteArray cacheWas = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    const std::string file = config.path().toStdString() + "/qiaojiang/qiaojiang.conf";
    Fixture f;
    for (const char* p : {"/node_modules/pkg/dep-abc.js", "/.git/x/abc.pack", "/sub/NODE_MODULES/b-abc.js"}) {
        fs::create_directories(fs::path(f.root + p).parent_path());
        std::ofstream(f.root + p) << "x";
    }
    search::SearchWindow window(f.store, f.launcher, f.dialogs, search::SearchOptions(file));
    window.show();
    auto* text = window.findChild<QLineEdit*>(QStringLiteral("查询"));
    ResultLines list{window.findChild<QAbstractItemView*>(QStringLiteral("List1"))};
    const auto names = [&] { return list.texts(); };
    const auto search = [&] {
        QSignalSpy done(&window, &search::SearchWindow::searchFinished);
        text->setText(QStringLiteral("abc"));
        QTest::keyClick(text, Qt::Key_Return);
        EXPECT_TRUE(done.wait(15000));
        return names();
    };
    const QStringList common = {QStringLiteral("README-abc"), QStringLiteral("notes-abc.txt"),
                                QStringLiteral("手册abc.pdf"), QStringLiteral("深处abc.doc")};
    EXPECT_EQ(search(), common);
    // From the index: the same folders left out, before and after the list changes.
    auto* box = window.findChild<QCheckBox*>(QStringLiteral("即时"));
    const auto fromIndex = [&](const QStringList& expected) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        ASSERT_TRUE(box->isChecked());
        text->clear();
        QTest::keyClicks(text, QStringLiteral("abc"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return names() == expected; }, 15000))
            << names().join(" ").toStdString();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    };
    fromIndex(common);

    auto* picker = window.findChild<QAbstractItemView*>(QStringLiteral("Dir1"));
    ASSERT_NE(picker, nullptr);
    const auto openDialog = [&] {
        chooseInMenu(QString::fromUtf8(search::kExcludedMenuAction));
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 10),
                               picker->viewport()->mapToGlobal(QPoint(20, 10)));
        QApplication::sendEvent(picker->viewport(), &menu);
    };
    onExcludedDialog([](search::ExcludedFoldersDialog& d) {
        clickLine(d, QStringLiteral(".git"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("remove")), Qt::LeftButton);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    openDialog();
    EXPECT_EQ(search::SearchOptions(file).excludedFolders(), search::SearchOptions::defaultExcludedFolders());
    onExcludedDialog([](search::ExcludedFoldersDialog& d) {
        clickLine(d, QStringLiteral("node_modules"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("remove")), Qt::LeftButton);
        QTest::keyClick(d.findChild<QListWidget*>(QStringLiteral("excludedList")), Qt::Key_Return);
    });
    openDialog();
    EXPECT_EQ(search::SearchOptions(file).excludedFolders(),
              (std::vector<std::string>{".git", "$RECYCLE.BIN", "System Volume Information"}));
    const QStringList entered = {QStringLiteral("README-abc"),  QStringLiteral("notes-abc.txt"),
                                 QStringLiteral("手册abc.pdf"), QStringLiteral("dep-abc.js"),
                                 QStringLiteral("深处abc.doc"), QStringLiteral("b-abc.js")};
    EXPECT_EQ(search(), entered);

    fromIndex(entered);
    qputenv("XDG_CACHE_HOME", cacheWas);
}

namespace {

// Keys as a hand types them: into the drop-down or menu that is open (the completer's list
// takes them and hands on what is typed), else into the control.
void typeKeys(QWidget* control, const QString& text) {
    for (QChar c : text) {
        QWidget* popup = QApplication::activePopupWidget();
        QWidget* to = popup ? popup : control;
        if (c.unicode() < 0x80)
            QTest::keyClicks(to, QString(c));
        else // what an input method hands over
            QTest::sendKeyEvent(QTest::Click, to, Qt::Key_unknown, QString(c), {});
    }
}

void pressKey(QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* popup = QApplication::activePopupWidget();
    QTest::keyClick(popup ? popup : control, key, modifiers);
}

// In the menu that is open, Down until `caption` is the active line, then Enter (or Right, for
// a submenu).
void chooseByKeys(const QString& caption, Qt::Key take = Qt::Key_Return) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << caption.toStdString();
    for (int i = 0; i < 12 && !(menu->activeAction() && menu->activeAction()->text() == caption); ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_TRUE(menu->activeAction() && menu->activeAction()->text() == caption) << caption.toStdString();
    QTest::keyClick(menu, take);
}

// A search window with options of its own, made taller and wider than designed, so that the
// start folder's line shows above the list.
struct Widened {
    QTemporaryDir config;
    std::string file = config.path().toStdString() + "/qiaojiang.conf";
    Fixture f;
    std::unique_ptr<search::SearchWindow> window;

    Widened() { open(); }
    void open() {
        window = std::make_unique<search::SearchWindow>(f.store, f.launcher, f.dialogs,
                                                        search::SearchOptions(file));
        window->show();
        window->resize(1000, 700);
        EXPECT_TRUE(activate(window.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return field()->isVisible(); }))
            << "the line shows once there is room";
    }
    QComboBox* field() { return window->findChild<QComboBox*>(QStringLiteral("startFolderPath")); }
    QLineEdit* line() { return field()->lineEdit(); }
    std::string picked() { return window->findChild<search::DirList*>(QStringLiteral("Dir1"))->folder(); }
    QString status() { return window->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(); }
    // Into the line as Ctrl+L takes the hand there, the line's text chosen, then typed over.
    void type(const QString& text) {
        QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), field()) << "the line's own box";
        typeKeys(line(), text);
    }
    void go(const QString& text) {
        type(text);
        pressKey(line(), Qt::Key_Return);
    }
    QStringList names() {
        ResultLines list{window->findChild<QAbstractItemView*>(QStringLiteral("List1"))};
        return list.texts();
    }
    void search(const QString& what) {
        QSignalSpy done(window.get(), &search::SearchWindow::searchFinished);
        auto* text = window->findChild<QLineEdit*>(QStringLiteral("查询"));
        text->setText(what);
        QTest::keyClick(text, Qt::Key_Return);
        ASSERT_TRUE(done.wait(15000));
    }
    QStringList recent() {
        QStringList shown;
        for (int i = 0; i < field()->count(); ++i)
            shown << field()->itemText(i);
        return shown;
    }
};

} // namespace

// A folder typed into the line (completed from the folders listed aside) and Enter: the picker
// shows it as if it had been taken there, and the next search runs in it; Enter there starts no
// search. Esc closes the completer's list and leaves the window open.
TEST(StartFolderLine, TypedOrCompletedFolderIsSearchedFrom) {
    Widened w;
    EXPECT_EQ(w.line()->text(), QString::fromStdString(w.f.root));
    QSignalSpy searched(w.window.get(), &search::SearchWindow::searchFinished);
    QSignalSpy left(w.window.get(), &search::SearchWindow::backRequested);
    w.go(QString::fromStdString(w.f.root + "/sub"));
    EXPECT_EQ(w.window->startFolder(), w.f.root + "/sub/");
    EXPECT_EQ(w.picked(), w.f.root + "/sub");
    EXPECT_EQ(searched.count(), 0) << "Enter in the line goes there, it does not search";
    w.search(QStringLiteral("abc"));
    EXPECT_EQ(w.names(), QStringList{QStringLiteral("深处abc.doc")});

    // Completed: the folders of the folder typed into, offered as they are listed.
    fs::create_directories(w.f.root + "/sub/图纸2024");
    w.type(QString::fromStdString(w.f.root + "/sub/图"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.line()->completer()->popup()->isVisible(); }));
    pressKey(w.line(), Qt::Key_Escape);
    EXPECT_FALSE(w.line()->completer()->popup()->isVisible());
    EXPECT_TRUE(w.window->isVisible());
    EXPECT_EQ(left.count(), 0) << "Esc closed the list, not the window";
    typeKeys(w.line(), QStringLiteral("纸"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.line()->completer()->popup()->isVisible(); }));
    pressKey(w.line(), Qt::Key_Down);
    pressKey(w.line(), Qt::Key_Return);
    EXPECT_EQ(w.window->startFolder(), w.f.root + "/sub/图纸2024/");
    EXPECT_EQ(w.line()->text(), QString::fromStdString(w.f.root + "/sub/图纸2024"));
}

// "~" and "~/x" are home; a folder that is not there, or a file, is said in the status line and
// changes nothing; so is a folder in the dialog opened from the picker's menu at the designed
// size, which stays open to be typed again and closes once a folder is taken.
TEST(StartFolderLine, HomeAndFoldersThatAreNone) {
    const QByteArray home = qgetenv("HOME");
    Widened w;
    qputenv("HOME", QByteArray::fromStdString(w.f.root + "/sub"));
    w.go(QStringLiteral("~"));
    EXPECT_EQ(w.window->startFolder(), w.f.root + "/sub/");
    w.go(QStringLiteral("~/../"));
    EXPECT_EQ(w.window->startFolder(), w.f.root + "/");
    const std::pair<std::string, const char*> refused[] = {
        {w.f.root + "/no such", search::kNoSuchFolderPrefix},
        {w.f.root + "/README-abc", search::kNotAFolderPrefix},
    };
    for (const auto& [none, said] : refused) {
        w.go(QString::fromStdString(none));
        EXPECT_EQ(w.status(), QString::fromStdString(said + none + search::kNoSuchFolderSuffix));
        EXPECT_EQ(w.window->startFolder(), w.f.root + "/");
        EXPECT_EQ(w.picked(), w.f.root);
    }
    w.go(QStringLiteral("~"));
    EXPECT_EQ(w.status(), QString()) << "the refusal is no longer the news";
    w.go(QStringLiteral(".."));
    EXPECT_EQ(w.window->startFolder(), w.f.root + "/") << "from the start folder";

    w.window->resize(740, 527);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.field()->isVisible(); }))
        << "the designed window has no room for it";
    auto* picker = w.window->findChild<QAbstractItemView*>(QStringLiteral("Dir1"));
    bool said = false, stayed = false;
    QTimer::singleShot(100, [&] {
        auto* dialog = qobject_cast<search::GoToFolderDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QWidget* line = dialog->field()->line()->lineEdit();
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        typeKeys(line, QStringLiteral("~/nothing"));
        pressKey(line, Qt::Key_Return);
        said = dialog->findChild<QLabel*>(QStringLiteral("goToFolderMessage"))
                   ->text()
                   .contains(QString::fromStdString(w.f.root + "/sub/nothing"));
        stayed = dialog->isVisible();
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        typeKeys(line, QStringLiteral("~"));
        pressKey(line, Qt::Key_Return);
    });
    chooseInMenu(QString::fromUtf8(search::kGoToFolderAction));
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(20, 10),
                           picker->viewport()->mapToGlobal(QPoint(20, 10)));
    QApplication::sendEvent(picker->viewport(), &menu);
    EXPECT_TRUE(said);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "closed once a folder was taken";
    EXPECT_EQ(w.window->startFolder(), w.f.root + "/sub/");
    qputenv("HOME", home);
}

// The folders searched from are offered in the line's drop-down, newest first, each once, ten
// of them; one chosen there with the keys is gone to (Esc closes the drop-down alone). They
// come back after a restart.
TEST(StartFolderLine, RecentFoldersNewestFirstAcrossARestart) {
    Widened w;
    QStringList expected;
    for (int i = 0; i < 12; ++i) {
        const std::string folder = w.f.root + "/d" + std::to_string(i);
        fs::create_directories(folder);
        w.go(QString::fromStdString(folder));
        w.search(QStringLiteral("abc"));
        expected.prepend(QString::fromStdString(folder));
    }
    w.go(QString::fromStdString(w.f.root + "/d4"));
    w.search(QStringLiteral("abc"));
    w.search(QStringLiteral("abc"));
    expected.removeAll(QString::fromStdString(w.f.root + "/d4"));
    expected.prepend(QString::fromStdString(w.f.root + "/d4"));
    expected = expected.mid(0, 10);
    EXPECT_EQ(w.recent(), expected);

    w.window->hide();
    w.open();
    EXPECT_EQ(w.recent(), expected) << "after a restart";
    QSignalSpy left(w.window.get(), &search::SearchWindow::backRequested);
    QTest::keyClick(w.window.get(), Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(w.line(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.field()->view()->isVisible(); }));
    QTest::keyClick(w.field()->view(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.field()->view()->isVisible(); }));
    EXPECT_TRUE(w.window->isVisible());
    EXPECT_EQ(left.count(), 0);
    QTest::keyClick(w.line(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.field()->view()->isVisible(); }));
    QTest::keyClick(w.field()->view(), Qt::Key_Down);
    QTest::keyClick(w.field()->view(), Qt::Key_Down);
    QTest::keyClick(w.field()->view(), Qt::Key_Return);
    EXPECT_EQ(w.window->startFolder(), expected[2].toStdString() + "/");
    EXPECT_EQ(w.picked(), expected[2].toStdString());
}

// 收藏: the start folder kept from the line's menu, gone to from it, and removed, all with the
// keys; the folders kept come back after a restart.
TEST(StartFolderLine, KeptFoldersAddedChosenAndRemovedAcrossARestart) {
    Widened w;
    const auto withMenu = [&](std::function<void()> act) {
        auto* kept = w.window->findChild<QWidget*>(QStringLiteral("bookmarks"));
        ASSERT_NE(kept, nullptr);
        QTimer::singleShot(50, act);
        QTest::keyClick(w.window.get(), Qt::Key_L, Qt::ControlModifier);
        QTest::keyClick(w.line(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), kept)
            << QApplication::focusWidget()->objectName().toStdString();
        QTest::keyClick(kept, Qt::Key_Return);
    };
    QSignalSpy left(w.window.get(), &search::SearchWindow::backRequested);
    withMenu([&] { QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape); });
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(w.window->isVisible());
    EXPECT_EQ(left.count(), 0) << "Esc closed the menu, not the window";
    const QString add = QString::fromUtf8(search::kAddBookmarkAction);
    withMenu([&] { chooseByKeys(add); });
    w.go(QString::fromStdString(w.f.root + "/sub"));
    withMenu([&] { chooseByKeys(add); });
    EXPECT_EQ(search::SearchOptions(w.file).bookmarks(),
              (std::vector<std::string>{w.f.root, w.f.root + "/sub"}));

    w.window->hide();
    w.open();
    withMenu([&] { chooseByKeys(QString::fromStdString(w.f.root)); });
    EXPECT_EQ(w.window->startFolder(), w.f.root + "/");
    withMenu([&] {
        chooseByKeys(QString::fromUtf8(search::kRemoveBookmarkMenu), Qt::Key_Right);
        chooseByKeys(QString::fromStdString(w.f.root));
    });
    EXPECT_EQ(search::SearchOptions(w.file).bookmarks(), std::vector<std::string>{w.f.root + "/sub"});
    w.window->hide();
    w.open();
    withMenu([&] { chooseByKeys(QString::fromStdString(w.f.root + "/sub")); });
    EXPECT_EQ(w.window->startFolder(), w.f.root + "/sub/");
}

// The folder names offered as a folder is typed come from a listing aside: one that does not
// come back (a share whose server has gone) holds up neither the typing nor the next folder's
// names, and its late answer is dropped. A GBK name is offered legibly and kept as its bytes.
TEST(StartFolderLine, CompletionNeverWaitsForAFolderThatDoesNotAnswer) {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    QLineEdit line;
    search::FolderCompleter completer(
        &line, [](const QString& typed) { return typed.toStdString(); },
        [&](const std::string& folder, const std::atomic<bool>*) {
            if (folder == "/stuck/") {
                std::unique_lock lock(mutex);
                released.wait(lock, [&] { return release; });
                return std::vector<std::string>{"late"};
            }
            return std::vector<std::string>{"\xb9\xa4\xb3\xcc", "b"};
        });
    line.show();
    ASSERT_TRUE(activate(&line));
    QSignalSpy listed(&completer, &search::FolderCompleter::listed);
    QElapsedTimer clock;
    clock.start();
    QTest::keyClicks(&line, QStringLiteral("/stuck/x"));
    QTest::keyClick(&line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&line, QStringLiteral("/other/"));
    EXPECT_LT(clock.elapsed(), 1000) << "the typing did not wait for the stuck listing";
    ASSERT_TRUE(listed.wait(5000));
    EXPECT_EQ(completer.offered(), (std::vector<std::string>{"/other/\xb9\xa4\xb3\xcc", "/other/b"}));
    EXPECT_EQ(completer.completionModel()->index(0, 0).data().toString(), QStringLiteral("/other/工程"));
    EXPECT_TRUE(completer.popup()->isVisible()) << "offered as soon as they are listed";
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    QTest::qWait(200);
    EXPECT_EQ(listed.count(), 1) << "the late names are not offered";
    EXPECT_EQ(completer.offered().size(), 2u);
}
