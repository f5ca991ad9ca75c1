#pragma once

#include <QListWidget>

namespace search {

// The result list: a line per result, which keeps the result's path as the file system's bytes.
// A line dragged out of the list carries its document as a file URL (text/uri-list), so that a
// file manager, a mail program or an editor receives the document itself, and its path as text
// that names the file (see pathAsText).
class ResultList : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kPathRole = Qt::UserRole;

    explicit ResultList(QWidget* parent = nullptr);

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
};

} // namespace search
