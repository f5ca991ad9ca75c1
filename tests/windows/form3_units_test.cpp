// The calculator window with values carrying their units, driven by keys and clicks.
#include "catalogue/window/form3.h"
#include "catalogue/window/history_dialog.h"
#include "hand.h"
#include "text_fit_check.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using catalogue::Form3;

// A window with options and a history of its own, so that what one test chooses no other sees.
struct Window {
    // Declared first so that the directory exists before the paths are built from it and is
    // removed only after the form has gone.
    QTemporaryDir dir;
    std::string options = dir.path().toStdString() + "/qiaojiang.conf";
    std::string history = dir.path().toStdString() + "/history";
    // Needs both paths above, so it must stay below them. The three pointers after it belong to
    // this particular form and have to be looked up again whenever it is replaced.
    std::unique_ptr<Form3> form = open();
    QTreeWidget* tree = form->findChild<QTreeWidget*>("TreeView1");
    QCheckBox* units = form->findChild<QCheckBox*>("Check1");
    QComboBox* length = form->findChild<QComboBox*>("Combo1");

    // A further window on the same two files stands for the next run of the program. It also
    // becomes the active window, taking the key focus from one opened earlier.
    std::unique_ptr<Form3> open() {
        auto f = std::make_unique<Form3>(catalogue::History(history), catalogue::CalculatorOptions(options));
        f->show();
        EXPECT_TRUE(activate(f.get()));
        return f;
    }
    void clickNode(const char* text) {
        auto items = tree->findItems(QString::fromUtf8(text), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1) << text;
        tree->scrollToItem(items.front());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(items.front()).center());
    }
    // Types into the focused widget, as a hand would, then Tab.
    void typeAndTab(const char* text) {
        // An empty text types nothing, so the call merely passes over a row and leaves it to be
        // computed.
        ASSERT_NE(QApplication::focusWidget(), nullptr) << text;
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(text));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QString text(int row) { return form->rowBox(row)->text(); }
    QString caption(int row) { return form->rowLabel(row)->text(); }
    QString message() { return form->findChild<QLabel*>("Label5")->text(); }
};

