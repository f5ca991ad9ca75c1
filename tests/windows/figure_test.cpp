/*
 * Checks the drawings of the catalogue's figures and the widget that shows them. The first three
 * tests drive a FigurePlayer and judge it by a grab of what it paints: that the frames the
 * catalogue uses have pictures, that the painting matches a direct rendering of the same SVG, and
 * that frame numbers outside the set leave the panel white. The last test leaves the widget's
 * painting out: it takes the SVG source apart into letters and strokes, renders each piece alone
 * and compares where their ink falls. Each test builds what it needs, so their order does not
 * matter.
 */
#include "catalogue/catalogue_data.h"
#include "platform/figure_player.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Pixels that are not the white of the empty panel.
int inkedPixels(platform::FigurePlayer& player) {
    // The grab is in device pixels, so the same figure gives about four times the count at scale
    // 2.
    QImage image = player.grab().toImage();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixel(x, y) != qRgb(255, 255, 255);
    return inked;
}

TEST(Figures, EveryFigureInUseDrawsAPicture) {
    // A set, so entries that share a figure count once.
    std::set<int> frames;
    for (const catalogue::CalculatorDef& d : catalogue::calculatorDefs())
        frames.insert(catalogue::findEntry(d.nodeText).figure());
    for (const catalogue::ReferenceSheet& s : catalogue::referenceSheets())
        frames.insert(catalogue::findEntry(s.nodeText).figure());
    EXPECT_EQ(frames.count(0), 0u) << "every entry shows a figure";
    // This number goes with the loop to 56 in the letters test and with 57 as the first frame
    // without a picture; a change in the set of figures touches all three.
    EXPECT_EQ(frames.size(), 56u);
    platform::FigurePlayer player;
    player.resize(200, 170);
    for (int frame : frames) {
        player.setFrame(frame);
        EXPECT_TRUE(player.hasPicture()) << "frame " << frame;
        EXPECT_GT(inkedPixels(player), 500) << "frame " << frame;
    }
}

// The player shows what the SVG itself draws, as large as the panel allows, centred, its
// proportions kept, in device pixels (the test runs at scale 1 and 2). The calculator window's
// panel is the pictures' own size; the others try the fitting.
TEST(Figures, ThePanelShowsTheSvgsOwnDrawing) {
    platform::FigurePlayer player;
    for (const QSize panel : {QSize(200, 170), QSize(300, 170), QSize(200, 255), QSize(91, 64)})
        for (int frame : {1, 17, 56}) {
            player.resize(panel);
            player.setFrame(frame);
            const QImage shown = player.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const qreal scale = shown.devicePixelRatio();
            // Its device pixel ratio stays 1, so the painter below works in raw device pixels, as
            // the sizes computed here do.
            QImage expected(shown.size(), QImage::Format_RGB32);
            expected.fill(Qt::white);
            // At scale 1 a 91x64 panel is limited by its height: 64/170 gives 75.3x64, drawn 75
            // wide with a left margin of 8.
            const QSizeF fitted = QSizeF(200, 170).scaled(QSizeF(panel) * scale, Qt::KeepAspectRatio);
            const QSize drawn(qRound(fitted.width()), qRound(fitted.height()));
            {
                QSvgRenderer renderer(platform::FigurePlayer::framePath(frame));
                QPainter p(&expected);
                const QRect picture(QPoint(qRound((expected.width() - drawn.width()) / 2.0),
                                           qRound((expected.height() - drawn.height()) / 2.0)),
                                    drawn);
                p.setClipRect(picture); // a drawing that leaves its picture is cut at its edge
                renderer.render(&p, picture);
            }
            int differing = 0, worst = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
                    const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                            std::abs(qBlue(a) - qBlue(b))});
                    differing += d > 0;
                    worst = std::max(worst, d);
                }
            // Small rounding differences pass: up to 2 of 255 levels in a channel, and at most one
            // pixel in a hundred, which is 340 for 200x170 at scale 1.
            EXPECT_LE(worst, 2) << "frame " << frame << " on " << panel.width() << "x" << panel.height();
            EXPECT_LE(differing, shown.width() * shown.height() / 100) << "frame " << frame;
        }
}

