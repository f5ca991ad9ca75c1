// The main window on a real X server: what the server shows is what the window paints, whether
// the animation's frames are kept by the server (24 and 32 bits) or repainted (16 bits).
#include "platform/animation_player.h"
#include "shell/form1.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The pixels the server shows where `w` is, and those `w` paints, both at the screen's depth.
struct Seen {
    QImage onScreen, painted;
};

Seen look(QWidget* w) {
    // Within the window itself: under a window manager its place on the screen may fall between
    // two pixels of a scaled screen. Only what is in view: on a small screen the window scrolls.
    const QRect part = w->visibleRegion().boundingRect();
    const QPoint at = w->mapTo(w->window(), part.topLeft());
    QScreen* screen = w->screen();
    const QImage::Format format = screen->depth() == 16 ? QImage::Format_RGB16 : QImage::Format_RGB32;
    Seen seen;
    seen.onScreen = screen->grabWindow(w->window()->winId(), at.x(), at.y(), part.width(), part.height())
                        .toImage()
                        .convertToFormat(format)
                        .convertToFormat(QImage::Format_RGB32);
    seen.painted = w->grab(part).toImage().convertToFormat(format).convertToFormat(QImage::Format_RGB32);
    return seen;
}

void showAtRest(shell::Form1& form) {
    form.move(0, 0);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(300); // a few frames
}

TEST(OnX11, TheScreenShowsTheFramesAsPainted) {
    if (!onX11())
        GTEST_SKIP() << "needs an X server";
    shell::Form1 form;
    showAtRest(form);
    platform::AnimationPlayer* player = form.player();
    EXPECT_EQ(player->framesOnServer(), form.screen()->depth() >= 24);

    // Compared between two frames: the look must not straddle a turn of the gears.
    int compared = 0;
    for (int attempt = 0; attempt < 20 && compared < 3; ++attempt) {
        const double angle = player->angle();
        const Seen seen = look(player);
        if (player->angle() != angle)
            continue;
        EXPECT_EQ(seen.onScreen, seen.painted) << "at " << angle << " degrees";
        ++compared;
        QTest::qWait(150);
    }
    EXPECT_EQ(compared, 3);
}

TEST(OnX11, NoFrameStaysOnceTheAnimationIsHidden) {
    if (!onX11())
        GTEST_SKIP() << "needs an X server";
    shell::Form1 form;
    showAtRest(form);
    form.findChild<QPushButton*>(QStringLiteral("帮助"))->click(); // the help text in its place
    QTest::qWait(300);
    ASSERT_FALSE(form.player()->isVisible());
    auto* panel = form.findChild<QWidget*>(QStringLiteral("Picture1"));
    const Seen seen = look(panel);
    EXPECT_EQ(seen.onScreen, seen.painted);

    // And back again when the mouse comes over the window.
    form.player()->show();
    QTest::qWait(300);
    EXPECT_EQ(form.player()->framesOnServer(), form.screen()->depth() >= 24);
}

// A main window closed for good while its animation runs takes the server's frames with it.
TEST(OnX11, AWindowDestroyedWhileItsAnimationRuns) {
    if (!onX11())
        GTEST_SKIP() << "needs an X server";
    for (int round = 0; round < 3; ++round) {
        auto* form = new shell::Form1;
        showAtRest(*form);
        EXPECT_EQ(form->player()->framesOnServer(), form->screen()->depth() >= 24);
        delete form;
        QTest::qWait(50);
    }
}

} // namespace
