#include "search/window/result_list.h"

namespace search {

ResultList::ResultList(QWidget* parent) : QListView(parent) {
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setUniformItemSizes(true);
}

} // namespace search
