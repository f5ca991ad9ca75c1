#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPen>
#include <QRect>

class QPainter;
class QWidget;

namespace platform {

// The colours the windows were designed with.
inline const QColor kOrangeBrown(0xB3, 0x5A, 0x00);
inline const QColor kLavender(0xE6, 0xE6, 0xFA);
inline const QColor kLightCyan(0xE0, 0xFF, 0xFF);
inline const QColor kDarkBlue(0x00, 0x00, 0x80);

// A font by the Windows family name the window was designed with (mapped at start-up).
QFont designFont(const char* family, double points, bool bold = false);

// A drafting grid over an area: a line every `step` pixels, every fifth one a major line.
struct GridPens {
    QPen minor, major;
};
void paintDraftingGrid(QPainter& painter, const QRect& area, int step, const GridPens& pens);

// Sets one colour of a widget's palette.
void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);

// A text colour faded towards the colour behind it by `share` (0 the text, 1 the ground).
QColor faded(const QColor& text, const QColor& ground, double share);

// Sets the colour behind a widget's text together with the text's own, so that no desktop theme
// puts its text colour (light, under a dark theme) on the designed ground. Disabled, the text
// is faded halfway into the ground.
void setColours(QWidget* widget, QPalette::ColorRole groundRole, const QColor& ground,
                QPalette::ColorRole textRole, const QColor& text);

// Gives a window drawn on designed light grounds the style's own light palette as the one its
// controls start from, so that under a dark desktop theme no tree, list, button or drop-down of
// it comes out dark among the designed colours; a chosen item keeps the theme's colours. Windows
// it opens (dialogs, menus) keep the theme.
void useLightPalette(QWidget* window);

// A check box on a window's light ground: its caption in `caption`, its box white with a black
// mark whatever the desktop's theme (a dark theme's base would make an empty box look filled).
void setCheckBoxColours(QWidget* box, const QColor& caption);

} // namespace platform
