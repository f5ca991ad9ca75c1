#include "platform/first_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace platform {

namespace {

// Waits for the first window to be exposed; Qt draws a widget window as it is exposed, so what
// is posted then runs once the first frame is drawn.
class FirstExposure : public QObject {
public:
    FirstExposure(QObject* parent, std::function<void()> work) : QObject(parent), m_work(std::move(work)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && !m_seen) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed()) {
                m_seen = true;
                QCoreApplication::instance()->removeEventFilter(this);
                QTimer::singleShot(0, this, [this] {
                    m_work();
                    deleteLater();
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_work;
    bool m_seen = false;
};

} // namespace

void onceFirstDrawn(std::function<void()> work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app)
        app->installEventFilter(new FirstExposure(app, std::move(work)));
}

} // namespace platform
