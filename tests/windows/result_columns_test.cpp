// The search window made larger: the columns beside the names, a sort by any of them, and the
// size kept for the next showing; at its designed size it shows the names alone, as designed.
#include "search/open/launcher.h"
#include "search/store/options.h"
#include "search/store/search_dialogs.h"
#include "search/window/search_window.h"

#include "result_lines.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct QuietLauncher : search::Launcher {
    std::vector<std::string> opened;
    bool openWithDefault(const std::string& path) override {
        opened.push_back(path);
        return true;
    }
    bool startProgram(const std::string&, const std::string&) override { return true; }
    void showInFolder(const std::string&, std::function<void()>) override {}
};

struct NoDialogs : search::SearchDialogs {
    std::optional<std::string> askExtension() override { return std::nullopt; }
    std::optional<std::string> chooseProgram() override { return std::nullopt; }
    std::optional<std::string> chooseMoveDestination(const std::string&) override { return destination; }
    void refuseExtension(const std::string&) override {}
    std::optional<std::string> destination;
    std::optional<std::string> folder;
    std::vector<std::size_t> askedToOpen;
    bool openMany = false;
    std::optional<std::string> chooseMoveFolder(const std::string&) override { return folder; }
    bool confirmOpenMany(std::size_t count) override {
        askedToOpen.push_back(count);
        return openMany;
    }
};

// A window over a folder of documents of several sizes and times, with options of its own.
struct Columns {
    QTemporaryDir storeDir, docs, config;
    std::string root = docs.path().toStdString();
    std::string optionsFile = config.path().toStdString() + "/qiaojiang.conf";
    search::ProgramStore store{storeDir.path().toStdString() + "/打开程序"};
    QuietLauncher launcher;
    NoDialogs dialogs;
    std::unique_ptr<search::SearchWindow> window;

    Columns() {
        // In the walk's order: a folder's own files by name, then each folder below.
        const struct {
            const char* path;
            std::size_t bytes;
            time_t modified;
        } files[] = {
            {"b-轴承.pdf", 5000, 1'600'000'300},
            {"c-轴承.dwg", 70, 1'600'000'100},
            {"a/z-轴承.txt", 900, 1'600'000'200},
            {"a/轴承.dxf", 900, 1'600'000'400},
        };
        for (const auto& f : files) {
            const fs::path p = root + "/" + f.path;
            fs::create_directories(p.parent_path());
            std::ofstream(p) << std::string(f.bytes, 'x');
            const timespec times[2] = {{f.modified, 0}, {f.modified, 0}};
            utimensat(AT_FDCWD, p.c_str(), times, 0);
        }
        store.saveDefaultFolder(root);
        open();
    }
    void open() {
        window = std::make_unique<search::SearchWindow>(store, launcher, dialogs,
                                                        search::SearchOptions(optionsFile));
        window->show();
    }
    template <class T> T* child(const char* name) { return window->findChild<T*>(QString::fromUtf8(name)); }
    QTreeView* list() { return child<QTreeView>("List1"); }
    void search(const QString& what) {
        QSignalSpy done(window.get(), &search::SearchWindow::searchFinished);
        // Into the search box, as a hand goes there from the list's header.
        QTest::mouseClick(child<QLineEdit>("查询"), Qt::LeftButton);
        child<QLineEdit>("查询")->setText(what);
        QTest::keyClick(child<QLineEdit>("查询"), Qt::Key_Return);
        ASSERT_TRUE(done.wait(15000));
    }
    QStringList names() {
        QStringList n;
        ResultLines lines{list()};
        for (int r = 0; r < lines.count(); ++r)
            n << lines.item(r).text();
        return n;
    }
    void clickHeader(const char* caption) {
        QHeaderView* header = list()->header();
        for (int s = 0; s < header->count(); ++s)
            if (header->model()->headerData(s, Qt::Horizontal).toString() == QString::fromUtf8(caption)) {
                const QPoint at(header->sectionViewportPosition(s) + header->sectionSize(s) / 2,
                                header->height() / 2);
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
                return;
            }
        ADD_FAILURE() << "no column " << caption;
    }
};

TEST(ResultColumns, NamesAloneAsDesignedColumnsBesideThemWhenWidened) {
    Columns c;
    c.search(QStringLiteral("轴承"));
    EXPECT_EQ(c.window->size(), QSize(740, 527));
    EXPECT_EQ(c.list()->geometry(), QRect(8, 56, 527, 412));
    EXPECT_FALSE(c.list()->header()->isVisible()) << "the designed list has no header";
    const int designedNameWidth = c.list()->columnWidth(0);
    EXPECT_EQ(designedNameWidth, c.list()->viewport()->width());
    for (int column = 1; column < 5; ++column)
        EXPECT_TRUE(c.list()->isColumnHidden(column)) << column;

    c.window->resize(1200, 700);
    // The start folder's line takes the top of the room gained below the title.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return c.list()->geometry() == QRect(8, 56 + 34, 527 + 460, 412 + 173 - 34);
    })) << c.list()->geometry().y()
        << " " << c.list()->geometry().height();
    EXPECT_TRUE(c.child<QWidget>("startFolderField")->isVisible());
    EXPECT_EQ(c.child<QWidget>("startFolderField")->geometry(), QRect(8, 56, 527 + 460, 30));
    EXPECT_EQ(c.child<QWidget>("Text1")->geometry(), QRect(8, 480 + 173, 721 + 460, 33));
    EXPECT_EQ(c.child<QWidget>("查询")->geometry(), QRect(544 + 460, 283, 185, 40));
    EXPECT_EQ(c.child<QWidget>("Label3")->geometry(), QRect(200 + 230, 16, 305, 25));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.list()->header()->isVisible(); }));
    EXPECT_EQ(c.list()->columnWidth(0), designedNameWidth) << "the names keep their designed width";
    ResultLines lines{c.list()};
    const QModelIndex first = lines.item(0).index();
    EXPECT_EQ(first.data().toString(), QStringLiteral("b-轴承.pdf"));
    EXPECT_EQ(first.siblingAtColumn(1).data().toString(), QString::fromStdString(c.root + "/"));
    EXPECT_EQ(first.siblingAtColumn(2).data().toString(), QStringLiteral("4.9 KB"));
    EXPECT_FALSE(first.siblingAtColumn(3).data().toString().isEmpty());
    EXPECT_EQ(first.siblingAtColumn(4).data().toString(), QStringLiteral("1"));
    for (int column = 1; column < 5; ++column) {
        EXPECT_FALSE(c.list()->isColumnHidden(column)) << column;
        const QRect cell = c.list()->visualRect(first.siblingAtColumn(column));
        EXPECT_TRUE(c.list()->viewport()->rect().contains(cell)) << column << " in view without scrolling";
    }

    // The size is kept for the next showing (as far as the screen takes it); a window made as
    // small as designed again keeps none.
    c.window->hide();
    EXPECT_EQ(search::SearchOptions(c.optionsFile).windowSize(), QSize(1200, 700));
    c.open();
    EXPECT_GT(c.window->width(), 740);
    EXPECT_GT(c.window->height(), 527);
    c.window->resize(740, 527);
    c.window->hide();
    c.open();
    EXPECT_EQ(c.window->size(), QSize(740, 527));
    EXPECT_EQ(c.list()->geometry(), QRect(8, 56, 527, 412));
}

