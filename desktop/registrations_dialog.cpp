#include "desktop/registrations_dialog.h"

#include "base/qt_text.h"
#include "search/match/file_names.h"
#include "search/store/search_dialogs.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace platform {

RegistrationsDialog::RegistrationsDialog(search::ProgramStore store, QWidget* parent)
    : QDialog(parent), m_store(std::move(store)) {
    setObjectName(QStringLiteral("registrationsDialog"));
    setWindowTitle(QString::fromUtf8(search::kRegistrationsTitle));

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("registrationsList"));
    m_list->setAccessibleName(QString::fromUtf8(search::kRegistrationsTitle));
    m_list->setHeaderLabels(
        {QString::fromUtf8(search::kExtensionColumn), QString::fromUtf8(search::kProgramColumn)});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setTextElideMode(Qt::ElideMiddle); // a long path keeps its program's name in view
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(true);
    m_list->header()->setSectionsMovable(false);

    m_empty = new QLabel(QString::fromUtf8(search::kNoRegistrationsText), this);
    m_empty->setObjectName(QStringLiteral("noRegistrations"));

    auto* buttons = new QDialogButtonBox(this);
    m_remove = buttons->addButton(QStringLiteral("删除"), QDialogButtonBox::ActionRole);
    m_remove->setObjectName(QStringLiteral("remove"));
    m_remove->setAccessibleName(QStringLiteral("删除"));
    m_remove->setAutoDefault(false);
    QPushButton* close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("close"));
    close->setAccessibleName(QStringLiteral("关闭"));
    close->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_empty);
    layout->addWidget(buttons);
    resize(560, 280);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_remove, &QPushButton::clicked, this, &RegistrationsDialog::removeChosen);
    m_list->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_remove->setEnabled(!m_list->selectedItems().isEmpty()); });
    reload(-1);
    m_list->setFocus();
}

// The Delete key on the list removes the chosen row, as 删除 does.
bool RegistrationsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Delete)) {
        removeChosen();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Lists the store as it is now, with the row at `row` (or the last one, when there are fewer)
// chosen; none for -1.
void RegistrationsDialog::reload(int row) {
    m_list->clear();
    for (const search::Registration& r : m_store.registrations()) {
        const QString program = base::toQString(search::displayPath(r.program));
        auto* item =
            new QTreeWidgetItem(m_list, {base::toQString(search::displayText(r.extension)), program});
        item->setData(0, Qt::UserRole, base::toQString(r.extension));
        item->setToolTip(1, program);
    }
    const int count = m_list->topLevelItemCount();
    m_empty->setVisible(count == 0);
    if (row >= 0 && count > 0) {
        QTreeWidgetItem* chosen = m_list->topLevelItem(std::min(row, count - 1));
        m_list->setCurrentItem(chosen);
        chosen->setSelected(true);
    }
    m_remove->setEnabled(!m_list->selectedItems().isEmpty());
}

void RegistrationsDialog::removeChosen() {
    const QList<QTreeWidgetItem*> chosen = m_list->selectedItems();
    if (chosen.isEmpty())
        return;
    const int row = m_list->indexOfTopLevelItem(chosen.front());
    const std::string extension = base::toUtf8(chosen.front()->data(0, Qt::UserRole).toString());
    int error = 0;
    if (m_store.removeRegistration(extension, &error) == search::RemoveResult::RemoveFailed) {
        QMessageBox box(QMessageBox::Warning, QString::fromUtf8(search::kRegistrationsTitle),
                        base::toQString(search::removalRefusedText(extension, error)), QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("removalRefused"));
        box.exec();
    }
    reload(row);
    m_list->setFocus();
}

} // namespace platform
