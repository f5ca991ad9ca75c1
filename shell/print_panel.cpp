#include "shell/print_panel.h"

#include "platform/accessible_role.h"

#include <QPainter>

namespace shell {

PrintPanel::PrintPanel(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    // Read out as a text, what is printed on it.
    platform::setAccessibleRole(this, QAccessible::StaticText);
}

void PrintPanel::clear() {
    m_lines.clear();
    m_indents.clear();
    setAccessibleName(QString());
    update();
}

void PrintPanel::printLine(int blanks, const QString& text) {
    m_lines << text;
    m_indents << blanks;
    setAccessibleName(m_lines.join(QLatin1Char('\n')));
    update();
}

void PrintPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    // The panel was laid out for a face whose blank is half an ideograph wide and whose lines are
    // one pixel more than the font's pixel size apart; keep that grid whatever face stands in.
    const int pixelSize = QFontInfo(font()).pixelSize();
    const double blank = pixelSize / 2.0;
    const int lineStep = pixelSize + 1;
    const int ascent = QFontMetrics(font()).ascent();
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        p.drawText(QPointF(m_indents[i] * blank, static_cast<double>(i * lineStep + ascent)), m_lines[i]);
}

} // namespace shell