TEST(Form3Units, TheBoxAndTheDropDownBesideTheNotesHeading) {
    Window w;
    ASSERT_NE(w.units, nullptr);
    ASSERT_NE(w.length, nullptr);
    EXPECT_EQ(w.units->geometry(), QRect(560, 38, 60, 24));
    // The drop-down ends at 624 + 105 = 729, level with the right edge of the notes, and starts 4
    // pixels after the box, which ends at 620.
    EXPECT_EQ(w.length->geometry(), QRect(624, 38, 105, 24));
    EXPECT_EQ(w.units->text(), QStringLiteral("单位"));
    EXPECT_EQ(w.units->accessibleName(), QStringLiteral("单位"));
    EXPECT_EQ(w.length->accessibleName(), QStringLiteral("长度单位"));
    QStringList items;
    for (int i = 0; i < w.length->count(); ++i)
        items << w.length->itemText(i);
    // The order matters beyond this test: others choose by position, 0 for 毫米 and 3 for 英寸.
    EXPECT_EQ(items, (QStringList{"毫米", "厘米", "米", "英寸", "英尺"}));
    EXPECT_FALSE(w.units->isChecked()) << "off at first";
    // The length unit can be chosen only while units are on.
    EXPECT_FALSE(w.length->isEnabled());
    // Beside the label and the notes, overlapping neither.
    for (const char* other : {"Label1", "Label2", "Text1"})
        EXPECT_FALSE(w.form->findChild<QWidget*>(other)->geometry().intersects(w.units->geometry()) ||
                     w.form->findChild<QWidget*>(other)->geometry().intersects(w.length->geometry()))
            << other;
    // Tab reaches them after the notes.
    w.form->findChild<QPlainTextEdit*>("Text1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.units);
}

// Space on the box, the values as printed on the parts, Enter: the results with their prefixes.
// The choice is remembered for the next run.
TEST(Form3Units, AnElectricalEntryFromTheKeyboard) {
    Window w;
    w.units->setFocus();
    QTest::keyClick(w.units, Qt::Key_Space);
    EXPECT_TRUE(w.units->isChecked());
    EXPECT_TRUE(w.length->isEnabled());
    w.clickNode("容抗");
    // The caption names the unit that a bare number in this row would be read in.
    EXPECT_EQ(w.caption(3), QStringLiteral("请输入_C (µF)"));
    ASSERT_EQ(QApplication::focusWidget(), w.form->rowBox(1));
    w.typeAndTab("50kHz");
    // The reactance is left blank, as the value to be found.
    w.typeAndTab("");
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100nF"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w.message(), QString());
    // Given values are rewritten too, with a space before the unit, but they keep the prefix they
    // were typed with.
    EXPECT_EQ(w.text(1), QStringLiteral("50 kHz"));
    // The reactance is 1 / (2 * pi * 50000 Hz * 0.0000001 F), about 31.831 ohms.
    EXPECT_EQ(w.text(2), QStringLiteral("31.831 Ω"));
    EXPECT_EQ(w.text(3), QStringLiteral("100 nF"));
    EXPECT_EQ(w.caption(2), QStringLiteral("经计算 R="));

    // The new window is built before the assignment destroys the old one, so the choice must have
    // been stored by then and cannot wait for the old window's end. The pointers kept in w still
    // refer to the old form until they are set again.
    w.form = w.open();
    EXPECT_TRUE(w.form->findChild<QCheckBox*>("Check1")->isChecked());
    // Off again: the rows read and show as ever.
    w.units = w.form->findChild<QCheckBox*>("Check1");
    QTest::mouseClick(w.units, Qt::LeftButton);
    // Has to be refreshed before clickNode, which goes through this pointer.
    w.tree = w.form->findChild<QTreeWidget*>("TreeView1");
    w.clickNode("容抗");
    EXPECT_EQ(w.caption(3), QStringLiteral("请输入_C"));
    // Switching off is stored just as switching on is; another new window starts without units.
    EXPECT_FALSE(w.open()->findChild<QCheckBox*>("Check1")->isChecked());
}

// An inch and a millimetre row solve together, in the length unit chosen from the drop-down by
// its keys; a wrong unit marks its row until it is typed over.
TEST(Form3Units, AMixedUnitFigure) {
    Window w;
    QTest::mouseClick(w.units, Qt::LeftButton);
    w.length->setFocus();
    // Three steps down from the first item: 厘米, 米, 英寸.
    QTest::keyClick(w.length, Qt::Key_Down);
    QTest::keyClick(w.length, Qt::Key_Down);
    QTest::keyClick(w.length, Qt::Key_Down);
    EXPECT_EQ(w.length->currentText(), QStringLiteral("英寸"));
    w.clickNode("长方形");
    EXPECT_EQ(w.caption(1), QStringLiteral("请输入_F (in²)"));
    w.typeAndTab("");
    // A number without a unit takes the chosen one, so this is 3 inches.
    w.typeAndTab("3");
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("40mm"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // 40 mm is 40 / 25.4 = 1.5748 in, so the area is 3 * 1.5748 = 4.72441 and the diagonal the
    // root of 9 + 2.48, about 3.38822.
    EXPECT_EQ(w.text(1), QStringLiteral("4.72441 in²"));
    EXPECT_EQ(w.text(3), QStringLiteral("1.5748 in"));
    EXPECT_EQ(w.text(4), QStringLiteral("3.38822 in"));
    // In millimetres, what is shown follows.
    w.length->setCurrentIndex(0);
    // Changing the unit converts the solved rows without computing again by button: 3 in is 76.2
    // mm, and 76.2 * 40 = 3048.
    EXPECT_EQ(w.text(1), QStringLiteral("3048 mm²"));
    EXPECT_EQ(w.text(2), QStringLiteral("76.2 mm"));
    EXPECT_EQ(w.open()->findChild<QComboBox*>("Combo1")->currentText(), QStringLiteral("毫米"));
    // The window opened in the line above took the activation, and typing into the focused widget
    // needs this one active again.
    ASSERT_TRUE(activate(w.form.get()));

    w.form->findChild<QPushButton*>("Command2")->click();
    // Read after clearing, while no row is marked.
    const QColor usual = w.form->rowBox(2)->palette().color(QPalette::Base);
    w.form->rowBox(2)->setFocus();
    w.typeAndTab("3in");
    // A capacitance in a row that takes lengths. Only this row is marked, and its tool tip lists
    // the units it accepts; the 3in beside it keeps its usual colour.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4nF"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w.message(), QStringLiteral("     已知条件错误，请查证后输入！"));
    EXPECT_NE(w.form->rowBox(3)->palette().color(QPalette::Base), usual);
    EXPECT_EQ(w.form->rowBox(3)->toolTip(), QStringLiteral("此行的单位：mm cm m in ft"));
    EXPECT_EQ(w.form->rowBox(2)->palette().color(QPalette::Base), usual);
    // Two strokes take "4nF" to "4", a plain number again, and the mark and the tool tip are gone
    // without computing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(w.form->rowBox(3)->palette().color(QPalette::Base), usual);
    EXPECT_EQ(w.form->rowBox(3)->toolTip(), QString());
}

// The context menu of a row offers the other units of its kind; a result stays a result.
TEST(Form3Units, ARowsMenuShowsItInAnotherUnit) {
    Window w;
    QTest::mouseClick(w.units, Qt::LeftButton);
    w.clickNode("容抗");
    w.form->rowBox(1)->setText("50kHz");
    w.form->rowBox(3)->setText("100nF");
    w.form->findChild<QPushButton*>("计算")->click();
    QStringList actions;
    QTimer::singleShot(100, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QStringLiteral("换算为")))
                actions << a->text();
        // Triggered only after the captions have been gathered, so the list shows what was offered
        // before the conversion.
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("换算为 pF"))
                a->trigger();
        menu->close();
    });
    emit w.form->rowBox(3)->customContextMenuRequested(QPoint(10, 10));
    // The unit the row is shown in, nF, is not offered.
    EXPECT_EQ(actions, (QStringList{"换算为 pF", "换算为 µF", "换算为 mF", "换算为 F"}));
    // 100 nF is 100 * 1000 = 100000 pF. The caption keeps saying the value was computed, so
    // converting does not count as an edit.
    EXPECT_EQ(w.text(3), QStringLiteral("100000 pF"));
    EXPECT_EQ(w.caption(3), QStringLiteral("经计算 C="));
    QTest::keyClicks(w.form->rowBox(1), QStringLiteral("0"));
    EXPECT_EQ(w.text(2), QString()) << "R was computed: an edit empties it";
}

