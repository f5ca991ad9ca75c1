#pragma once

#include <QIcon>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

// An SVG icon whose pictures for the window system are drawn on a thread of its own. Qt's X11
// plugin gives the window manager the icon at 16, 32, 64 and 128 pixels (times the scale), and
// drawing those from the SVG when the icon is set held the first window back by milliseconds.
// The icon given is the SVG's own in every way, with those four pictures drawn already.
class IconDrawing {
public:
    // Starts drawing; the application object must exist (its scale is the one drawn at). Once
    // the pictures are drawn, `whenDrawn` is given the icon on the window's thread, unless this
    // object has gone by then.
    explicit IconDrawing(const QString& svgFile, std::function<void(const QIcon&)> whenDrawn = {});
    ~IconDrawing(); // waits for the drawing
    IconDrawing(const IconDrawing&) = delete;
    IconDrawing& operator=(const IconDrawing&) = delete;

    // The icon; waits for the drawing, the first time.
    QIcon icon();

private:
    struct Drawing;
    std::unique_ptr<Drawing> m_drawing;
};

} // namespace platform
