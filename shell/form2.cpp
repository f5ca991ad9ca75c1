#include "shell/form2.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QScreen>

namespace shell {

Form2::Form2(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
    setObjectName(QStringLiteral("Form2"));
    setFixedSize(514, 257);
    // Translucency shapes the window where a mask alone would only limit input (Wayland); the
    // mask cuts it to the glyphs on X11, with or without a compositor.
    setAttribute(Qt::WA_TranslucentBackground);

    QFont font(QStringLiteral("楷体"));
    font.setPointSizeF(150);
    setFont(font);
    m_glyphs.addText(QPointF(0, QFontMetricsF(font).ascent()), font, QString::fromUtf8(kFarewellText));

    QBitmap mask(size());
    mask.fill(Qt::color0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        QPainterPathStroker widen;
        widen.setWidth(4);
        p.fillPath(widen.createStroke(m_glyphs).united(m_glyphs), Qt::color1);
    }
    setMask(mask);

    // In the middle of the screen, where the main window was likely to be.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Timer1.setSingleShot(true);
    Timer1.setInterval(kFarewellMs);
    connect(&Timer1, &QTimer::timeout, this, &Form2::finished);
    Timer1.start();
}

void Form2::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(m_glyphs, QColor(0, 0, 255));
}

void Form2::mousePressEvent(QMouseEvent* event) {
    // Only the glyphs belong to the window; a press between them is not the window's.
    if (m_glyphs.contains(event->position()))
        emit finished();
    else
        event->ignore();
}

} // namespace shell
