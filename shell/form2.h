#pragma once

// Form2, the farewell: the two characters 再 见 in blue, the window cut to their outlines. It
// reports finished() four seconds after it was created, or at once on a click on a glyph; the
// program ends on that.

#include <QPainterPath>
#include <QTimer>
#include <QWidget>

namespace shell {

inline constexpr const char* kFarewellText = "再 见";
inline constexpr int kFarewellMs = 4000;

class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(QWidget* parent = nullptr);

    const QPainterPath& glyphs() const { return m_glyphs; }
    const QTimer& timer() const { return Timer1; }

signals:
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPainterPath m_glyphs;
    QTimer Timer1;
};

} // namespace shell