// A click on a column's header sorts by it, a second click the other way, 序号 back to the walk's
// order; the chosen line stays on its document.
TEST(ResultColumns, AClickOnAHeaderSortsByThatColumn) {
    Columns c;
    c.window->resize(1200, 600);
    c.search(QStringLiteral("轴承"));
    const QStringList walk = {"b-轴承.pdf", "c-轴承.dwg", "z-轴承.txt", "轴承.dxf"};
    ASSERT_EQ(c.names(), walk);
    ResultLines lines{c.list()};
    lines.setCurrentRow(1); // c-轴承.dwg
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.list()->header()->isVisible(); }));
    c.clickHeader("修改时间");
    EXPECT_EQ(c.names(), (QStringList{"c-轴承.dwg", "z-轴承.txt", "b-轴承.pdf", "轴承.dxf"}));
    EXPECT_EQ(lines.item(lines.currentRow()).text(), QStringLiteral("c-轴承.dwg"));
    c.clickHeader("修改时间");
    EXPECT_EQ(c.names(), (QStringList{"轴承.dxf", "b-轴承.pdf", "z-轴承.txt", "c-轴承.dwg"}));
    EXPECT_EQ(lines.item(lines.currentRow()).text(), QStringLiteral("c-轴承.dwg"));
    c.clickHeader("大小"); // 900 twice: in the walk's order
    EXPECT_EQ(c.names(), (QStringList{"c-轴承.dwg", "z-轴承.txt", "轴承.dxf", "b-轴承.pdf"}));
    c.clickHeader("大小");
    EXPECT_EQ(c.names(), (QStringList{"b-轴承.pdf", "z-轴承.txt", "轴承.dxf", "c-轴承.dwg"}));
    c.clickHeader("序号");
    EXPECT_EQ(c.names(), walk);
    // A new search keeps the sort the user chose.
    c.clickHeader("名称");
    c.clickHeader("名称");
    c.search(QStringLiteral("轴承"));
    EXPECT_EQ(c.names(), (QStringList{"轴承.dxf", "z-轴承.txt", "c-轴承.dwg", "b-轴承.pdf"}));
}

