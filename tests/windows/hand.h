#pragma once

#include <QAbstractItemView>
#include <QTest>

// A double click as a hand gives it: press, release, then the second press, which Qt delivers
// as a press and a double click, and its release.
// Makes the window the active one, as a click on its frame does, and waits until the platform
// says it is.
inline bool activate(QWidget* window) {
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

inline void handDoubleClick(QWidget* widget, QPoint at) {
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

inline void handDoubleClick(QAbstractItemView* view, const QModelIndex& index) {
    view->scrollTo(index);
    handDoubleClick(view->viewport(), view->visualRect(index).center());
}
