// The search window made larger: the columns beside the names, a sort by any of them, and the
// size kept for the next showing; at its designed size it shows the names alone, as designed.
#include "search/open/launcher.h"
#include "search/store/options.h"
#include "search/store/search_dialogs.h"
#include "search/window/search_window.h"

#include "result_lines.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct QuietLauncher : search::Launcher {
    bool openWithDefault(const std::string&) override { return true; }
    bool startProgram(const std::string&, const std::string&) override { return true; }
    void showInFolder(const std::string&) override {}
};

struct NoDialogs : search::SearchDialogs {
    std::optional<std::string> askExtension() override { return std::nullopt; }
    std::optional<std::string> chooseProgram() override { return std::nullopt; }
    std::optional<std::string> chooseMoveDestination(const std::string&) override { return std::nullopt; }
    void refuseExtension(const std::string&) override {}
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
    QTRY_COMPARE(c.list()->geometry(), QRect(8, 56, 527 + 460, 412 + 173));
    EXPECT_EQ(c.child<QWidget>("Text1")->geometry(), QRect(8, 480 + 173, 721 + 460, 33));
    EXPECT_EQ(c.child<QWidget>("查询")->geometry(), QRect(544 + 460, 283, 185, 40));
    EXPECT_EQ(c.child<QWidget>("Label3")->geometry(), QRect(200 + 230, 16, 305, 25));
    QTRY_VERIFY(c.list()->header()->isVisible());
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
    QTRY_VERIFY(c.list()->header()->isVisible());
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
    QTRY_VERIFY(kinds->view()->isVisible());
    QTest::keyClick(kinds->view(), Qt::Key_Down);
    QTest::keyClick(kinds->view(), Qt::Key_Down);
    QTest::keyClick(kinds->view(), Qt::Key_Return);
    QTRY_COMPARE(kinds->currentText(), QStringLiteral("图纸"));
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

} // namespace
