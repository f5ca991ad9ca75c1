#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

namespace platform {

// Stands where the original main window played a decorative movie: two meshing gears turning
// on a drafting sheet, drawn by the program itself. The movie path is kept, as the window sets it.
// The animation runs only while the widget is visible; hidden, it uses no time at all.
class AnimationPlayer : public QWidget {
    Q_OBJECT
public:
    explicit AnimationPlayer(QWidget* parent = nullptr);

    void setMovie(const QString& path);
    QString movie() const { return m_movie; }
    bool isRunning() const { return m_timer.isActive(); }
    double angle() const { return m_angle; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString m_movie;
    QTimer m_timer;
    double m_angle = 0; // of the large gear, in degrees
};

} // namespace platform
