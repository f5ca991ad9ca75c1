#include "platform/window_style.h"

#include <QPainter>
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

} // namespace platform
