#pragma once

#include "search/store/program_store.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace platform {

// The programs registered to open documents, one row each (后缀名, 打开程序 as a legible path),
// read from the store whenever it changes. 删除 (also the Delete key) forgets the chosen
// registration at once, with no question: only which program opens a type goes, never a
// document, and the type opens with the desktop's own program until registered again. A
// removal the file system refuses is said. 关闭 (also Esc, Enter) closes the list.
class RegistrationsDialog : public QDialog {
    Q_OBJECT
public:
    explicit RegistrationsDialog(search::ProgramStore store, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload(int row);
    void removeChosen();

    search::ProgramStore m_store;
    QTreeWidget* m_list;
    QLabel* m_empty;
    QPushButton* m_remove;
};

} // namespace platform
