#include "search/window/result_model.h"

#include "base/qt_text.h"
#include "search/match/file_names.h"
#include "search/move/follow_move.h"
#include "search/open/path_text.h"

#include <QMimeData>

namespace search {

int ResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_results.size());
}

const SearchResult* ResultModel::at(int row) const {
    return row >= 0 && row < static_cast<int>(m_results.size()) ? &m_results[static_cast<std::size_t>(row)]
                                                                : nullptr;
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
    const SearchResult* r = index.isValid() ? at(index.row()) : nullptr;
    if (!r)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return base::toQString(visibleText(r->displayName));
    case Qt::ToolTipRole:
        return base::toQString(visibleText(displayPath(r->path)));
    case kPathRole:
        return base::toByteArray(r->path);
    default:
        return {};
    }
}

Qt::ItemFlags ResultModel::flags(const QModelIndex& index) const {
    return QAbstractListModel::flags(index) | (index.isValid() ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
}

QStringList ResultModel::mimeTypes() const {
    return {QStringLiteral("text/uri-list"), QStringLiteral("text/plain")};
}

QMimeData* ResultModel::mimeData(const QModelIndexList& indexes) const {
    std::vector<std::string> paths;
    for (const QModelIndex& i : indexes)
        if (const SearchResult* r = at(i.row()))
            paths.push_back(r->path);
    return documentsMimeData(paths);
}

void ResultModel::clear() {
    beginResetModel();
    m_results.clear();
    endResetModel();
}

void ResultModel::append(std::span<const SearchResult> more) {
    if (more.empty())
        return;
    const int first = static_cast<int>(m_results.size());
    beginInsertRows({}, first, first + static_cast<int>(more.size()) - 1);
    m_results.insert(m_results.end(), more.begin(), more.end());
    endInsertRows();
}

bool ResultModel::follow(int row, const std::string& from, const std::string& to) {
    if (row < 0 || row >= static_cast<int>(m_results.size()) ||
        !followMove(m_results[static_cast<std::size_t>(row)], from, to))
        return false;
    emit dataChanged(index(row), index(row));
    return true;
}

QMimeData* documentsMimeData(const std::vector<std::string>& paths) {
    QByteArray uris;
    QStringList texts;
    for (const std::string& path : paths) {
        uris += base::toByteArray(fileUri(path)) + "\r\n";
        texts << base::toQString(pathAsText(path));
    }
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/uri-list"), uris);
    data->setText(texts.join(QLatin1Char('\n')));
    return data;
}

} // namespace search
