/*
 * Drives the calculator window through its own widgets: a tree node is clicked or reached by keys,
 * values go into numbered rows, a button or Enter computes, and the captions, texts, message,
 * notes and figure are read back. Widgets are found by object name, so those names are part of
 * what the tests rely on. A node with rows has to be chosen before a row is used, since the row
 * boxes do not exist until then. Menus and modal dialogs hold up the call that opens them, so
 * their handling is queued on a timer beforehand.
 */
#include "catalogue/window/form3.h"
#include "hand.h"
#include "platform/figure_player.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using catalogue::Form3;

// Gives null both when nothing matches and when several nodes share the text, so a caller never
// acts on an arbitrary one of them. The recursive flag is needed to look below the top level.
QTreeWidgetItem* findItem(QTreeWidget* tree, const QString& text) {
    auto items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return items.size() == 1 ? items.front() : nullptr;
}

struct Window {
    Form3 form;
    // Found once the form has been built, which relies on the form being declared first.
    QTreeWidget* tree = form.findChild<QTreeWidget*>("TreeView1");
    Window() { form.show(); }

    // A failed assertion here leaves only this helper, and the test that called it goes on.
    void clickNode(const QString& text) {
        QTreeWidgetItem* item = findItem(tree, text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        // Scrolling comes before the rectangle is read: it opens collapsed parents and brings the
        // node into view. A node hidden under a closed parent has an empty rectangle, and the
        // click would miss it.
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    // Replaces a row's content with real key strokes, so the window sees an edit by the user,
    // which setText would not signal as such. Rows count from 1. An empty text types nothing and
    // leaves the old content selected.
    void type(int row, const QString& text) {
        QLineEdit* box = form.rowBox(row);
        ASSERT_NE(box, nullptr);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    void press(const char* name) {
        QTest::mouseClick(form.findChild<QPushButton*>(QString::fromUtf8(name)), Qt::LeftButton);
    }
    // Captions and texts are read without a null check, so the chosen entry must have the row
    // asked for.
    QString caption(int row) { return form.rowLabel(row)->text(); }
    QString text(int row) { return form.rowBox(row)->text(); }
    QString message() { return form.findChild<QLabel*>("Label5")->text(); }
    platform::FigurePlayer* player() { return form.findChild<platform::FigurePlayer*>("ShockwaveFlash1"); }
};

TEST(Form3, LayoutAtItsDesignedSize) {
    Window w;
    EXPECT_EQ(w.form.size(), QSize(740, 527));
    // Positions are relative to each control's parent, so moving one into another container would
    // change its rectangle here. The right edges line up: Text1 ends at 216 + 513 = 729, and
    // Command1 at 640 + 89 = 729.
    const std::pair<const char*, QRect> controls[] = {
        {"TreeView1", {8, 8, 201, 513}},    {"Label1", {328, 8, 297, 25}},
        {"Label2", {384, 40, 153, 25}},     {"Text1", {216, 64, 513, 153}},
        {"Picture1", {216, 224, 200, 170}}, {"Picture2", {424, 224, 305, 250}},
        {"Label3", {216, 400, 201, 65}},    {"Label5", {216, 472, 201, 49}},
        {"计算", {424, 480, 89, 33}},       {"Command2", {532, 480, 89, 33}},
        {"Command1", {640, 480, 89, 33}},
    };
    for (const auto& [name, rect] : controls) {
        QWidget* c = w.form.findChild<QWidget*>(QString::fromUtf8(name));
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->geometry(), rect) << name;
    }
    // The caption has a space between the two characters while the object name has none, so one
    // cannot be used for the other.
    EXPECT_EQ(w.form.findChild<QPushButton*>("计算")->text(), QStringLiteral("计 算"));
    EXPECT_EQ(w.form.findChild<QPushButton*>("Command2")->text(), QStringLiteral("清 除"));
    EXPECT_EQ(w.form.findChild<QPushButton*>("Command1")->text(), QStringLiteral("返 回"));
    EXPECT_EQ(w.player()->parentWidget()->objectName(), QStringLiteral("Picture1"));
}

TEST(Form3, TreeHoldsTheCatalogueWithItsInitialView) {
    Window w;
    int count = 0;
    QStringList expanded;
    // The iterator also visits nodes under collapsed parents, so the count covers the whole tree
    // and not just what is shown. The expanded nodes are gathered from top to bottom.
    for (QTreeWidgetItemIterator it(w.tree); *it; ++it) {
        ++count;
        if ((*it)->isExpanded())
            expanded << (*it)->text(0);
    }
    EXPECT_EQ(count, 96);
    EXPECT_EQ(w.tree->topLevelItemCount(), 2);
    EXPECT_EQ(expanded, (QStringList{QStringLiteral("常用计算"), QStringLiteral("电工计算")}));
    QTreeWidgetItem* last = findItem(w.tree, QStringLiteral("谐振频率"));
    ASSERT_NE(last, nullptr);
    // Checked without scrolling first: the node has to lie wholly within the view as the window
    // opens. A node under a closed parent would fail too, as its rectangle is null.
    EXPECT_TRUE(w.tree->viewport()->rect().contains(w.tree->visualItemRect(last)));
    EXPECT_EQ(findItem(w.tree, QStringLiteral("常用计算"))->child(0)->text(0), QStringLiteral("简易计算器"));
}

TEST(Form3, RectangleSolvesFromTheWindow) {
    Window w;
    w.clickNode(QStringLiteral("长方形"));
    EXPECT_EQ(w.caption(1), QStringLiteral("请输入_F"));
    EXPECT_TRUE(w.form.findChild<QPlainTextEdit*>("Text1")->toPlainText().startsWith(
        QStringLiteral("长方形的计算:\n面积(F)")));
    EXPECT_EQ(w.player()->frame(), 3);
    EXPECT_TRUE(w.player()->hasPicture());
    // With a = 3 and b = 4 the area is 3 * 4 = 12 and the diagonal is the root of 9 + 16, which is
    // 5.
    w.type(2, "3");
    w.type(3, "4");
    w.press("计算");
    // After solving, the given rows are rewritten like the computed ones: their captions change as
    // well, and a typed "3" becomes "3." with the trailing point.
    const QString captions[] = {"经计算 F=", "经计算 a=", "经计算 b=", "经计算 d="};
    const QString texts[] = {"12.", "3.", "4.", "5."};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(w.caption(i), captions[i - 1]);
        EXPECT_EQ(w.text(i), texts[i - 1]);
        EXPECT_TRUE(w.form.rowLabel(i)->isVisible());
    }
    // These are positions within the panel that holds the rows, not within the window.
    EXPECT_EQ(w.form.rowLabel(4)->geometry(), QRect(2, 96, 100, 25));
    EXPECT_EQ(w.form.rowBox(4)->geometry(), QRect(105, 93, 192, 25));

    w.press("Command2");
    EXPECT_EQ(w.caption(4), QStringLiteral("请输入_d"));
    EXPECT_EQ(w.text(1), QString());
}

TEST(Form3, KeyboardMovesThroughTheCatalogue) {
    Window w;
    w.tree->setFocus();
    EXPECT_EQ(w.form.rowBox(1), nullptr) << "the focus alone selects nothing";
    w.clickNode(QStringLiteral("正方形"));
    // Choosing an entry can move the focus to its first row, so the tree takes it back before the
    // arrow key is sent.
    w.tree->setFocus();
    // Moving the current node is enough to choose it: notes and rows follow without Enter or a
    // click.
    QTest::keyClick(w.tree, Qt::Key_Down);
    EXPECT_EQ(w.tree->currentItem()->text(0), QStringLiteral("长方形"));
    EXPECT_TRUE(
        w.form.findChild<QPlainTextEdit*>("Text1")->toPlainText().startsWith(QStringLiteral("长方形的计算")));
    EXPECT_EQ(w.caption(4), QStringLiteral("请输入_d"));
}

TEST(Form3, RefusalShowsTheMessageUntilARowChanges) {
    Window w;
    w.clickNode(QStringLiteral("长方形"));
    w.type(2, "5");
    // A side of 5 cannot belong to a rectangle with a diagonal of 3: the other side squared would
    // be 9 - 25 = -16.
    w.type(4, "3");
    QTest::keyClick(w.form.rowBox(4), Qt::Key_Return); // Enter computes too
    EXPECT_EQ(w.message(), QStringLiteral("     已知条件错误，请查证后输入！"));
    // A refusal leaves the rows as typed: still "5" and not "5.", with the caption still asking
    // for input.
    EXPECT_EQ(w.text(2), QStringLiteral("5"));
    EXPECT_EQ(w.caption(2), QStringLiteral("请输入_a"));
    // The key is added to the row's text without a selection; the edit itself removes the message,
    // before anything is computed again.
    QTest::keyClicks(w.form.rowBox(4), "0");
    EXPECT_EQ(w.message(), QString());
}

TEST(Form3, SheetGivesTheExpressionRows) {
    Window w;
    w.clickNode(QStringLiteral("单位换算"));
    QTreeWidgetItem* general = findItem(w.tree, QStringLiteral("通用单位换算"));
    general->parent()->setExpanded(true);
    general->setExpanded(true);
    w.clickNode(QStringLiteral("长度"));
    EXPECT_EQ(w.caption(1), QStringLiteral("请输入算式"));
    EXPECT_EQ(w.caption(2), QStringLiteral("计算结果是"));
    EXPECT_EQ(w.form.rowBox(3), nullptr);
    // The value is (5 * 5 - 5) / 4 = 5. An expression's result is shown without the trailing point
    // that the rectangle's rows carry.
    w.type(1, "(((3+2)*5)-5)/4");
    w.press("计算");
    EXPECT_EQ(w.text(2), QStringLiteral("5"));
    w.type(1, "(1");
    w.press("计算");
    EXPECT_EQ(w.message(), QStringLiteral("     错误的表达式，请查证后输入！"));
    // The refused expression does not empty the result row; the earlier 5 stays beside the
    // message.
    EXPECT_EQ(w.text(2), QStringLiteral("5"));
}

TEST(Form3, BackKeepsEverythingAndTheFigureShows) {
    Window w;
    QSignalSpy back(&w.form, &Form3::backRequested);
    w.clickNode(QStringLiteral("长方形"));
    w.type(2, "3");
    EXPECT_EQ(w.player()->frame(), 3);
    w.press("Command1");
    EXPECT_EQ(back.count(), 1);
    // Hiding and showing stands for a trip to another window and back; figure, notes and typed
    // values have to survive it.
    w.form.hide();
    w.form.show();
    EXPECT_EQ(w.player()->frame(), 3);
    EXPECT_TRUE(w.player()->hasPicture()) << "the figure is there again after the return";
    EXPECT_TRUE(w.player()->movie().endsWith(QStringLiteral("/hsjs.lnk")));
    EXPECT_EQ(w.text(2), QStringLiteral("3"));
    EXPECT_TRUE(
        w.form.findChild<QPlainTextEdit*>("Text1")->toPlainText().startsWith(QStringLiteral("长方形")));

    // The close control and Esc leave the same way, and the window is not destroyed.
    EXPECT_FALSE(w.form.close());
    QTest::keyClick(&w.form, Qt::Key_Escape);
    // One signal from the button, one from the refused close and one from Esc.
    EXPECT_EQ(back.count(), 3);
}

} // namespace

