/*
 * Presents search results as a flat table. m_results keeps them in order of arrival, and m_order
 * lists, row by row, the index of the result shown there, so sorting and narrowing by type change
 * m_order alone. append() extends both, arrange() rebuilds m_order after a change of sort or type,
 * and fillDetails() and follow() alter results in place. Each change is announced to the views
 * with the matching model signals.
 */
#include "search/window/result_model.h"

#include "base/qt_text.h"
#include "search/match/file_names.h"
#include "search/move/follow_move.h"
#include "search/open/path_text.h"
#include "search/result_details.h"

#include <QMimeData>

#include <algorithm>
#include <set>

namespace search {

// A table has no rows below its cells, so a valid parent gives 0; otherwise a tree view would look
// for children under each line.
int ResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_order.size());
}

int ResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kResultColumns;
}

// Turns a row into its result, or null when the row is out of range. The pointer is into
// m_results, so it must not be kept across append() or clear().
const SearchResult* ResultModel::at(int row) const {
    return row >= 0 && row < static_cast<int>(m_order.size())
               ? &m_results[m_order[static_cast<std::size_t>(row)]]
               : nullptr;
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
    const SearchResult* r = index.isValid() ? at(index.row()) : nullptr;
    if (!r)
        return {};
    const auto column = static_cast<ResultColumn>(index.column());
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case ResultColumn::Name:
            return base::toQString(visibleText(r->displayName));
        case ResultColumn::Folder:
            // The part of the path before the name: with "/a/b.txt" and a nameOffset of 3 this is
            // "/a/".
            return base::toQString(visibleText(displayPath(r->path.substr(0, r->nameOffset))));
        case ResultColumn::Size:
            return base::toQString(sizeText(r->size));
        case ResultColumn::Modified:
            return r->hasDetails() ? base::toQString(timeText(r->modified)) : QString();
        case ResultColumn::WalkOrder:
            // The position on arrival, counted from 1, whatever the current sort: a row whose
            // m_order entry is 4 shows 5.
            return static_cast<qulonglong>(m_order[static_cast<std::size_t>(index.row())] + 1);
        }
        return {};
    case Qt::TextAlignmentRole:
        if (column == ResultColumn::Size || column == ResultColumn::WalkOrder)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ToolTipRole:
        return base::toQString(visibleText(displayPath(r->path)));
    case kPathRole:
        // The exact bytes, unlike the display and tooltip texts, which are altered for legibility
        // and cannot be relied on to open the file.
        return base::toByteArray(r->path);
    default:
        return {};
    }
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kResultColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(kResultColumnCaptions[section]);
}

