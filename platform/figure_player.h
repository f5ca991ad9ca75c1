#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

namespace platform {

// The figure player of the calculator window. The movie path is kept, as the windows
// set it, but the figures are drawn from the program's own resources: frame N is the picture
// ":/figures/frame<N>.svg". A frame without a picture (0 among them) shows the empty panel.
//
// The pictures are drawn by Qt's SVG image plugin, which is loaded on the first figure: the
// program's start does not load Qt Svg.
class FigurePlayer : public QWidget {
    Q_OBJECT
public:
    explicit FigurePlayer(QWidget* parent = nullptr);

    void setMovie(const QString& path) { m_movie = path; }
    QString movie() const { return m_movie; }
    void setFrame(int frame);
    int frame() const { return m_frame; }
    // Whether the current frame has a picture to show.
    bool hasPicture() const { return !m_pictureSize.isEmpty(); }

    // The resource path of a frame's picture, whether or not it exists.
    static QString framePath(int frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_movie;
    int m_frame = 0;
    QByteArray m_picture; // the SVG's text
    QSize m_pictureSize;  // its own size; empty where it is no picture
    QImage m_drawn;       // the picture at the panel's size, in device pixels
};

} // namespace platform
