#include "platform/focus_frame.h"

#include "platform/window_style.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QWidget>

namespace platform {

namespace {

constexpr int kWidth = 2;

// The frame itself: a band over the edges of the control it is a child of, which clicks pass
// through.
class FocusRing : public QWidget {
public:
    FocusRing() {
        setObjectName(QStringLiteral("focusFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    void fit() {
        const QRect all = parentWidget()->rect();
        setGeometry(all);
        setMask(QRegion(all).subtracted(QRegion(all.adjusted(kWidth, kWidth, -kWidth, -kWidth))));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kDarkBlue); }
};

class FocusFollower : public QObject {
public:
    explicit FocusFollower(QWidget* window) : QObject(window), m_window(window) {
        connect(qApp, &QApplication::focusChanged, this, &FocusFollower::focusChanged);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_ring && watched == m_control && event->type() == QEvent::Resize)
            m_ring->fit();
        return false;
    }

private:
    void focusChanged(QWidget*, QWidget* now) {
        if (m_control)
            m_control->removeEventFilter(this);
        m_control = nullptr;
        const bool ours = now && m_window->isAncestorOf(now) && !qobject_cast<QPushButton*>(now);
        if (!ours) {
            if (m_ring)
                m_ring->hide();
            return;
        }
        // The ring goes with the control it was on if that control is destroyed.
        if (!m_ring)
            m_ring = new FocusRing;
        m_control = now;
        m_ring->setParent(now);
        m_ring->fit();
        m_ring->show();
        m_ring->raise();
        now->installEventFilter(this);
    }

    QWidget* m_window;
    QPointer<QWidget> m_control;
    QPointer<FocusRing> m_ring;
};

} // namespace

void showFocusFrames(QWidget* window) {
    new FocusFollower(window);
}

} // namespace platform