namespace {

// A double click on a node is one selection (the notes are set once), whatever the node.
TEST(Form3Hands, DoubleClickOnEveryNodeSelectsItOnce) {
    Window w;
    auto* notes = w.form.findChild<QPlainTextEdit*>("Text1");
    // The nodes are collected before the first click, so their number is checked while the tree is
    // still untouched.
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(w.tree); *it; ++it)
        items.push_back(*it);
    ASSERT_EQ(items.size(), 96u);
    for (QTreeWidgetItem* item : items) {
        w.tree->scrollToItem(item);
        // A new spy for each node starts its count at zero, after the scrolling and before the
        // click.
        QSignalSpy set(notes, &QPlainTextEdit::textChanged);
        handDoubleClick(w.tree->viewport(), w.tree->visualItemRect(item).center());
        QTest::qWait(1);
        // Zero is allowed as well as one, since a node may leave the notes as they were.
        EXPECT_LE(set.count(), 1) << item->text(0).toStdString();
        // (A compositor without a seat never makes the window active: no focus to look at there.)
        if (item->childCount() == 0 && w.form.rowBox(1) && w.form.isActiveWindow()) {
            EXPECT_EQ(QApplication::focusWidget(), w.form.rowBox(1)) << item->text(0).toStdString();
        }
    }
}

