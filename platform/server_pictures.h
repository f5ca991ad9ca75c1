#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWindow>

#include <memory>
#include <vector>

class QWidget;

namespace platform {

// A rectangle of a widget whose pictures are kept by the X server: each picture is sent once,
// and putting one in place is two small requests, with no reply to wait for and nothing
// repainted on our side. This is what lets an animation run at rest for next to nothing: Qt's
// own repaint of even one pixel waits on the server once a frame.
//
// The rectangle is a child window of its own, transparent to the mouse, above the widget;
// the server fills it from the picture shown, exposures included. Only on X11, and only where
// the server stores pixels as QImage::Format_RGB32 does (every true-colour display of 24 or 32
// bits); elsewhere create() gives nothing and the widget paints as usual.
class ServerPictures {
public:
    // Over `area` of `widget` (in its coordinates), with room for `count` pictures.
    static std::unique_ptr<ServerPictures> create(QWidget* widget, const QRect& area, int count);
    ~ServerPictures();
    ServerPictures(const ServerPictures&) = delete;
    ServerPictures& operator=(const ServerPictures&) = delete;

    // The size each picture must have, in device pixels.
    QSize pixelSize() const { return m_pixels; }
    // The device pixel ratio the window had when it was made.
    qreal ratio() const { return m_ratio; }
    bool has(int index) const;
    // Sends a picture of pixelSize(); a picture of another size or index out of range is refused.
    bool store(int index, const QImage& picture);
    // Puts a stored picture in place; nothing happens for one not stored.
    void show(int index);

private:
    ServerPictures() = default;

    // A child of the widget's top-level window, which takes it along if it goes first.
    QPointer<QWindow> m_window;
    QSize m_pixels;
    qreal m_ratio = 1;
    void* m_connection = nullptr; // xcb_connection_t, Qt's own
    unsigned m_drawable = 0;      // the window's X id
    unsigned m_gc = 0;
    int m_depth = 0;
    std::vector<unsigned> m_pixmaps; // 0: not stored
};

} // namespace platform
