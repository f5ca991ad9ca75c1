#include "platform/figure_player.h"

#include "platform/accessible_role.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <cmath>

namespace platform {

FigurePlayer::FigurePlayer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ShockwaveFlash1"));
    setAccessibleRole(this, QAccessible::Graphic);
    setAccessibleName(QStringLiteral("图示"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

QString FigurePlayer::framePath(int frame) {
    return QStringLiteral(":/figures/frame%1.svg").arg(frame);
}

void FigurePlayer::setFrame(int frame) {
    m_frame = frame;
    m_picture.clear();
    m_pictureSize = QSize();
    m_drawn = QImage();
    if (QFile file(framePath(frame)); frame > 0 && file.open(QIODevice::ReadOnly))
        m_picture = file.readAll();
    if (!m_picture.isEmpty()) {
        QBuffer buffer(&m_picture);
        m_pictureSize = QImageReader(&buffer, QByteArrayLiteral("svg")).size();
    }
    update();
}

void FigurePlayer::paintEvent(QPaintEvent*) {
    if (!hasPicture())
        return;
    // As large as the panel allows, its proportions kept, centred; drawn anew only when that
    // size changes.
    const qreal scale = devicePixelRatioF();
    const QSizeF logical = QSizeF(m_pictureSize).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QSize device(qRound(logical.width() * scale), qRound(logical.height() * scale));
    if (device.isEmpty())
        return;
    if (m_drawn.size() != device || m_drawn.devicePixelRatio() != scale) {
        QBuffer buffer(&m_picture);
        QImageReader reader(&buffer, QByteArrayLiteral("svg"));
        reader.setScaledSize(device);
        m_drawn = reader.read();
        m_drawn.setDevicePixelRatio(scale);
    }
    QPainter painter(this);
    const QPointF at(std::round((width() * scale - device.width()) / 2) / scale,
                     std::round((height() * scale - device.height()) / 2) / scale);
    painter.drawImage(at, m_drawn);
}

} // namespace platform