// A case kept with units comes back with them: the box on again, the drop-down at its unit.
TEST(Form3Units, AKeptCaseRefillsWithItsUnits) {
    Window w;
    QTest::mouseClick(w.units, Qt::LeftButton);
    w.length->setCurrentIndex(3);
    w.clickNode("长方形");
    w.form->rowBox(2)->setText("3");
    w.form->rowBox(3)->setText("40mm");
    w.form->findChild<QPushButton*>("计算")->click();
    ASSERT_EQ(w.text(1), QStringLiteral("4.72441 in²"));
    // The units are switched off and the length set back to millimetres, so the state checked
    // after the refill must come from the kept case.
    QTest::mouseClick(w.units, Qt::LeftButton);
    w.length->setCurrentIndex(0);
    EXPECT_FALSE(w.units->isChecked());
    QTimer::singleShot(100, [&] {
        auto* dialog = qobject_cast<catalogue::HistoryDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::keyClick(dialog->findChild<QListWidget*>("historyList"), Qt::Key_Return);
    });
    QTest::keyClick(w.form->rowBox(1), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(w.units->isChecked());
    EXPECT_TRUE(w.length->isEnabled());
    EXPECT_EQ(w.length->currentText(), QStringLiteral("英寸"));
    EXPECT_EQ(w.text(2), QStringLiteral("3"));
    // The value returns as it was typed, not as the 1.5748 in that solving had put in the row.
    EXPECT_EQ(w.text(3), QStringLiteral("40mm"));
    EXPECT_EQ(w.caption(2), QStringLiteral("请输入_a (in)"));
    // The refill also stores its units as the current choice, so a newly opened window starts with
    // them.
    auto again = w.open();
    EXPECT_TRUE(again->findChild<QCheckBox*>("Check1")->isChecked());
    EXPECT_EQ(again->findChild<QComboBox*>("Combo1")->currentText(), QStringLiteral("英寸"));
}

// The captions that name their units, results and the refusal fit their controls (at scale 2 too).
TEST(TextsFit, WithUnits) {
    Window w;
    QTest::mouseClick(w.units, Qt::LeftButton);
    expectAllTextsFit(w.form.get(), "units on");
    // The texts are checked after each entry is chosen, as its rows and captions replace the
    // previous ones.
    for (const char* entry : {"空心圆柱体", "正多边形", "圆球环体", "正弦", "谐振频率"}) {
        w.clickNode(entry);
        expectAllTextsFit(w.form.get(), entry);
    }
    // These go to the entry chosen last in the loop, 谐振频率, so the list has to end with it. In
    // "4n7" the prefix stands in the decimal point's place: 4.7 nF.
    w.form->rowBox(2)->setText("2.2mH");
    w.form->rowBox(3)->setText("4n7");
    w.form->findChild<QPushButton*>("计算")->click();
    // Without this a refusal would go unnoticed, and the check below would measure unsolved rows.
    ASSERT_EQ(w.message(), QString());
    expectAllTextsFit(w.form.get(), "solved");
    w.clickNode("空心圆柱体");
    ASSERT_EQ(w.form->rowLabel(7)->text(), QStringLiteral("请输入_F (mm²)"));
    // Feet, inches and millimetres with many digits are mixed so that the converted results are
    // long, which is the hard case for the width of the boxes.
    w.form->rowBox(2)->setText("1.23456789ft");
    w.form->rowBox(4)->setText("3in");
    w.form->rowBox(6)->setText("12345.678mm");
    w.form->findChild<QPushButton*>("计算")->click();
    ASSERT_EQ(w.message(), QString());
    expectAllTextsFit(w.form.get(), "solved with long numbers");
}

} // namespace