Qt::ItemFlags ResultModel::flags(const QModelIndex& index) const {
    return QAbstractTableModel::flags(index) | (index.isValid() ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
}

QStringList ResultModel::mimeTypes() const {
    return {QStringLiteral("text/uri-list"), QStringLiteral("text/plain")};
}

// The documents of the lines given, each once (a line comes once for each of its columns), in
// the order of the lines.
QMimeData* ResultModel::mimeData(const QModelIndexList& indexes) const {
    // An ordered set removes the repeats and puts the rows in ascending order, whatever order the
    // selection was made in.
    std::set<int> rows;
    for (const QModelIndex& i : indexes)
        rows.insert(i.row());
    std::vector<std::string> paths;
    for (int row : rows)
        if (const SearchResult* r = at(row))
            paths.push_back(r->path);
    return documentsMimeData(paths);
}

void ResultModel::clear() {
    beginResetModel();
    m_results.clear();
    m_order.clear();
    endResetModel();
}

// Results of another type are stored too but get no row, so a later setType() can bring them up.
// `more` must not view m_results itself, because the insertion may move its storage.
void ResultModel::append(std::span<const SearchResult> more) {
    if (more.empty())
        return;
    const std::size_t first = m_results.size();
    m_results.insert(m_results.end(), more.begin(), more.end());
    std::vector<std::size_t> added;
    for (std::size_t i = first; i < m_results.size(); ++i)
        if (isOfType(m_results[i].name(), m_type))
            added.push_back(i);
    if (added.empty())
        return;
    if (m_sort == ResultSort{}) {
        // In the walk's order the new lines come last.
        const int row = static_cast<int>(m_order.size());
        // The range is inclusive: with 4 rows and 2 added, rows 4 to 5 are announced. m_order may
        // change only after this call.
        beginInsertRows({}, row, row + static_cast<int>(added.size()) - 1);
        m_order.insert(m_order.end(), added.begin(), added.end());
        endInsertRows();
        return;
    }
    // Sorted by a column, each new line goes to its place.
    for (std::size_t i : added) {
        const auto place =
            std::upper_bound(m_order.begin(), m_order.end(), i, [&](std::size_t a, std::size_t b) {
                return sortsBefore(m_results, a, b, m_sort);
            });
        const int row = static_cast<int>(place - m_order.begin());
        beginInsertRows({}, row, row);
        m_order.insert(place, i);
        endInsertRows();
    }
}

// Takes a copy of the results made earlier, with sizes and times read since. The list may have
// changed meanwhile, so a different count rejects it whole and a different path skips that entry;
// details already present are kept.
void ResultModel::fillDetails(std::span<const SearchResult> read) {
    if (read.size() != m_results.size())
        return;
    bool filled = false;
    for (std::size_t i = 0; i < read.size(); ++i) {
        SearchResult& r = m_results[i];
        if (r.hasDetails() || !read[i].hasDetails() || r.path != read[i].path)
            continue;
        r.size = read[i].size;
        r.modified = read[i].modified;
        filled = true;
    }
    // With no rows there is nothing to repaint, and the last row below would come out as -1.
    if (!filled || m_order.empty())
        return;
    // New sizes or times can change the order when it depends on them; otherwise repainting those
    // columns is enough.
    if (m_sort.column == ResultColumn::Size || m_sort.column == ResultColumn::Modified)
        arrange();
    else
        emit dataChanged(
            index(0, static_cast<int>(ResultColumn::Size)),
            index(static_cast<int>(m_order.size()) - 1, static_cast<int>(ResultColumn::Modified)));
}

// Updates the result whose path is `from` after a move. It returns true even if the type filter
// hides that result, in which case there is no row to repaint.
bool ResultModel::follow(const std::string& from, const std::string& to) {
    const auto found = std::find_if(m_results.begin(), m_results.end(),
                                    [&](const SearchResult& r) { return r.path == from; });
    if (found == m_results.end() || !followMove(*found, from, to))
        return false;
    const auto line =
        std::find(m_order.begin(), m_order.end(), static_cast<std::size_t>(found - m_results.begin()));
    if (line != m_order.end()) {
        const int row = static_cast<int>(line - m_order.begin());
        emit dataChanged(index(row, 0), index(row, kResultColumns - 1));
    }
    return true;
}

void ResultModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kResultColumns)
        return;
    const ResultSort sort{static_cast<ResultColumn>(column), order == Qt::DescendingOrder};
    if (sort == m_sort)
        return;
    m_sort = sort;
    arrange();
}

void ResultModel::setType(FileType type) {
    if (type == m_type)
        return;
    m_type = type;
    arrange();
}

// Rebuilds m_order while keeping selections and other persistent indexes on their results. If
// m_order goes from {0, 1, 2} to {2, 0}, rowOf is {1, -1, 0}: an index on result 2 moves from row
// 2 to row 0, and one on result 1 becomes invalid.
void ResultModel::arrange() {
    emit layoutAboutToBeChanged();
    // Fetched after the signal, because views may create persistent indexes in answer to it.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::size_t> results; // the result each persistent index stands on
    // Has to be noted before m_order is replaced, as the old rows mean nothing afterwards.
    for (const QModelIndex& i : before)
        results.push_back(m_order[static_cast<std::size_t>(i.row())]);
    m_order = shownOrder(m_results, m_type, m_sort);
    std::vector<int> rowOf(m_results.size(), -1);
    for (std::size_t row = 0; row < m_order.size(); ++row)
        rowOf[m_order[row]] = static_cast<int>(row);
    QModelIndexList after;
    for (std::size_t k = 0; k < results.size(); ++k) {
        const int row = rowOf[results[k]];
        after << (row < 0 ? QModelIndex() : index(row, before[static_cast<int>(k)].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// Offers the same paths in two forms: a URI list, whose format ends each line with CR LF, and
// plain text with one path per line and no newline after the last. The object has no parent, so
// whoever receives it owns it.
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
