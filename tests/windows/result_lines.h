#pragma once

// The search window's result list as a hand and an eye find it: its lines by their text (the
// name, the first column) and their place on screen, read through the list's model as the list
// itself shows them.

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

struct ResultLine {
    int row = -1;
    const QAbstractItemView* view = nullptr;
    QModelIndex index() const { return view->model()->index(row, 0); }
    QString text() const { return index().data().toString(); }
    QString toolTip() const { return index().data(Qt::ToolTipRole).toString(); }
};

struct ResultLines {
    QAbstractItemView* view;

    int count() const { return view->model()->rowCount(); }
    ResultLine item(int row) const { return {row, view}; }
    int row(const ResultLine& line) const { return line.row; }
    QRect visualItemRect(const ResultLine& line) const { return view->visualRect(line.index()); }
    // The names the list shows, in its order.
    QStringList texts() const {
        QStringList shown;
        for (int r = 0; r < count(); ++r)
            shown << item(r).text();
        return shown;
    }
    QList<ResultLine> findItems(const QString& text) const {
        QList<ResultLine> found;
        for (int r = 0; r < count(); ++r)
            if (item(r).text() == text)
                found << item(r);
        return found;
    }
    void setCurrentRow(int r) { view->setCurrentIndex(view->model()->index(r, 0)); }
    int currentRow() const { return view->currentIndex().row(); }
    QWidget* viewport() const { return view->viewport(); }
    QAbstractItemModel* model() const { return view->model(); }
    ResultLines* operator->() { return this; }
};
