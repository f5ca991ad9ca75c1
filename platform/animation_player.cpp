#include "platform/animation_player.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace platform {

namespace {

constexpr int kFrameMs = 66; // about 15 frames a second is plenty for a slow turn
constexpr double kDegreesPerFrame = 1.2;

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
    m_timer.setInterval(kFrameMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = std::fmod(m_angle + kDegreesPerFrame, 360.0);
        update();
    });
}

void AnimationPlayer::setMovie(const QString& path) {
    // Setting the movie starts it again from its beginning.
    m_movie = path;
    m_angle = 0;
    update();
}

void AnimationPlayer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_timer.start();
}

void AnimationPlayer::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_timer.stop();
}

void AnimationPlayer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A drafting sheet: pale paper with a fine and a coarse grid.
    p.fillRect(rect(), QColor(0xF4, 0xF8, 0xFC));
    for (int x = 0; x < width(); x += 10) {
        p.setPen(QPen(QColor(0xDD, 0xE8, 0xF2), x % 50 == 0 ? 1.2 : 0.6));
        p.drawLine(x, 0, x, height());
    }
    for (int y = 0; y < height(); y += 10) {
        p.setPen(QPen(QColor(0xDD, 0xE8, 0xF2), y % 50 == 0 ? 1.2 : 0.6));
        p.drawLine(0, y, width(), y);
    }

    const double module = std::min(width(), height()) / 40.0;
    const int bigTeeth = 24, smallTeeth = 14;
    const QPointF big(width() * 0.42, height() * 0.52);
    const double distance = module * (bigTeeth + smallTeeth) / 2;
    const QPointF small = big + QPointF(distance * std::cos(-0.6), distance * std::sin(-0.6));
    const QColor steel(0x4A, 0x6A, 0x8A), steelSmall(0xB3, 0x6A, 0x2A);

    auto drawGear = [&](QPointF centre, int teeth, double degrees, QColor colour) {
        p.save();
        p.translate(centre);
        p.rotate(degrees);
        p.setPen(QPen(colour.darker(140), 1.5));
        p.setBrush(colour);
        p.drawPath(gearPath(teeth, module));
        p.setPen(QPen(QColor(255, 255, 255, 160), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        const double pitch = module * teeth / 2;
        p.drawEllipse(QPointF(0, 0), pitch, pitch);
        p.restore();
    };
    // The small gear turns the other way, faster by the tooth ratio; the half-tooth offset
    // lets its teeth sit in the large gear's gaps along the line of centres.
    const double lineOfCentres = -0.6 * 180 / M_PI;
    const double smallAngle = -m_angle * bigTeeth / smallTeeth + 180.0 / smallTeeth +
                              lineOfCentres * (1 + static_cast<double>(bigTeeth) / smallTeeth);
    drawGear(big, bigTeeth, m_angle, steel);
    drawGear(small, smallTeeth, smallAngle, steelSmall);

    p.setPen(QColor(0x4A, 0x6A, 0x8A));
    QFont f(QStringLiteral("楷体"));
    f.setPointSizeF(20);
    p.setFont(f);
    p.drawText(QRect(0, height() - 60, width(), 40), Qt::AlignCenter, QStringLiteral("巧匠宝典"));
}

} // namespace platform
