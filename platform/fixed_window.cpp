#include "platform/fixed_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

namespace platform {

namespace {

constexpr Qt::WindowStates kStretched = Qt::WindowMaximized | Qt::WindowFullScreen;

class SizeKeeper : public QObject {
public:
    SizeKeeper(QWidget* window, QSize size) : QObject(window), m_window(window), m_size(size) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::WindowStateChange && (m_window->windowState() & kStretched)) {
            // Back to the normal state once this event is done; the platform is told in order.
            QTimer::singleShot(0, this,
                               [this] { m_window->setWindowState(m_window->windowState() & ~kStretched); });
        } else if (event->type() == QEvent::Resize && !(m_window->windowState() & kStretched) &&
                   m_window->size() != m_size) {
            QTimer::singleShot(0, this, [this] {
                if (!(m_window->windowState() & kStretched))
                    m_window->resize(m_size);
            });
        }
        return false;
    }

private:
    QWidget* m_window;
    QSize m_size;
};

bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

void keepDesignSize(QWidget* window, QSize size) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                            Qt::WindowCloseButtonHint;
    window->setWindowFlags(flags);
    if (onWayland()) {
        window->setMinimumSize(size);
        window->resize(size);
    } else {
        window->setFixedSize(size);
    }
    window->installEventFilter(new SizeKeeper(window, size));
}

} // namespace platform
