/*
 * Moves the direct children of a surface as it grows, working each time from geometries recorded
 * once by takeDesignedPlaces(). An event filter calls place() on every resize of the surface, and
 * setBand() calls it too. Since nothing is derived from current positions, repeated resizes do not
 * add up errors.
 */
#include "search/window/grown_layout.h"

#include <QEvent>

#include <algorithm>

namespace search {

GrownLayout::GrownLayout(QWidget* surface, QSize design, QWidget* list, QWidget* statusLine, QWidget* title)
    : QObject(surface), m_surface(surface), m_design(design), m_list(list), m_statusLine(statusLine),
      m_title(title) {
    surface->installEventFilter(this);
}

void GrownLayout::takeDesignedPlaces() {
    m_placed.clear();
    for (QWidget* w : m_surface->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        m_placed.push_back({w, w->geometry()});
    place();
}

void GrownLayout::setBand(QWidget* band, int height) {
    m_band = band;
    m_bandHeight = height;
    place();
}

bool GrownLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_surface && event->type() == QEvent::Resize)
        place();
    // The event is only observed; returning true would keep it from the surface itself.
    return false;
}

// With a surface 100 wider and 30 taller than designed and a band height of 24, the band is 20
// high, the list starts 24 lower and ends 30 lower, and the title moves 50 right. A surface
// smaller than designed counts as no growth.
void GrownLayout::place() {
    const int across = std::max(0, m_surface->width() - m_design.width());
    const int down = std::max(0, m_surface->height() - m_design.height());
    int listRight = m_design.width();
    QRect list;
    for (const Placed& p : m_placed)
        if (p.widget == m_list) {
            listRight = p.designed.right();
            list = p.designed;
        }
    const bool band = m_band && m_bandHeight > 0 && down >= m_bandHeight;
    if (m_band) {
        m_band->setVisible(band);
        if (band)
            m_band->setGeometry(list.left(), list.top(), list.width() + across, m_bandHeight - 4);
    }
    for (const Placed& p : m_placed) {
        if (!p.widget || p.widget == m_band)
            continue;
        QRect r = p.designed;
        if (p.widget == m_list)
            r.adjust(0, band ? m_bandHeight : 0, across, down);
        else if (p.widget == m_statusLine)
            r = r.translated(0, down).adjusted(0, 0, across, 0);
        else if (p.widget == m_title)
            r.translate(across / 2, 0);
        else if (r.left() > listRight)
            r.translate(across, 0);
        p.widget->setGeometry(r);
    }
}

} // namespace search
