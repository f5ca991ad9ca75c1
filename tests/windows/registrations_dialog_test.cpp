// The list of the registered programs, driven as a user drives it: a row chosen with the mouse,
// the Delete key and 删除, Esc; and opened from the extension prompt of 打开程序.
#include "desktop/qt_dialogs.h"
#include "desktop/registrations_dialog.h"
#include "search/store/program_store.h"
#include "search/store/search_dialogs.h"

#include "support/file_bytes.h"
#include "support/locked_folder.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Store {
    QTemporaryDir dir;
    std::string folder = dir.path().toStdString() + "/打开程序";
    search::ProgramStore store{folder};
    Store() {
        store.registerProgram("pdf", "/usr/bin/evince");
        store.registerProgram("DWG", "/opt/中望CAD 2024/ZWCAD.exe");
        // A registration from an installation on Windows, in GBK.
        testing_files::put(folder + "/TXT.txt", "C:\\Tools\\\xb1\xe0\xbc\xad.exe\r\n");
    }
};

QStringList rows(QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0) + QLatin1Char(' ') + list->topLevelItem(i)->text(1);
    return out;
}

void clickRow(QTreeWidget* list, const QString& extension) {
    const QList<QTreeWidgetItem*> found = list->findItems(extension, Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1) << extension.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
}

// Runs `open`, which brings up dialogs one after the other (or one over another); each, once it
// is up, is handed to the next of `answers`, once. An answer that opens a dialog over its own
// does so after it returns: the poll does not run again while it runs.
void answerDialogs(const std::function<void()>& open,
                   const std::vector<std::function<void(QDialog*)>>& answers) {
    std::size_t next = 0;
    QPointer<QDialog> answered;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog != answered && dialog->isVisible() && next < answers.size()) {
            answered = dialog;
            answers[next++](dialog);
        }
    });
    poll.start();
    open();
    EXPECT_EQ(next, answers.size()) << "a dialog did not come up";
}

} // namespace

// The rows show the store (its files' extensions, the programs legibly); a row chosen with the
// mouse goes by the Delete key, the next one, chosen then, by 删除, each from the store at once;
// with the last gone the list says it is empty; Esc closes.
TEST(RegistrationsDialog, RemovesTheChosenRowByTheDeleteKeyAndBy删除) {
    Store s;
    platform::RegistrationsDialog dialog(s.store);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("registrationsList"));
    auto* remove = dialog.findChild<QPushButton*>(QStringLiteral("remove"));
    auto* empty = dialog.findChild<QLabel*>(QStringLiteral("noRegistrations"));
    ASSERT_TRUE(list && remove && empty);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("后缀名"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("打开程序"));
    EXPECT_EQ(rows(list), (QStringList{QStringLiteral("DWG /opt/中望CAD 2024/ZWCAD.exe"),
                                       QStringLiteral("pdf /usr/bin/evince"),
                                       QStringLiteral("TXT C:\\Tools\\编辑.exe")}));
    EXPECT_FALSE(remove->isEnabled()) << "nothing chosen to remove";
    EXPECT_FALSE(empty->isVisible());

    clickRow(list, QStringLiteral("pdf"));
    ASSERT_TRUE(remove->isEnabled());
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(rows(list), (QStringList{QStringLiteral("DWG /opt/中望CAD 2024/ZWCAD.exe"),
                                       QStringLiteral("TXT C:\\Tools\\编辑.exe")}));
    EXPECT_EQ(s.store.registeredProgram("pdf"), std::nullopt);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().front()->text(0), QStringLiteral("TXT")) << "the row after it is chosen";

    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(rows(list), QStringList{QStringLiteral("DWG /opt/中望CAD 2024/ZWCAD.exe")});
    EXPECT_EQ(s.store.registrations(),
              (std::vector<search::Registration>{{"DWG", "/opt/中望CAD 2024/ZWCAD.exe"}}));
    EXPECT_TRUE(list->hasFocus()) << "the keyboard stays on the list";
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_TRUE(s.store.registrations().empty());
    EXPECT_TRUE(empty->isVisible());
    EXPECT_FALSE(remove->isEnabled());

    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// A removal the file system refuses is said, and the row stays, as the registration does.
TEST(RegistrationsDialog, ARefusedRemovalIsSaidAndTheRowStays) {
    Store s;
    platform::RegistrationsDialog dialog(s.store);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("registrationsList"));
    testing_files::LockedFolder locked(s.folder);
    if (!locked.held())
        GTEST_SKIP() << "cannot make a folder whose files stay";
    clickRow(list, QStringLiteral("pdf"));
    QString said;
    answerDialogs(
        [&] { QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("remove")), Qt::LeftButton); },
        {[&](QDialog* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            ASSERT_NE(box, nullptr);
            said = box->text();
            box->accept();
        }});
    EXPECT_TRUE(said.startsWith(QStringLiteral("没有删除 .pdf 的登记："))) << said.toStdString();
    EXPECT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(s.store.registeredProgram("pdf"), "/usr/bin/evince");
}

// 打开程序's prompt has 已登记… beside 确定 and 取消: the list opens over it, a row goes, and
// after Esc the prompt is there again, ready for an extension, and the registration goes on to
// the program dialog as before.
TEST(RegistrationsDialog, OpensFromTheExtensionPromptAndTheRegistrationGoesOn) {
    Store s;
    platform::QtDialogs dialogs;
    search::RegisterResult result = search::RegisterResult::Written;
    QString programDialogTitle;
    answerDialogs(
        [&] { result = search::registerThroughDialogs(s.store, dialogs); },
        {[&](QDialog* prompt) {
             EXPECT_EQ(prompt->objectName(), QStringLiteral("extensionPrompt"));
             auto* open = prompt->findChild<QPushButton*>(QStringLiteral("registrations"));
             ASSERT_NE(open, nullptr);
             EXPECT_EQ(open->text(), QStringLiteral("已登记…"));
             QTimer::singleShot(0, prompt, [prompt, open] {
                 QTest::mouseClick(open, Qt::LeftButton); // the list, answered below, while it is up
                 auto* typed = prompt->findChild<QLineEdit*>();
                 ASSERT_TRUE(prompt->isVisible());
                 EXPECT_EQ(prompt->focusWidget(), typed) << "back to typing the extension";
                 QTest::keyClicks(typed, QStringLiteral("doc"));
                 QTest::keyClick(typed, Qt::Key_Return);
             });
         },
         [&](QDialog* registrations) {
             EXPECT_EQ(registrations->objectName(), QStringLiteral("registrationsDialog"));
             auto* list = registrations->findChild<QTreeWidget*>(QStringLiteral("registrationsList"));
             clickRow(list, QStringLiteral("DWG"));
             QTest::keyClick(list, Qt::Key_Delete);
             QTest::keyClick(list, Qt::Key_Escape);
         },
         [&](QDialog* program) {
             programDialogTitle = program->windowTitle();
             program->reject();
         }});
    EXPECT_EQ(programDialogTitle, QStringLiteral("打开程序"));
    EXPECT_EQ(result, search::RegisterResult::NoProgram);
    EXPECT_EQ(s.store.registrations(), (std::vector<search::Registration>{{"pdf", "/usr/bin/evince"},
                                                                          {"TXT", "C:\\Tools\\编辑.exe"}}));
}
