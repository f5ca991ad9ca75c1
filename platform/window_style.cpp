#include "platform/window_style.h"

#include <QPainter>
#include <QStyle>
#include <QWidget>

namespace platform {

QFont designFont(const char* family, double points, bool bold) {
    QFont f(QString::fromUtf8(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void paintDraftingGrid(QPainter& painter, const QRect& area, int step, const GridPens& pens) {
    for (int x = area.left(); x < area.right(); x += step) {
        painter.setPen((x - area.left()) % (5 * step) == 0 ? pens.major : pens.minor);
        painter.drawLine(x, area.top(), x, area.bottom() + 1);
    }
    for (int y = area.top(); y < area.bottom(); y += step) {
        painter.setPen((y - area.top()) % (5 * step) == 0 ? pens.major : pens.minor);
        painter.drawLine(area.left(), y, area.right() + 1, y);
    }
}

void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(role, colour);
    widget->setPalette(p);
}

QColor faded(const QColor& text, const QColor& ground, double share) {
    auto mix = [share](double a, double b) { return a + (b - a) * share; };
    return QColor::fromRgbF(static_cast<float>(mix(text.redF(), ground.redF())),
                            static_cast<float>(mix(text.greenF(), ground.greenF())),
                            static_cast<float>(mix(text.blueF(), ground.blueF())));
}

void setColours(QWidget* widget, QPalette::ColorRole groundRole, const QColor& ground,
                QPalette::ColorRole textRole, const QColor& text) {
    QPalette p = widget->palette();
    p.setColor(groundRole, ground);
    p.setColor(textRole, text);
    p.setColor(QPalette::Disabled, textRole, faded(text, ground, 0.5));
    widget->setPalette(p);
}

void useLightPalette(QWidget* window) {
    QPalette light = window->style()->standardPalette();
    // The theme's own colours of a chosen item, which are legible on both.
    const QPalette theme = window->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            light.setColor(group, role, theme.color(group, role));
    window->setPalette(light);
}

void setCheckBoxColours(QWidget* box, const QColor& caption) {
    QPalette p = box->palette();
    p.setColor(QPalette::WindowText, caption);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    box->setPalette(p);
}

} // namespace platform
