// The font configuration read at the start is done before any text is drawn or fitted.
#include "platform/font_config.h"
#include "platform/text_fit.h"

#include <QLabel>
#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A reading that takes its time, and says when it is done.
std::function<void()> slowReading(std::atomic<bool>& done) {
    return [&done] {
        std::this_thread::sleep_for(300ms);
        done = true;
    };
}

class Painted : public QLabel {
public:
    explicit Painted(std::function<void()> onPaint)
        : QLabel(QStringLiteral("巧匠宝典")), m_onPaint(std::move(onPaint)) {}
    bool painted = false;

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!painted)
            m_onPaint();
        painted = true;
        QLabel::paintEvent(event);
    }

private:
    std::function<void()> m_onPaint;
};

} // namespace

TEST(FontConfigurationReading, TheFirstWidgetPaintedWaitsForIt) {
    std::atomic<bool> done{false};
    bool doneWhenPainted = false;
    platform::FontConfigurationReading reading(slowReading(done));
    Painted window([&] { doneWhenPainted = done; });
    window.show();
    EXPECT_FALSE(done); // it reads on while the window is shown
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.painted; }, 5000));
    EXPECT_TRUE(doneWhenPainted);
}

TEST(FontConfigurationReading, ATextFittedWaitsForIt) {
    std::atomic<bool> done{false};
    platform::FontConfigurationReading reading(slowReading(done));
    QLabel label(QStringLiteral("资料查找"));
    label.setGeometry(0, 0, 150, 25);
    platform::fitText(&label);
    EXPECT_TRUE(done);
}

TEST(FontConfigurationReading, OneAtATime) {
    std::atomic<bool> first{false}, second{false}, third{false};
    {
        platform::FontConfigurationReading reading(slowReading(first));
        platform::FontConfigurationReading another(slowReading(second)); // one is under way
        platform::fontConfigurationNeeded();
        EXPECT_TRUE(first);
    }
    EXPECT_FALSE(second);
    platform::fontConfigurationNeeded();                         // nothing to wait for
    platform::FontConfigurationReading next(slowReading(third)); // the first one has gone
    platform::fontConfigurationNeeded();
    EXPECT_TRUE(third);
}