// The kind chosen before 查找 narrows the walk; chosen after, the list at once; the summary says
// what is shown of what was found.
TEST(ResultColumns, TheKindNarrowsTheWalkAndTheList) {
    Columns c;
    auto* kinds = c.child<QComboBox>("类型");
    QTest::mouseClick(kinds, Qt::LeftButton); // the drop-down opens
    ASSERT_TRUE(QTest::qWaitFor([&] { return kinds->view()->isVisible(); }));
    QTest::keyClick(kinds->view(), Qt::Key_Down);
    QTest::keyClick(kinds->view(), Qt::Key_Down);
    QTest::keyClick(kinds->view(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kinds->currentText() == QStringLiteral("图纸"); }));
    c.search(QStringLiteral("轴承"));
    EXPECT_EQ(c.names(), (QStringList{"c-轴承.dwg", "轴承.dxf"}));
    auto* summary = c.child<QLineEdit>("Text1");
    EXPECT_EQ(summary->text(), QStringLiteral("共找到  2 个文件匹配 \"*轴承*.*\"，显示图纸 2 个"));

    kinds->setFocus();
    QTest::keyClick(kinds, Qt::Key_Up);
    QTest::keyClick(kinds, Qt::Key_Up);
    EXPECT_EQ(kinds->currentText(), QStringLiteral("全部"));
    c.search(QStringLiteral("轴承"));
    EXPECT_EQ(c.names().size(), 4);
    EXPECT_EQ(summary->text(), QStringLiteral("共找到  4 个文件匹配 \"*轴承*.*\""));
    kinds->setFocus();
    QTest::keyClick(kinds, Qt::Key_Down); // 文档, at once
    EXPECT_EQ(c.names(), (QStringList{"b-轴承.pdf", "z-轴承.txt"}));
    EXPECT_EQ(summary->text(), QStringLiteral("共找到  4 个文件匹配 \"*轴承*.*\"，显示文档 2 个"));
    QTest::keyClick(kinds, Qt::Key_Down);
    QTest::keyClick(kinds, Qt::Key_Down); // 图片: nothing
    EXPECT_EQ(c.names(), QStringList{});
    QTest::keyClick(kinds, Qt::Key_Home);
    EXPECT_EQ(c.names().size(), 4);
}

// Ctrl and Shift choose several lines without opening any; 复制路径 copies every chosen one, one
// a line, and the uri-list holds them all, as a drag of them does.
TEST(ResultColumns, SeveralChosenAreCopiedAndDraggedTogether) {
    Columns c;
    c.search(QStringLiteral("轴承"));
    ResultLines lines{c.list()};
    ASSERT_EQ(lines.count(), 4);
    auto centre = [&](int row) { return lines.visualItemRect(lines.item(row)).center(); };
    QTest::mouseClick(lines.viewport(), Qt::LeftButton, {}, centre(0)); // a plain click opens
    QTest::mouseClick(lines.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(2));
    QTest::mouseClick(lines.viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(3));
    EXPECT_EQ(c.launcher.opened, std::vector<std::string>{c.root + "/b-轴承.pdf"})
        << "only the plain click opened";
    EXPECT_EQ(c.list()->selectionModel()->selectedRows().size(), 3);

    QTimer::singleShot(50, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("复制路径"))
                a->trigger();
        menu->close();
    });
    emit c.list()->customContextMenuRequested(centre(3));
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    const QStringList paths = {QString::fromStdString(c.root + "/b-轴承.pdf"),
                               QString::fromStdString(c.root + "/a/z-轴承.txt"),
                               QString::fromStdString(c.root + "/a/轴承.dxf")};
    EXPECT_EQ(copied->text(), paths.join(QLatin1Char('\n')));
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    EXPECT_EQ(copied->urls(), urls);
    EXPECT_EQ(c.list()->selectionModel()->selectedRows().size(), 3) << "the menu keeps the lines chosen";
    std::unique_ptr<QMimeData> dragged(
        c.list()->model()->mimeData(c.list()->selectionModel()->selectedIndexes()));
    EXPECT_EQ(dragged->urls(), urls) << "each once, though every column of a line is chosen";
}

void chooseInMenu(const QString& action) {
    QTimer::singleShot(50, [action] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->text() == action)
                a->trigger();
        menu->close();
    });
}

