#include "search/window/result_list.h"

#include "search/result_order.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace search {

namespace {

// The widths of the columns beside the names: the folder takes what the others leave.
constexpr int kSizeWidth = 76;
constexpr int kTimeWidth = 132;
constexpr int kOrderWidth = 52;
constexpr int kLeastFolderWidth = 100;

} // namespace

ResultList::ResultList(int designWidth, QWidget* parent) : QTreeView(parent), m_designWidth(designWidth) {
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several at once with Ctrl and Shift, for copying and dragging them together.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setTextElideMode(Qt::ElideMiddle); // a long name keeps its type, a long folder its last part
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setHighlightSections(false);
    header()->hide();
}

void ResultList::setModel(QAbstractItemModel* model) {
    QTreeView::setModel(model);
    // The walk's order until a column is clicked.
    header()->setSortIndicator(static_cast<int>(ResultColumn::WalkOrder), Qt::AscendingOrder);
    setSortingEnabled(true);
    // A vertical scroll bar that comes or goes changes the room for the columns.
    connect(model, &QAbstractItemModel::rowsInserted, this, &ResultList::arrangeColumns,
            Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::modelReset, this, &ResultList::arrangeColumns, Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ResultList::arrangeColumns,
            Qt::QueuedConnection);
    arrangeColumns();
}

void ResultList::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    arrangeColumns();
}

void ResultList::arrangeColumns() {
    if (!model())
        return;
    m_columns = width() > m_designWidth;
    header()->setVisible(m_columns);
    for (int c = 1; c < model()->columnCount(); ++c)
        setColumnHidden(c, !m_columns);
    const int room = viewport()->width();
    if (!m_columns) {
        setColumnWidth(0, room);
        return;
    }
    // The names as wide as at the designed width, the rest beside them.
    const int scrollBar = verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0;
    const int nameWidth = m_designWidth - 2 * frameWidth() - scrollBar;
    setColumnWidth(static_cast<int>(ResultColumn::Name), nameWidth);
    setColumnWidth(static_cast<int>(ResultColumn::Size), kSizeWidth);
    setColumnWidth(static_cast<int>(ResultColumn::Modified), kTimeWidth);
    setColumnWidth(static_cast<int>(ResultColumn::WalkOrder), kOrderWidth);
    setColumnWidth(static_cast<int>(ResultColumn::Folder),
                   std::max(kLeastFolderWidth, room - nameWidth - kSizeWidth - kTimeWidth - kOrderWidth));
}

} // namespace search
