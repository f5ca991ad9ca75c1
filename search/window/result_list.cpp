#include "search/window/result_list.h"
#include "base/qt_text.h"

#include "search/match/file_names.h"
#include "search/open/path_text.h"

#include <QMimeData>

namespace search {

ResultList::ResultList(QWidget* parent) : QListWidget(parent) {
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
}

QStringList ResultList::mimeTypes() const {
    return {QStringLiteral("text/uri-list"), QStringLiteral("text/plain")};
}

QMimeData* ResultList::mimeData(const QList<QListWidgetItem*>& items) const {
    QByteArray uris;
    QStringList paths;
    for (const QListWidgetItem* item : items) {
        const QByteArray raw = item->data(kPathRole).toByteArray();
        const std::string_view path(raw.constData(), static_cast<std::size_t>(raw.size()));
        uris += base::toByteArray(fileUri(path)) + "\r\n";
        paths << base::toQString(pathAsText(path));
    }
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/uri-list"), uris);
    data->setText(paths.join(QLatin1Char('\n')));
    return data;
}

} // namespace search
