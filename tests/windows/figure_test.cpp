#include "catalogue/catalogue_data.h"
#include "platform/figure_player.h"

#include <QImage>

#include <gtest/gtest.h>

#include <set>

namespace {

// Pixels that are not the white of the empty panel.
int inkedPixels(platform::FigurePlayer& player) {
    QImage image = player.grab().toImage();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixel(x, y) != qRgb(255, 255, 255);
    return inked;
}

TEST(Figures, EveryFrameInUseDrawsAPicture) {
    std::set<int> frames;
    for (const catalogue::CalculatorDef& d : catalogue::calculatorDefs())
        frames.insert(d.figureFrame);
    for (const catalogue::ReferenceSheet& s : catalogue::referenceSheets())
        frames.insert(s.figureFrame);
    frames.erase(0);
    EXPECT_EQ(frames.size(), 48u);
    platform::FigurePlayer player;
    player.resize(200, 170);
    for (int frame : frames) {
        player.setFrame(frame);
        EXPECT_TRUE(player.hasPicture()) << "frame " << frame;
        EXPECT_GT(inkedPixels(player), 500) << "frame " << frame;
    }
}

TEST(Figures, AFrameWithoutAPictureShowsTheEmptyPanel) {
    platform::FigurePlayer player;
    player.resize(200, 170);
    for (int frame : {0, 49, -3, 1 << 30}) {
        player.setFrame(frame);
        EXPECT_FALSE(player.hasPicture()) << frame;
        EXPECT_EQ(inkedPixels(player), 0) << frame;
        EXPECT_EQ(player.frame(), frame);
    }
    player.setMovie(QStringLiteral("/opt/x/hsjs.lnk"));
    EXPECT_EQ(player.movie(), QStringLiteral("/opt/x/hsjs.lnk"));
}

} // namespace
