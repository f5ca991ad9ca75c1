#include "platform/animation_player.h"

#include "platform/accessible_role.h"
#include "platform/server_pictures.h"
#include "platform/window_style.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace platform {

namespace {

// A spur gear of the given tooth count and module around (0, 0), as one outline with its bore.
QPainterPath gearPath(int teeth, double module) {
    const double pitch = module * teeth / 2;
    const double tip = pitch + module;
    const double root = pitch - 1.25 * module;
    QPainterPath path;
    const int steps = teeth * 4;
    for (int i = 0; i <= steps; ++i) {
        // Each tooth: rise, tip, fall, root, in quarters of the tooth pitch.
        double a = 2 * M_PI * i / steps;
        double r = (i % 4 == 1 || i % 4 == 2) ? tip : root;
        QPointF p(r * std::cos(a), r * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    path.addEllipse(QPointF(0, 0), pitch * 0.25, pitch * 0.25);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

} // namespace

AnimationPlayer::AnimationPlayer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ShockwaveFlash1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleRole(this, QAccessible::Animation);
    setAccessibleName(QStringLiteral("转动的齿轮"));
    m_timer.setInterval(kFrameMs);
    connect(&m_timer, &QTimer::timeout, this, &AnimationPlayer::nextFrame);
    layOut();
}

AnimationPlayer::~AnimationPlayer() = default;

void AnimationPlayer::nextFrame() {
    m_frame = (m_frame + 1) % static_cast<int>(360 / kDegreesPerFrame);
    const int index = m_frame % kDistinctFrames;
    if (m_server && m_server->ratio() != devicePixelRatioF())
        layOut(); // on a screen of another scale: the pictures are drawn and sent anew
    if (!m_serverTried) {
        // Asked here rather than when shown: by the first frame the window is surely on screen.
        m_serverTried = true;
        m_server = ServerPictures::create(this, m_gears, kDistinctFrames);
        if (m_server)
            for (QPixmap& f : m_frames)
                f = QPixmap(); // the server keeps them from now on
    }
    if (m_server && !m_server->has(index) && !m_server->store(index, drawFrame(index).toImage()))
        m_server.reset(); // a picture the server cannot take: repaint as everywhere else
    if (m_server)
        m_server->show(index);
    else
        update(m_gears);
}

void AnimationPlayer::setMovie(const QString& path) {
    // Setting the movie starts it again from its beginning.
    m_movie = path;
    m_frame = 0;
    update();
}

void AnimationPlayer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_timer.start();
}

void AnimationPlayer::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_timer.stop();
    layOut(); // hidden, the pictures are let go
}

void AnimationPlayer::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    layOut();
}

void AnimationPlayer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

// Where the gears stand and their outlines, for the present size; the pictures are drawn anew.
void AnimationPlayer::layOut() {
    const double module = std::min(width(), height()) / 40.0;
    const int bigTeeth = 24, smallTeeth = 14;
    m_big = {QPointF(width() * 0.42, height() * 0.52), bigTeeth, gearPath(bigTeeth, module),
             module * bigTeeth / 2, QColor(0x4A, 0x6A, 0x8A)};
    const double distance = module * (bigTeeth + smallTeeth) / 2;
    m_small = {m_big.centre + QPointF(distance * std::cos(-0.6), distance * std::sin(-0.6)), smallTeeth,
               gearPath(smallTeeth, module), module * smallTeeth / 2, QColor(0xB3, 0x6A, 0x2A)};
    auto around = [](const Gear& g) {
        const double r = g.outline.boundingRect().width() / 2 + 3; // room for the outline's pen
        return QRectF(g.centre - QPointF(r, r), QSizeF(2 * r, 2 * r)).toAlignedRect();
    };
    m_gears = (around(m_big) | around(m_small)) & rect();
    m_sheet = QPixmap();
    for (QPixmap& f : m_frames)
        f = QPixmap();
    m_server.reset();
    m_serverTried = false;
}

// The small gear turns the other way, faster by the tooth ratio; the half-tooth offset lets its
// teeth sit in the large gear's gaps along the line of centres.
double AnimationPlayer::smallAngle(int frame) const {
    const double lineOfCentres = -0.6 * 180 / M_PI;
    const double ratio = static_cast<double>(m_big.teeth) / m_small.teeth;
    return -frame * kDegreesPerFrame * ratio + 180.0 / m_small.teeth + lineOfCentres * (1 + ratio);
}

// A drafting sheet: pale paper with a fine and a coarse grid, and the program's name.
const QPixmap& AnimationPlayer::sheet() {
    const qreal ratio = devicePixelRatioF();
    if (!m_sheet.isNull() && m_sheet.devicePixelRatio() == ratio && m_sheet.size() == size() * ratio)
        return m_sheet;
    m_sheet = QPixmap(size() * ratio);
    m_sheet.setDevicePixelRatio(ratio);
    QPainter p(&m_sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0xF4, 0xF8, 0xFC));
    const QColor line(0xDD, 0xE8, 0xF2);
    paintDraftingGrid(p, rect(), 10, {QPen(line, 0.6), QPen(line, 1.2)});
    p.setPen(QColor(0x4A, 0x6A, 0x8A));
    QFont f(QStringLiteral("楷体"));
    f.setPointSizeF(20);
    p.setFont(f);
    p.drawText(QRect(0, height() - 60, width(), 40), Qt::AlignCenter, QStringLiteral("巧匠宝典"));
    return m_sheet;
}

void AnimationPlayer::drawGear(QPainter& p, const Gear& g, double degrees) const {
    p.save();
    p.translate(g.centre);
    p.rotate(degrees);
    p.setPen(QPen(g.colour.darker(140), 1.5));
    p.setBrush(g.colour);
    p.drawPath(g.outline);
    p.setPen(QPen(QColor(255, 255, 255, 160), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), g.pitch, g.pitch);
    p.restore();
}

// The square the gears turn in, sheet and gears, at one of the positions they take; drawn the
// first time it is shown, and kept unless the server keeps the pictures.
QPixmap AnimationPlayer::frame(int index) {
    if (m_server)
        return drawFrame(index);
    QPixmap& f = m_frames[index];
    if (f.isNull() || f.devicePixelRatio() != devicePixelRatioF())
        f = drawFrame(index);
    return f;
}

QPixmap AnimationPlayer::drawFrame(int index) {
    const qreal ratio = devicePixelRatioF();
    QPixmap f(m_gears.size() * ratio);
    f.setDevicePixelRatio(ratio);
    QPainter p(&f);
    p.drawPixmap(QPoint(0, 0), sheet(),
                 QRectF(QPointF(m_gears.topLeft()) * ratio, QSizeF(m_gears.size()) * ratio));
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-m_gears.topLeft());
    drawGear(p, m_big, index * kDegreesPerFrame);
    drawGear(p, m_small, smallAngle(index));
    p.end();
    return f;
}

void AnimationPlayer::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const qreal ratio = devicePixelRatioF();
    const QRegion outside = event->region() - m_gears;
    for (const QRect& part : outside)
        p.drawPixmap(part, sheet(), QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
    if (event->region().intersects(m_gears))
        p.drawPixmap(m_gears.topLeft(), frame(m_frame % kDistinctFrames));
}

} // namespace platform
