#pragma once

#include <QTreeView>

namespace search {

// The result list: a line per result of its ResultModel. At its designed width it shows the
// names alone, as a plain list; wider, the folder, size, time and place in the walk's order
// stand beside the names, under a header whose click sorts by that column (again for the
// reverse; 序号 is the walk's order). Lines dragged out of the list carry their documents (see
// documentsMimeData).
class ResultList : public QTreeView {
    Q_OBJECT
public:
    // `designWidth`: the width at which the list shows the names alone.
    explicit ResultList(int designWidth, QWidget* parent = nullptr);
    void setModel(QAbstractItemModel* model) override;
    // Whether the columns beside the names are shown.
    bool showsColumns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangeColumns();

    int m_designWidth;
    bool m_columns = false;
};

} // namespace search
