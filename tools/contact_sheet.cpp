// Renders every figure of the calculator window on one sheet, each with its frame number and
// the catalogue entries that show it, so that the set can be reviewed at a glance.
//   contact_sheet OUT.png
#include "catalogue/catalogue_data.h"
#include "platform/figure_player.h"
#include "platform/fonts.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <map>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: contact_sheet OUT.png\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    platform::mapWindowsFontFamilies();

    std::map<int, QStringList> users;
    auto shows = [&](std::string_view entry) {
        users[catalogue::findEntry(entry).figure()]
            << QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()));
    };
    for (const catalogue::CalculatorDef& d : catalogue::calculatorDefs())
        shows(d.nodeText);
    for (const catalogue::ReferenceSheet& s : catalogue::referenceSheets())
        shows(s.nodeText);

    const int figures = users.rbegin()->first;
    constexpr int columns = 6, tileW = 220, tileH = 230;
    const int rows = (figures + columns - 1) / columns;
    QImage sheet(columns * tileW, rows * tileH, QImage::Format_RGB32);
    sheet.fill(QColor(0xEC, 0xEF, 0xF1));
    QPainter p(&sheet);
    QFont font(QStringLiteral("黑体"));
    font.setPixelSize(12);
    p.setFont(font);
    platform::FigurePlayer player;
    player.resize(200, 170);
    for (int frame = 1; frame <= figures; ++frame) {
        const int x = ((frame - 1) % columns) * tileW + 10, y = ((frame - 1) / columns) * tileH + 10;
        player.setFrame(frame);
        p.drawPixmap(x, y, player.grab());
        p.setPen(QColor(0xB0, 0xBE, 0xC5));
        p.drawRect(x, y, 200, 170);
        p.setPen(Qt::black);
        p.drawText(QRect(x, y + 174, 200, 44), Qt::TextWordWrap,
                   QStringLiteral("%1  %2").arg(frame).arg(users[frame].join(QStringLiteral("、"))));
    }
    p.end();
    return sheet.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