// 打开 opens each chosen document, asking first when there are more than ten.
TEST(ResultColumns, SeveralChosenAreOpenedEach) {
    Columns c;
    for (int i = 0; i < 8; ++i)
        std::ofstream(c.root + "/轴承-" + std::to_string(i) + ".pdf") << "x";
    c.search(QStringLiteral("轴承"));
    ResultLines lines{c.list()};
    ASSERT_EQ(lines.count(), 12);
    auto centre = [&](int row) { return lines.visualItemRect(lines.item(row)).center(); };
    c.list()->setFocus();
    QTest::keyClick(c.list(), Qt::Key_Home);
    QTest::keyClick(c.list(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(c.list(), Qt::Key_Down, Qt::ShiftModifier); // three chosen
    chooseInMenu(QStringLiteral("打开"));
    emit c.list()->customContextMenuRequested(centre(1));
    EXPECT_EQ(c.launcher.opened.size(), 3u);
    EXPECT_TRUE(c.dialogs.askedToOpen.empty()) << "three are opened without asking";

    c.launcher.opened.clear();
    QTest::keyClick(c.list(), Qt::Key_A, Qt::ControlModifier); // all twelve
    chooseInMenu(QStringLiteral("打开"));
    emit c.list()->customContextMenuRequested(centre(5));
    EXPECT_EQ(c.dialogs.askedToOpen, std::vector<std::size_t>{12});
    EXPECT_TRUE(c.launcher.opened.empty()) << "the user said no";
    c.dialogs.openMany = true;
    chooseInMenu(QStringLiteral("打开"));
    emit c.list()->customContextMenuRequested(centre(5));
    EXPECT_EQ(c.launcher.opened.size(), 12u);
}

// 移动该文件到。。 with several chosen asks for a folder once and moves each there by the safe
// move; what was refused is said by name, and each moved line follows its document.
TEST(ResultColumns, SeveralChosenAreMovedIntoOneFolder) {
    Columns c;
    QTemporaryDir elsewhere;
    const std::string into = elsewhere.path().toStdString() + "/归档";
    fs::create_directories(into);
    std::ofstream(into + "/轴承.dxf") << "kept"; // taken: that one stays where it is
    c.dialogs.folder = into;
    c.search(QStringLiteral("轴承"));
    ResultLines lines{c.list()};
    ASSERT_EQ(lines.count(), 4);
    auto centre = [&](int row) { return lines.visualItemRect(lines.item(row)).center(); };
    QTest::mouseClick(lines.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(0));
    QTest::mouseClick(lines.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(1));
    QTest::mouseClick(lines.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(3));
    QSignalSpy moved(c.window.get(), &search::SearchWindow::moveFinished);
    QTest::mouseClick(c.child<QPushButton>("YiDong"), Qt::LeftButton);
    ASSERT_TRUE(moved.wait(10000));
    EXPECT_TRUE(fs::exists(into + "/b-轴承.pdf"));
    EXPECT_TRUE(fs::exists(into + "/c-轴承.dwg"));
    EXPECT_FALSE(fs::exists(c.root + "/b-轴承.pdf"));
    EXPECT_TRUE(fs::exists(c.root + "/a/轴承.dxf")) << "the taken name is not replaced";
    std::ifstream kept(into + "/轴承.dxf");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
    const QString report = c.child<QLineEdit>("Text1")->text();
    EXPECT_TRUE(
        report.startsWith(QString::fromStdString("已移动 2 个文件到 " + into + "/；未移动 1 个：轴承.dxf（")))
        << report.toStdString();
    EXPECT_EQ(lines.item(0).toolTip(), QString::fromStdString(into + "/b-轴承.pdf")) << "the line follows";
    EXPECT_EQ(lines.item(3).toolTip(), QString::fromStdString(c.root + "/a/轴承.dxf"));
}

// The list sorted anew while a document moves: the moved one's line still follows it, wherever
// the line has gone.
TEST(ResultColumns, AMovedLineFollowsItsDocumentAfterASortDuringTheMove) {
    Columns c;
    QTemporaryDir elsewhere;
    const std::string to = elsewhere.path().toStdString() + "/b-归档.pdf";
    c.dialogs.destination = to;
    c.search(QStringLiteral("轴承"));
    ResultLines lines{c.list()};
    ASSERT_EQ(lines.count(), 4);
    lines.setCurrentRow(0);
    ASSERT_EQ(lines.item(0).text(), QStringLiteral("b-轴承.pdf"));
    QSignalSpy moved(c.window.get(), &search::SearchWindow::moveFinished);
    QTest::mouseClick(c.child<QPushButton>("YiDong"), Qt::LeftButton);
    // The move's end is handed to the window only once events are taken again: sorted before it.
    c.list()->sortByColumn(0, Qt::DescendingOrder);
    ASSERT_EQ(lines.item(3).text(), QStringLiteral("b-轴承.pdf"));
    ASSERT_TRUE(moved.wait(10000));
    ASSERT_TRUE(fs::exists(to));
    EXPECT_EQ(lines.item(3).toolTip(), QString::fromStdString(to));
    EXPECT_EQ(lines.item(3).text(), QStringLiteral("b-归档.pdf"));
    EXPECT_EQ(lines.item(0).toolTip(), QString::fromStdString(c.root + "/a/轴承.dxf")) << "the others stay";
}

} // namespace
