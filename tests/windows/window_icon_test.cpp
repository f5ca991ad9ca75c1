// The program's icon, drawn ahead on a thread of its own, gives the window system the very
// pictures the SVG icon gives, at the sizes it asks for and at any other.
#include "app/application.h"
#include "platform/drawn_icon.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

TEST(WindowIcon, DrawnAheadGivesTheSvgsPictures) {
    platform::IconDrawing drawing(app::windowIconFile());
    const QIcon drawn = drawing.icon();
    const QIcon svg(app::windowIconFile());
    ASSERT_FALSE(svg.isNull());
    EXPECT_EQ(drawn.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {64, 64}, {128, 128}}));
    for (int side : {16, 22, 32, 48, 64, 128, 256})
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            const QPixmap a = drawn.pixmap(QSize(side, side), mode);
            const QPixmap b = svg.pixmap(QSize(side, side), mode);
            ASSERT_FALSE(b.isNull()) << side;
            EXPECT_EQ(a.toImage(), b.toImage()) << side << " px, mode " << mode;
            EXPECT_EQ(a.devicePixelRatio(), b.devicePixelRatio()) << side;
        }
}
