#include "platform/figure_player.h"

#include "platform/accessible_role.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace platform {

FigurePlayer::FigurePlayer(QWidget* parent) : QWidget(parent), m_renderer(new QSvgRenderer(this)) {
    setObjectName(QStringLiteral("ShockwaveFlash1"));
    setAccessibleRole(this, QAccessible::Graphic);
    setAccessibleName(QStringLiteral("图示"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

FigurePlayer::~FigurePlayer() = default;

QString FigurePlayer::framePath(int frame) {
    return QStringLiteral(":/figures/frame%1.svg").arg(frame);
}

void FigurePlayer::setFrame(int frame) {
    m_frame = frame;
    const QString path = framePath(frame);
    if (frame > 0 && QFile::exists(path))
        m_renderer->load(path);
    else
        m_renderer->load(QByteArray());
    update();
}

bool FigurePlayer::hasPicture() const {
    return m_renderer->isValid();
}

void FigurePlayer::paintEvent(QPaintEvent*) {
    if (!m_renderer->isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QSizeF size = m_renderer->defaultSize().scaled(this->size(), Qt::KeepAspectRatio);
    QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    m_renderer->render(&painter, target);
}

} // namespace platform
