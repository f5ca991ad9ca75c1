// The program's icon, drawn ahead on a thread of its own, gives the window system the very
// pictures the SVG icon gives, at the sizes it asks for and at any other.
#include "app/application.h"
#include "platform/drawn_icon.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QThread>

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

// Told on the window's thread once drawn, the icon is the SVG's; an icon drawing that has gone by
// then tells nobody.
TEST(WindowIcon, TheDrawnIconIsToldOnTheWindowsThread) {
    QIcon told;
    QThread* where = nullptr;
    platform::IconDrawing drawing(app::windowIconFile(), [&](const QIcon& icon) {
        told = icon;
        where = QThread::currentThread();
    });
    QDeadlineTimer deadline(10000);
    while (told.isNull() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(told.isNull());
    EXPECT_EQ(where, QCoreApplication::instance()->thread());
    EXPECT_EQ(told.pixmap(QSize(32, 32)).toImage(),
              QIcon(app::windowIconFile()).pixmap(QSize(32, 32)).toImage());

    bool toldLate = false;
    {
        platform::IconDrawing gone(app::windowIconFile(), [&](const QIcon&) { toldLate = true; });
    }
    QDeadlineTimer settle(300);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(toldLate);
}
