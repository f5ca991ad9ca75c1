#pragma once

#include "search/walk/folder_walk.h"

#include <QAbstractListModel>

#include <span>
#include <string>
#include <vector>

class QMimeData;

namespace search {

// The results of the last search, kept once: the list shows them through this model, and every
// action on a line (open, move, copy, drag) reads the result itself, so that a moved document is
// opened, dragged and copied where it now is. A line shows the result's legible name, its tooltip
// the whole legible path; its path as the file system's bytes is kPathRole.
class ResultModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kPathRole = Qt::UserRole;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    const std::vector<SearchResult>& results() const { return m_results; }
    // The result of a line, or nullptr for a line that is none.
    const SearchResult* at(int row) const;
    void clear();
    void append(std::span<const SearchResult> more);
    // The line's result follows its file moved from `from` to `to`; false when it is not that file.
    bool follow(int row, const std::string& from, const std::string& to);

private:
    std::vector<SearchResult> m_results;
};

// What a file manager, a mail program or an editor receives for documents copied or dragged out:
// each as a file URL (text/uri-list) and its path as text that names the file (see pathAsText),
// one a line.
QMimeData* documentsMimeData(const std::vector<std::string>& paths);

} // namespace search