// The window from the keyboard alone: choose an entry, type the rows, Enter, Tab to 清 除, Space.
TEST(Form3Hands, UsableFromTheKeyboardAlone) {
    Window w;
    ASSERT_TRUE(activate(&w.form));
    w.tree->setFocus();
    // Down through the catalogue, Right to open the category on the way.
    QTreeWidgetItem* target = findItem(w.tree, QStringLiteral("长方形"));
    ASSERT_NE(target, nullptr);
    // The limit stops the walk if the target is never reached; the tree has 96 nodes, so 300 steps
    // leave room for the extra presses that open categories.
    for (int step = 0; step < 300 && w.tree->currentItem() != target; ++step) {
        QTreeWidgetItem* at = w.tree->currentItem();
        // True when the current node is an ancestor of the target. With no current node it stays
        // false, so the expression below does not touch the null pointer and Down is sent.
        bool onTheWay = false;
        for (QTreeWidgetItem* a = target->parent(); a; a = a->parent())
            onTheWay = onTheWay || a == at;
        // Right opens a closed ancestor without leaving it, and the next round's Down then enters
        // it. Other closed categories are passed over unopened.
        QTest::keyClick(w.tree, onTheWay && !at->isExpanded() ? Qt::Key_Right : Qt::Key_Down);
    }
    ASSERT_EQ(w.tree->currentItem(), target);
    QTest::keyClick(w.tree, Qt::Key_Return);
    ASSERT_NE(w.form.rowBox(1), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), w.form.rowBox(1));

    // Tab runs through the rows, then the buttons, the tree and the notes.
    std::vector<QWidget*> expected;
    for (int i = 1; i <= 4; ++i)
        expected.push_back(w.form.rowBox(i));
    for (const char* name : {"计算", "Command2", "Command1", "TreeView1", "Text1"})
        expected.push_back(w.form.findChild<QWidget*>(QString::fromUtf8(name)));
    // Compares neighbours in pairs, so what follows the last widget, the notes, is not checked.
    // The chain also links hidden widgets and ones that take no focus; these are skipped as Tab
    // would skip them.
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
        QWidget* next = expected[i]->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus || !next->isVisible())
            next = next->nextInFocusChain();
        EXPECT_EQ(next, expected[i + 1]) << i;
    }

    // Tab leaves row 1, the area F, empty, so that it is computed from a and b.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "3");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "4");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w.text(1), QStringLiteral("12."));
    EXPECT_EQ(w.text(4), QStringLiteral("5."));

    // Enter on a focused 计 算 computes; Space on a focused 清 除 clears.
    w.press("Command2");
    // The rows were cleared just before, so 6 and 8 are the only values given; the diagonal is the
    // root of 36 + 64 = 100.
    w.form.rowBox(2)->setText("6");
    w.form.rowBox(3)->setText("8");
    auto* compute = w.form.findChild<QPushButton*>("计算");
    compute->setFocus();
    QTest::keyClick(compute, Qt::Key_Return);
    EXPECT_EQ(w.text(4), QStringLiteral("10."));
    QTest::keyClick(compute, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.form.findChild<QWidget*>("Command2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(w.text(1), QString());
    EXPECT_EQ(w.caption(1), QStringLiteral("请输入_F"));

    // Arrow keys move through the catalogue and keep the focus in the tree.
    w.tree->setFocus();
    QTest::keyClick(w.tree, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), w.tree);
}

} // namespace

