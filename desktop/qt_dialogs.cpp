#include "desktop/qt_dialogs.h"
#include "base/qt_text.h"
#include "desktop/registrations_dialog.h"

#include "search/match/file_names.h"
#include "search/move/file_stem.h"
#include "search/move/move_destination.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace platform {

namespace {

std::string raw(const QString& path) {
    QByteArray bytes = QFile::encodeName(path);
    return base::fromByteArray(bytes);
}

// A file dialog that will not close on a file that cannot be run.
class ProgramDialog : public QFileDialog {
public:
    explicit ProgramDialog(QWidget* parent) : QFileDialog(parent) {
        setFileMode(QFileDialog::ExistingFile);
        setNameFilter(QString::fromUtf8(kProgramFilter));
        setOption(QFileDialog::DontUseNativeDialog);
        setDirectory(QStringLiteral("/usr/bin"));
        setWindowTitle(QStringLiteral("打开程序"));
    }
    void accept() override {
        const QStringList chosen = selectedFiles();
        QFileInfo info(chosen.value(0));
        if (info.isFile() && info.isExecutable())
            QFileDialog::accept();
        else if (!info.isDir())
            QApplication::beep();
        else
            QFileDialog::accept(); // entering a folder
    }
};

} // namespace

std::optional<std::string> QtDialogs::askExtension() {
    return promptForExtension(nullptr);
}

std::optional<std::string> QtDialogs::askExtensionWithRegistrations(const search::ProgramStore& store) {
    return promptForExtension(&store);
}

// The prompt as QInputDialog::getText shows it; with a store, its buttons have one more beside
// 确定 and 取消 that opens the list of the registrations over it and comes back to the prompt.
std::optional<std::string> QtDialogs::promptForExtension(const search::ProgramStore* store) {
    QInputDialog prompt(m_parent);
    prompt.setObjectName(QStringLiteral("extensionPrompt"));
    prompt.setInputMode(QInputDialog::TextInput);
    prompt.setWindowTitle(QStringLiteral("打开程序"));
    prompt.setLabelText(QString::fromUtf8(kExtensionPrompt));
    prompt.setTextEchoMode(QLineEdit::Normal);
    prompt.setOkButtonText(prompt.okButtonText()); // makes the dialog's buttons
    auto* buttons = prompt.findChild<QDialogButtonBox*>();
    if (store && buttons) {
        auto* list = new QPushButton(QString::fromUtf8(search::kRegistrationsButton), &prompt);
        list->setObjectName(QStringLiteral("registrations"));
        list->setAccessibleName(QStringLiteral("已登记"));
        list->setAutoDefault(false);
        // On the left, apart from 确定 and 取消, as a desktop dialog puts a button that opens
        // another; inside the buttons' own row only where the prompt is laid out otherwise.
        auto* layout = qobject_cast<QBoxLayout*>(prompt.layout());
        const int at = layout ? layout->indexOf(buttons) : -1;
        if (at >= 0) {
            layout->removeWidget(buttons);
            auto* row = new QHBoxLayout;
            row->addWidget(list);
            row->addWidget(buttons, 1);
            layout->insertLayout(at, row);
        } else {
            buttons->addButton(list, QDialogButtonBox::ActionRole);
        }
        QObject::connect(list, &QPushButton::clicked, &prompt, [&prompt, store] {
            RegistrationsDialog registrations(*store, &prompt);
            registrations.exec();
            if (auto* typed = prompt.findChild<QLineEdit*>())
                typed->setFocus(); // back to typing the extension
        });
    }
    if (prompt.exec() != QDialog::Accepted)
        return std::nullopt;
    return base::toUtf8(prompt.textValue());
}

std::optional<std::string> QtDialogs::chooseProgram() {
    ProgramDialog dialog(m_parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return raw(dialog.selectedFiles().front());
}

std::optional<std::string> QtDialogs::chooseMoveFolder(const std::string& first) {
    const std::string shown = search::displayPath(first);
    const std::string name = shown.substr(shown.rfind('/') + 1);
    QFileDialog dialog(m_parent, QString::fromUtf8(kMoveFolderTitle));
    dialog.setObjectName(QStringLiteral("moveFolderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // On the document's folder, or the nearest folder above it that the dialog can list.
    dialog.setDirectory(base::toQString(search::dialogStart(first).folder));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty() ||
        dialog.selectedFiles().front().isEmpty())
        return std::nullopt;
    // The dialog knows folders by their legible names: the chosen one keeps the bytes of the
    // folders it shares with the first document's path.
    const std::string chosen = base::toUtf8(dialog.selectedFiles().front());
    const std::string bytes = search::destinationBytes(chosen + "/" + name, first);
    return bytes.substr(0, bytes.rfind('/') + 1);
}

bool QtDialogs::confirmOpenMany(std::size_t count) {
    return QMessageBox::question(m_parent, QStringLiteral("巧匠宝典"),
                                 QString::fromUtf8(kOpenManyQuestion).arg(count)) == QMessageBox::Yes;
}

std::optional<std::string> QtDialogs::chooseMoveDestination(const std::string& from) {
    // The dialog opens on the document's folder with its name in the name box, only the name
    // without its extension selected: typing replaces that part, so a typed word renames the
    // document in its folder and keeps its type, as in a desktop save dialog. A folder whose name
    // the dialog cannot list is named in the box, before the name.
    const search::DialogStart start = search::dialogStart(from);
    const std::size_t slash = start.rest.rfind('/');
    const std::string name = slash == std::string::npos ? start.rest : start.rest.substr(slash + 1);
    QFileDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("moveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(base::toQString(start.folder));
    dialog.selectFile(base::toQString(start.rest));
    if (auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        const qsizetype folders =
            base::toQString(start.rest.substr(0, start.rest.size() - name.size())).size();
        const qsizetype stem = base::toQString(search::fileStem(name)).size();
        // Once the dialog is up: showing it selects the whole name.
        QTimer::singleShot(0, nameBox, [nameBox, folders, stem] {
            nameBox->setFocus();
            nameBox->setSelection(static_cast<int>(folders), static_cast<int>(stem));
        });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().front();
    if (chosen.isEmpty())
        return std::nullopt;
    // The dialog knows folders only by their legible names; a folder whose name is not UTF-8
    // keeps its own bytes.
    return search::destinationBytes(base::toUtf8(chosen), from);
}

void QtDialogs::refuseExtension(const std::string& why) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("打开程序"), base::toQString(why),
                    QMessageBox::Ok, m_parent);
    box.setObjectName(QStringLiteral("extensionRefused"));
    box.exec();
}

void QtDialogs::tellRegistered(const std::string& what) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("打开程序"), base::toQString(what),
                    QMessageBox::Ok, m_parent);
    box.setObjectName(QStringLiteral("programRegistered"));
    box.exec();
}

} // namespace platform
