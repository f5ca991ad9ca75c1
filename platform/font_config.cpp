#include "platform/font_config.h"

#include "platform/start_helpers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <fontconfig/fontconfig.h>

namespace platform {

namespace {

FontConfigurationReading* g_reading = nullptr;

class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            fontConfigurationNeeded();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

FontConfigurationReading::FontConfigurationReading(std::function<void()> read) {
    if (g_reading)
        return; // one is under way
    g_reading = this;
    m_reading = std::thread([read = std::move(read)] {
        giveWayToTheMainThread();
        if (read)
            read();
        else
            readFontConfiguration();
    });
    if (QCoreApplication* app = QCoreApplication::instance()) {
        m_firstPaint = std::make_unique<FirstPaint>();
        app->installEventFilter(m_firstPaint.get());
        m_firstPaintWatched = true;
    }
}

FontConfigurationReading::~FontConfigurationReading() {
    wait();
    if (g_reading == this)
        g_reading = nullptr;
}

void FontConfigurationReading::wait() {
    if (m_reading.joinable())
        m_reading.join();
    if (m_firstPaintWatched && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(m_firstPaint.get());
    m_firstPaintWatched = false;
}

void readFontConfiguration() {
    FcInit();
}

void fontConfigurationNeeded() {
    if (g_reading)
        g_reading->wait();
}

} // namespace platform
