#pragma once

#include <QPainterPath>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace platform {

class ServerPictures;

// The main window's decorative animation: two meshing gears turning
// on a drafting sheet, drawn by the program itself. The movie path is kept, as the window sets it.
// The animation runs only while the widget is visible; hidden, it uses no time at all. Shown, it
// costs little: the square the gears turn in is drawn once for each of the few positions they
// take, sheet and gears together, and each frame only puts that picture in place. On X11 the
// pictures are kept by the server and nothing is repainted here at all.
class AnimationPlayer : public QWidget {
    Q_OBJECT
public:
    explicit AnimationPlayer(QWidget* parent = nullptr);
    ~AnimationPlayer() override;

    void setMovie(const QString& path);
    QString movie() const { return m_movie; }
    bool isRunning() const { return m_timer.isActive(); }
    // Whether the frames are put in place by the X server rather than repainted.
    bool framesOnServer() const { return m_server != nullptr; }
    double angle() const { return m_frame * kDegreesPerFrame; }

    static constexpr int kFrameMs = 66; // about 15 frames a second is plenty for a slow turn
    static constexpr double kDegreesPerFrame = 1.2;
    // Both gears look the same again after this many frames (two teeth of the large one, and
    // the same of the small one), so each is drawn at most this many times.
    static constexpr int kDistinctFrames = 25;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    struct Gear {
        QPointF centre;
        int teeth;
        QPainterPath outline; // around (0, 0), not turned
        double pitch;
        QColor colour;
    };
    void layOut();
    const QPixmap& sheet();
    QPixmap frame(int index);
    QPixmap drawFrame(int index);
    void nextFrame();
    void drawGear(QPainter& p, const Gear& g, double degrees) const;
    double smallAngle(int frame) const;

    QString m_movie;
    Gear m_big, m_small;
    QRect m_gears; // the square the gears turn in
    QPixmap m_sheet;
    QPixmap m_frames[kDistinctFrames];
    std::unique_ptr<ServerPictures> m_server;
    bool m_serverTried = false; // once per showing, and again after a change of geometry
    QTimer m_timer;
    int m_frame = 0; // the large gear has turned by m_frame × kDegreesPerFrame
};

} // namespace platform
