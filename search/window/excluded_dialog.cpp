/*
 * Edits a list of folders in which each item carries the folder's exact bytes under Qt::UserRole
 * and a readable form as its text. The constructor fills the list and wires the buttons; the
 * starting folders and those added by click all go through add(), which drops unusable entries and
 * duplicates. folders() reads the bytes back, so the shown text plays no part in the result.
 */
#include "search/window/excluded_dialog.h"

#include "base/qt_text.h"
#include "platform/window_style.h"
#include "search/match/file_names.h"
#include "search/store/options.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace search {

namespace {

std::optional<std::string> askNameByDialog(QWidget* parent) {
    bool ok = false;
    const QString name = QInputDialog::getText(parent, QString::fromUtf8(kExcludedTitle),
                                               QStringLiteral("文件夹名称（如 node_modules）:"),
                                               QLineEdit::Normal, QString(), &ok);
    // A cancelled prompt gives nullopt, while an accepted empty or blank answer gives an empty
    // string, which add() then refuses.
    if (!ok)
        return std::nullopt;
    return base::toUtf8(name.trimmed());
}

std::optional<std::string> chooseFolderByDialog(QWidget* parent) {
    const QString chosen =
        QFileDialog::getExistingDirectory(parent, QString::fromUtf8(kExcludedTitle), QString(),
                                          QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty())
        return std::nullopt;
    // The path is taken in the encoding used for file names, so add() can compare it byte for byte
    // with the entries already there.
    return std::string(QFile::encodeName(chosen).constData());
}

} // namespace

// An empty askName or chooseFolder is replaced by the real dialog here, so the click handlers call
// both without checking them.
ExcludedFoldersDialog::ExcludedFoldersDialog(std::vector<std::string> folders, QWidget* parent, Ask askName,
                                             Ask chooseFolder)
    : QDialog(parent), m_askName(askName ? std::move(askName) : Ask(askNameByDialog)),
      m_chooseFolder(chooseFolder ? std::move(chooseFolder) : Ask(chooseFolderByDialog)) {
    setObjectName(QStringLiteral("excludedFoldersDialog"));
    setWindowTitle(QString::fromUtf8(kExcludedTitle));
    setFont(platform::designFont("宋体", 9));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("excludedList"));
    m_list->setAccessibleName(QString::fromUtf8(kExcludedTitle));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // add() touches m_list alone, which is why it can run before m_remove has been created.
    for (const std::string& folder : folders)
        add(folder);

    auto* addName = new QPushButton(QString::fromUtf8(kAddNameAction), this);
    addName->setObjectName(QStringLiteral("addName"));
    auto* addFolder = new QPushButton(QString::fromUtf8(kAddFolderAction), this);
    addFolder->setObjectName(QStringLiteral("addFolder"));
    m_remove = new QPushButton(QString::fromUtf8(kRemoveAction), this);
    m_remove->setObjectName(QStringLiteral("remove"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and one with the focus
    // would then take Enter away from the ok button.
    for (QPushButton* b : {addName, addFolder, m_remove})
        b->setAutoDefault(false);
    auto* side = new QVBoxLayout;
    side->addWidget(addName);
    side->addWidget(addFolder);
    side->addWidget(m_remove);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(side);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    resize(420, 260);

    // Both buttons just end the dialog and leave m_list as edited, so a caller has to look at the
    // dialog's result before using folders().
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(addName, &QPushButton::clicked, this, [this] {
        if (std::optional<std::string> name = m_askName(this))
            add(*name);
    });
    connect(addFolder, &QPushButton::clicked, this, [this] {
        if (std::optional<std::string> path = m_chooseFolder(this))
            add(*path);
    });
    // Deleting a QListWidgetItem also takes it out of its list. selectedItems() returns a list of
    // its own, so the deletions do not disturb the loop.
    connect(m_remove, &QPushButton::clicked, this, [this] { qDeleteAll(m_list->selectedItems()); });
    const auto chosen = [this] { m_remove->setEnabled(!m_list->selectedItems().isEmpty()); };
    connect(m_list, &QListWidget::itemSelectionChanged, this, chosen);
    // No selection signal has come yet, so this first call sets the button's starting state:
    // disabled, as nothing is selected.
    chosen();
}

// A name or path the list cannot hold (empty, with a '/' but not absolute), or one it holds
// already, is not added.
void ExcludedFoldersDialog::add(const std::string& folder) {
    if (!isExcludableFolder(folder))
        return;
    const QByteArray bytes(folder.data(), static_cast<qsizetype>(folder.size()));
    // Entries are the same only if their bytes are, however alike they may look when displayed.
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(Qt::UserRole).toByteArray() == bytes)
            return;
    auto* item = new QListWidgetItem(
        base::toQString(folder.front() == '/' ? displayPath(folder) : displayText(folder)));
    item->setData(Qt::UserRole, bytes);
    m_list->addItem(item);
}

std::vector<std::string> ExcludedFoldersDialog::folders() const {
    std::vector<std::string> out;
    for (int i = 0; i < m_list->count(); ++i) {
        const QByteArray bytes = m_list->item(i)->data(Qt::UserRole).toByteArray();
        out.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    return out;
}

} // namespace search
