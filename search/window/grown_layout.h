#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

namespace search {

// Places the search window's controls on a surface larger than designed: the result list grows
// both ways, the status line across and down with the bottom edge, the controls right of the list
// keep to the right edge, and the title stays centred over the window. A band above the list, as
// wide as it, shows once the window is taller than designed by the band's height; the list then
// starts below it. At the designed size every control is where it was designed.
class GrownLayout : public QObject {
public:
    GrownLayout(QWidget* surface, QSize design, QWidget* list, QWidget* statusLine, QWidget* title);
    // Takes the designed places of the surface's controls as they are now.
    void takeDesignedPlaces();
    // The band shown above the list when there is room for it.
    void setBand(QWidget* band, int height);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    struct Placed {
        QPointer<QWidget> widget;
        QRect designed;
    };
    QWidget* m_surface;
    QSize m_design;
    QWidget* m_list;
    QWidget* m_statusLine;
    QWidget* m_title;
    QPointer<QWidget> m_band;
    int m_bandHeight = 0;
    std::vector<Placed> m_placed;
};

} // namespace search
