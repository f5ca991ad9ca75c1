#include "search/document_opening.h"
#include "search/search_dialogs.h"
#include "search/search_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
};

struct Dialogs : search::SearchDialogs {
    std::optional<std::string> destination;
    std::optional<std::string> askExtension() override { return std::nullopt; }
    std::optional<std::string> chooseProgram() override { return std::nullopt; }
    std::optional<std::string> chooseMoveDestination(const std::string&) override { return destination; }
};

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
    void search(const QString& what) {
        QSignalSpy done(window.get(), &search::SearchWindow::searchFinished);
        child<QLineEdit>("查询")->setText(what);
        QTest::keyClick(child<QLineEdit>("查询"), Qt::Key_Return);
        ASSERT_TRUE(done.wait(15000));
    }
    void clickRow(int row) {
        QListWidget* list = child<QListWidget>("List1");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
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

TEST(SearchWindow, SearchListsOpensAndMoves) {
    Fixture f;
    f.search(QStringLiteral("ABC"));
    QListWidget* list = f.child<QListWidget>("List1");
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("README-abc"));
    EXPECT_EQ(list->item(3)->text(), QStringLiteral("深处abc.doc"));
    EXPECT_EQ(f.text("Text1"), QStringLiteral("共找到  4 个文件匹配 \"*ABC*.*\""));
    EXPECT_TRUE(f.child<QPushButton>("mnuFindFiles")->isEnabled());

    f.clickRow(0); // README-abc: no dot, nothing happens
    EXPECT_TRUE(f.launcher.opened.empty());
    f.clickRow(1);
    ASSERT_EQ(f.launcher.opened.size(), 1u);
    EXPECT_EQ(f.launcher.opened[0], "/usr/bin/editor " + f.root + "/notes-abc.txt");
    EXPECT_EQ(f.text("Text3"), QStringLiteral("你选择的是txt文件"));
    f.clickRow(2);
    EXPECT_EQ(f.launcher.opened[1], "default " + f.root + "/手册abc.pdf");

    // Move the pdf, then a click opens it where it now is.
    list->setCurrentRow(2);
    f.dialogs.destination = f.root + "/sub/moved.pdf";
    QSignalSpy moved(f.window.get(), &search::SearchWindow::moveFinished);
    QTest::mouseClick(f.child<QPushButton>("YiDong"), Qt::LeftButton);
    ASSERT_TRUE(moved.wait(15000));
    EXPECT_TRUE(fs::exists(f.root + "/sub/moved.pdf"));
    EXPECT_FALSE(fs::exists(f.root + "/手册abc.pdf"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("moved.pdf"));
    f.clickRow(2);
    EXPECT_EQ(f.launcher.opened.back(), "default " + f.root + "/sub/moved.pdf");

    // A taken destination or a cancelled dialog changes nothing.
    list->setCurrentRow(1);
    f.dialogs.destination = f.root + "/sub/other.doc";
    QTest::mouseClick(f.child<QPushButton>("YiDong"), Qt::LeftButton);
    f.dialogs.destination = std::nullopt;
    QTest::mouseClick(f.child<QPushButton>("YiDong"), Qt::LeftButton);
    QTest::qWait(100);
    EXPECT_TRUE(fs::exists(f.root + "/notes-abc.txt"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("notes-abc.txt"));
}

TEST(SearchWindow, EmptyTextDoesNothingAndEscapeLeavesWhenIdle) {
    Fixture f;
    f.search(QStringLiteral("abc"));
    QSignalSpy back(f.window.get(), &search::SearchWindow::backRequested);
    f.child<QLineEdit>("查询")->clear();
    QTest::mouseClick(f.child<QPushButton>("mnuFindFiles"), Qt::LeftButton);
    EXPECT_EQ(f.child<QListWidget>("List1")->count(), 4) << "the list keeps the previous result";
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
}

} // namespace
