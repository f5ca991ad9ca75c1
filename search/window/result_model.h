#pragma once

#include "search/match/file_types.h"
#include "search/result_order.h"
#include "search/walk/folder_walk.h"

#include <QAbstractTableModel>

#include <span>
#include <string>
#include <vector>

class QMimeData;

namespace search {

// The results of the last search, kept once: the list shows them through this model, and every
// action on a line (open, move, copy, drag) reads the result itself, so that a moved document is
// opened, dragged and copied where it now is. A line shows the result's legible name, its folder,
// size and time, and its place in the walk's order (序号); its tooltip the whole legible path;
// its path as the file system's bytes is kPathRole. The lines are those of the chosen kind, in
// the chosen order (the walk's unless a column was clicked); each line's row is its place there.
class ResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPathRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    void sort(int column, Qt::SortOrder order) override;

    // Every result found, in the walk's order, also those the kind leaves out.
    const std::vector<SearchResult>& results() const { return m_results; }
    std::size_t shownCount() const { return m_order.size(); }
    // The result of a line, or nullptr for a line that is none.
    const SearchResult* at(int row) const;
    void clear();
    void append(std::span<const SearchResult> more);
    // Sizes and times read since for the results as they were (`read` is results() as it was
    // then, with them filled in): each is taken where the result is still that path and lacks them.
    void fillDetails(std::span<const SearchResult> read);
    // The result of the file moved from `from` follows it to `to`, wherever its line has gone
    // meanwhile (the list sorted anew or a kind chosen while the file moved); false when no
    // result is that file.
    bool follow(const std::string& from, const std::string& to);

    FileType type() const { return m_type; }
    void setType(FileType type);
    ResultSort sortOrder() const { return m_sort; }

private:
    void arrange(); // the lines anew, keeping the selection and the current line on their results

    std::vector<SearchResult> m_results;
    std::vector<std::size_t> m_order; // line → index into m_results
    FileType m_type = FileType::All;
    ResultSort m_sort;
};

// What a file manager, a mail program or an editor receives for documents copied or dragged out:
// each as a file URL (text/uri-list) and its path as text that names the file (see pathAsText),
// one a line.
QMimeData* documentsMimeData(const std::vector<std::string>& paths);

// The column captions, in the order of ResultColumn.
inline constexpr const char* kResultColumnCaptions[kResultColumns] = {"名称", "所在文件夹", "大小",
                                                                      "修改时间", "序号"};

} // namespace search