#include "catalogue/window/history_dialog.h"

#include <QClipboard>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Solve, go elsewhere, come back: Ctrl+H shows the case, and choosing it types its given values
// back; Ctrl+Shift+C puts the rows on the clipboard, as text and as a table.
TEST(Form3Keeps, HistoryAndCopy) {
    QTemporaryDir data;
    // A history of its own keeps other cases out, so exactly one is expected in the list below.
    const std::string file = data.path().toStdString() + "/qiaojiang/history";
    catalogue::Form3 form{catalogue::History(file)};
    form.show();
    ASSERT_TRUE(activate(&form));
    auto* tree = form.findChild<QTreeWidget*>("TreeView1");
    auto click = [&](const char* text) {
        QTreeWidgetItem* item = findItem(tree, QString::fromUtf8(text));
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    };
    click("长方形");
    form.rowBox(2)->setText("3");
    form.rowBox(3)->setText("4");
    QTest::mouseClick(form.findChild<QPushButton*>("计算"), Qt::LeftButton);
    ASSERT_EQ(form.rowBox(1)->text(), QStringLiteral("12."));

    QTest::keyClick(form.rowBox(1), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    // The entry's name comes first, then a line for each row, given and computed alike, with the
    // values as the boxes show them.
    EXPECT_EQ(copied->text(), QStringLiteral("长方形\nF = 12.\na = 3.\nb = 4.\nd = 5.\n"));
    EXPECT_TRUE(copied->hasHtml());

    // Leaving the entry and returning empties its rows, so the values seen later can only come
    // from the history.
    click("正方形");
    click("长方形");
    EXPECT_EQ(form.rowBox(2)->text(), QString());
    QString shown;
    // The callback runs while the key press below is still being handled. Return in the list picks
    // the case and closes the dialog, so the captured text is filled in by the time it is checked.
    QTimer::singleShot(100, [&] {
        auto* dialog = qobject_cast<catalogue::HistoryDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QListWidget*>("historyList");
        ASSERT_EQ(list->count(), 1);
        shown = list->item(0)->text();
        QTest::keyClick(list, Qt::Key_Return);
    });
    QTest::keyClick(form.rowBox(1), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(shown.contains(QStringLiteral("a=3 b=4"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("F=12."))) << shown.toStdString();
    EXPECT_EQ(form.rowBox(2)->text(), QStringLiteral("3"));
    EXPECT_EQ(form.rowBox(3)->text(), QStringLiteral("4"));
    // Only a and b, the given values, are refilled. The area stays empty and its caption asks for
    // input until the user computes again.
    EXPECT_EQ(form.rowBox(1)->text(), QString()) << "the results are not put back";
    EXPECT_EQ(form.rowLabel(1)->text(), QStringLiteral("请输入_F"));

    // Clearing forgets this entry's cases.
    QTimer::singleShot(100, [&] {
        auto* dialog = qobject_cast<catalogue::HistoryDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QPushButton*>("historyClear")->click();
        // A cleared list still has one line, which says that it is empty, so its text is checked
        // and not its count.
        EXPECT_EQ(dialog->findChild<QListWidget*>("historyList")->item(0)->text(),
                  QString::fromUtf8(catalogue::kHistoryEmpty));
        dialog->reject();
    });
    form.showHistory();
    // A second History opened on the same file shows that the clearing reached the disk and not
    // just the open window.
    EXPECT_TRUE(catalogue::History(file).entries("长方形").empty());
}

// The rows panel's context menu holds both actions.
TEST(Form3Keeps, TheRowsMenu) {
    Window w;
    w.clickNode(QStringLiteral("长方形"));
    QStringList actions;
    QTimer::singleShot(100, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            actions << a->text();
        menu->close();
    });
    QWidget* panel = w.form.findChild<QWidget*>("Picture2");
    // The signal is sent directly in place of a right click. The menu has to be closed by the
    // callback before this returns, or the list of actions would still be empty in the next line.
    emit panel->customContextMenuRequested(QPoint(200, 200));
    EXPECT_EQ(actions, (QStringList{QStringLiteral("复制结果"), QStringLiteral("历史记录")}));
}

// By hand: a refused expression beside an old result draws the result grey and copies the
// refusal; a new result is drawn as usual again. An edit of a solved rectangle solves anew.
TEST(Form3Keeps, NoStaleResultPassesForANewOne) {
    Window w;
    ASSERT_TRUE(activate(&w.form));
    w.clickNode(QStringLiteral("简易计算器"));
    // Taken before the first result, as the colour that later ones are compared with.
    const QColor usual = w.form.rowBox(2)->palette().color(QPalette::Text);
    // Powers group from the left: (2^3)^2 = 64, where grouping from the right would give 512. With
    // the third added and five decimals kept, the row shows 64.33333.
    w.type(1, "2^3^2 + 1/3");
    w.press("计算");
    ASSERT_EQ(w.text(2), QStringLiteral("64.33333"));
    w.type(1, "1/0");
    QTest::keyClick(w.form.rowBox(1), Qt::Key_Return);
    EXPECT_EQ(w.message(), QStringLiteral("     错误的表达式，请查证后输入！"));
    EXPECT_EQ(w.text(2), QStringLiteral("64.33333"));
    EXPECT_NE(w.form.rowBox(2)->palette().color(QPalette::Text), usual);
    QTest::keyClick(w.form.rowBox(1), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(QApplication::clipboard()->mimeData(), nullptr);
    // The copy differs from the screen on purpose: the box still shows 64.33333, but the text
    // carries the refusal in the result's place.
    EXPECT_EQ(QApplication::clipboard()->mimeData()->text(),
              QStringLiteral("简易计算器\n算式 = 1/0\n结果 = 错误的表达式，请查证后输入！\n"));
    w.type(1, "pi*2");
    w.press("计算");
    EXPECT_EQ(w.text(2), QStringLiteral("6.28319"));
    EXPECT_EQ(w.form.rowBox(2)->palette().color(QPalette::Text), usual);

    w.clickNode(QStringLiteral("长方形"));
    w.type(2, "3");
    w.type(3, "4");
    w.press("计算");
    // Editing a given row empties the computed ones, F and d, and keeps b. The next solve then has
    // a = 5 and b = 4: the area is 20 and the diagonal the root of 41.
    w.type(2, "5");
    EXPECT_EQ(w.text(1), QString());
    EXPECT_EQ(w.text(4), QString());
    EXPECT_EQ(w.caption(1), QStringLiteral("请输入_F"));
    w.press("计算");
    EXPECT_EQ(w.message(), QString());
    EXPECT_EQ(w.text(1), QStringLiteral("20."));
    EXPECT_EQ(w.text(4), QStringLiteral("6.403124"));
    w.press("计算"); // every row given now: the message, and beside it what the rectangle takes
    auto* message = w.form.findChild<QLabel*>("Label5");
    EXPECT_EQ(message->text(), QStringLiteral("     已知条件错误，请查证后输入！"));
    // The hint lists the pairs that determine a rectangle. Four values make six pairs; F with d is
    // not in this run of five.
    EXPECT_TRUE(message->toolTip().contains(QStringLiteral("(F,a) (F,b) (a,b) (a,d) (b,d)")))
        << message->toolTip().toStdString();
}

} // namespace
