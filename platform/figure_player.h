#pragma once

#include <QString>
#include <QWidget>

class QSvgRenderer;

namespace platform {

// The figure player of the calculator window. The movie path is kept, as the windows
// set it, but the figures are drawn from the program's own resources: frame N is the picture
// ":/figures/frame<N>.svg". A frame without a picture (0 among them) shows the empty panel.
class FigurePlayer : public QWidget {
    Q_OBJECT
public:
    explicit FigurePlayer(QWidget* parent = nullptr);
    ~FigurePlayer() override;

    void setMovie(const QString& path) { m_movie = path; }
    QString movie() const { return m_movie; }
    void setFrame(int frame);
    int frame() const { return m_frame; }
    // Whether the current frame has a picture to show.
    bool hasPicture() const;

    // The resource path of a frame's picture, whether or not it exists.
    static QString framePath(int frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_movie;
    int m_frame = 0;
    QSvgRenderer* m_renderer;
};

} // namespace platform
