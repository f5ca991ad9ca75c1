#include "platform/window_place.h"

#include "platform/fixed_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {

// What a window remembers of its placing: the window it took the place of, where that one's
// frame was then, and where its own frame was put.
constexpr const char* kCameFrom = "qiaojiangCameFrom";
constexpr const char* kCameFromAt = "qiaojiangCameFromAt";
constexpr const char* kPlacedAt = "qiaojiangPlacedAt";

// The size of a window's frame once it is shown: at the size that fits the screen, with the
// decoration the window manager gives.
QSize frameSize(QWidget* window, const QWidget* like) {
    fitToScreen(window);
    const QMargins frame = frameMarginsOf(window, like);
    return window->size().grownBy(frame);
}

// The frame's top left corner for a frame of `size` centred on `centre`, inside `area` (its
// top left corner first where the frame is larger).
QPoint centredInside(QPoint centre, QSize size, const QRect& area) {
    const int x = centre.x() - size.width() / 2, y = centre.y() - size.height() / 2;
    return {std::max(area.left(), std::min(x, area.right() + 1 - size.width())),
            std::max(area.top(), std::min(y, area.bottom() + 1 - size.height()))};
}

// Puts a window's frame at a point, by the place of its client area inside the frame: moved by its
// frame, a window shown before, which lost its frame while hidden, would be placed by its client
// area and come back higher by its title bar every time, and one not shown yet is put where the
// window manager's own reckoning of its frame takes it.
void moveFrame(QWidget* window, QPoint at, const QWidget* like) {
    const QMargins frame = frameMarginsOf(window, like);
    window->setGeometry(QRect(at + QPoint(frame.left(), frame.top()), window->size()));
}

QPoint centreOf(const QRect& frame) {
    return {frame.x() + frame.width() / 2, frame.y() + frame.height() / 2};
}

} // namespace

void placeInPlaceOf(QWidget* next, const QWidget* previous) {
    const QRect was = previous->frameGeometry();
    const QScreen* screen = previous->screen();
    const QRect area = screen ? screen->availableGeometry() : was;
    const QSize size = frameSize(next, previous);
    QPoint at;
    if (previous->property(kCameFrom).value<QObject*>() == next &&
        previous->property(kPlacedAt).toPoint() == was.topLeft()) {
        // Where it was, as far as it still fits there (its size may follow what is known of the
        // decoration by now).
        const QPoint back = previous->property(kCameFromAt).toPoint();
        at = centredInside(back + QPoint(size.width() / 2, size.height() / 2), size, area);
    } else {
        at = centredInside(centreOf(was), size, area);
    }
    moveFrame(next, at, previous);
    next->setProperty(kCameFrom, QVariant::fromValue(static_cast<QObject*>(const_cast<QWidget*>(previous))));
    next->setProperty(kCameFromAt, was.topLeft());
    next->setProperty(kPlacedAt, at);
}

void placeCentred(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    moveFrame(window, centredInside(centreOf(area), frameSize(window, nullptr), area), nullptr);
}

} // namespace platform