TEST(Figures, AFrameWithoutAPictureShowsTheEmptyPanel) {
    platform::FigurePlayer player;
    player.resize(200, 170);
    for (int frame : {0, 57, -3, 1 << 30}) {
        player.setFrame(frame);
        EXPECT_FALSE(player.hasPicture()) << frame;
        EXPECT_EQ(inkedPixels(player), 0) << frame;
        // The number is kept as it was given, not clamped to one that has a picture.
        EXPECT_EQ(player.frame(), frame);
    }
    player.setMovie(QStringLiteral("/opt/x/hsjs.lnk"));
    EXPECT_EQ(player.movie(), QStringLiteral("/opt/x/hsjs.lnk"));
}

} // namespace

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace {

constexpr int kScale = 3; // the figures are checked at three times their size

QImage render(const QString& svg) {
    QSvgRenderer renderer(svg.toUtf8());
    QImage image(200 * kScale, 170 * kScale, QImage::Format_ARGB32);
    // On a transparent ground alpha alone tells what was drawn, whatever its colour.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p);
    return image;
}

// The box of what was drawn, in pixels of the rendered image.
QRect inkBox(const QImage& image) {
    // Starts null, and uniting a null rectangle with a pixel gives that pixel; if nothing is drawn
    // the box stays empty. Alpha of 96 or less, as on faint smoothed edges, does not count.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 96)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Every letter of every figure can be read: its box lies inside the picture and touches no
// other letter and no line of the drawing (areas that are only filled may hold letters).
TEST(Figures, EveryLetterStandsClearOfLinesAndOtherLetters) {
    for (int frame = 1; frame <= 56; ++frame) {
        QFile file(platform::FigurePlayer::framePath(frame));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << frame;
        const QString svg = QString::fromUtf8(file.readAll());
        static const QRegularExpression textElement(QStringLiteral("<text[^>]*>[^<]*</text>"));
        // Relies on the background being the first self-closing element; whatever stands before
        // its end is left out.
        const int bodyStart = svg.indexOf(QStringLiteral("/>")) + 2; // after the white background
        // The opening tag must be the first tag in the file. It goes in front of each piece, so
        // that a piece rendered alone lands where it does in the whole picture.
        const QString head = svg.left(svg.indexOf(QLatin1Char('>')) + 1), tail = QStringLiteral("</svg>");
        QString drawing = svg.mid(bodyStart, svg.lastIndexOf(tail) - bodyStart);
        QStringList letters;
        for (const QRegularExpressionMatch& m : textElement.globalMatch(drawing))
            letters << m.captured();
        drawing.remove(textElement);
        // Only the lines: fills taken away.
        static const QRegularExpression fill(QStringLiteral("fill=\"(?!none)[^\"]*\""));
        QString strokes = drawing;
        // A fill of none is left as it is. A shape that names no fill, and inherits none, keeps
        // SVG's default black and counts as a line.
        strokes.replace(fill, QStringLiteral("fill=\"none\""));
        const QImage lines = render(head + strokes + tail);
        std::vector<std::pair<QString, QRect>> boxes;
        for (const QString& letter : letters) {
            QRect box = inkBox(render(head + letter + tail));
            // Stops the whole test, since an empty box would pass the checks below without proving
            // anything.
            ASSERT_FALSE(box.isEmpty()) << frame << " " << letter.toStdString();
            boxes.emplace_back(letter, box);
        }
        const QRect picture(0, 0, 200 * kScale, 170 * kScale);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const auto& [letter, box] = boxes[i];
            const std::string what = std::to_string(frame) + ": " + letter.toStdString();
            // A margin of one picture unit, 3 pixels here: the box must lie within 3 to 596 across
            // and 3 to 506 down.
            EXPECT_TRUE(picture.adjusted(kScale, kScale, -kScale, -kScale).contains(box))
                << what << " leaves the picture";
            // Starting at i + 1 compares each pair once. Boxes are compared, not shapes, so
            // letters fail even where only their corners overlap.
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(box.intersects(boxes[j].second))
                    << what << " touches " << boxes[j].first.toStdString();
            // Counts line pixels anywhere in the letter's box, also in the gaps of the letter
            // itself. The box comes from an image of the same size, so the coordinates are valid
            // in this one.
            int touching = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    touching += qAlpha(lines.pixel(x, y)) > 96;
            EXPECT_EQ(touching, 0) << what << " touches a line";
        }
    }
}

} // namespace
