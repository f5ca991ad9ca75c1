#pragma once

#include <QListView>

namespace search {

// The result list: a line per result of its ResultModel. A line dragged out of the list carries
// its document (see documentsMimeData).
class ResultList : public QListView {
    Q_OBJECT
public:
    explicit ResultList(QWidget* parent = nullptr);
};

} // namespace search
