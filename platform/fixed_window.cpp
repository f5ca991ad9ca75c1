#include "platform/fixed_window.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform {

namespace {

constexpr Qt::WindowStates kStretched = Qt::WindowMaximized | Qt::WindowFullScreen;

// A title bar and a thin border, for a window that was not shown yet.
constexpr QMargins kUsualFrame(4, 30, 4, 4);

bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

class SizeKeeper : public QObject {
    Q_OBJECT

public:
    SizeKeeper(QWidget* window, QSize design, QScrollArea* area)
        : QObject(window), m_window(window), m_design(design), m_area(area) {
        setObjectName(QStringLiteral("sizeKeeper"));
    }

    // The size for the window's present screen; applied only when it changes.
    void fit() {
        QSize target = m_design;
        if (const QScreen* screen = m_window->screen())
            target =
                fittedWindowSize(m_design, screen->availableGeometry().size(), frameMarginsOf(m_window),
                                 m_area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_area));
        if (target == m_size)
            return;
        m_size = target;
        if (onWayland()) {
            m_window->setMinimumSize(m_size);
            m_window->resize(m_size);
        } else {
            m_window->setFixedSize(m_size);
        }
        m_area->setGeometry(QRect(QPoint(0, 0), m_window->size()));
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::WindowStateChange:
            if (m_window->windowState() & kStretched) {
                // Back to the normal state once this event is done; the platform is told in order.
                QTimer::singleShot(
                    0, this, [this] { m_window->setWindowState(m_window->windowState() & ~kStretched); });
            }
            break;
        case QEvent::Resize:
            m_area->setGeometry(QRect(QPoint(0, 0), m_window->size()));
            if (!(m_window->windowState() & kStretched) && m_window->size() != m_size) {
                QTimer::singleShot(0, this, [this] {
                    if (!(m_window->windowState() & kStretched))
                        m_window->resize(m_size);
                });
            }
            break;
        // Each showing and each change of screen may change what fits.
        case QEvent::Show:
        case QEvent::ScreenChangeInternal:
            fit();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget* m_window;
    QSize m_design;
    QSize m_size;
    QScrollArea* m_area;
};

} // namespace

QSize fittedWindowSize(QSize design, QSize available, QMargins frame, int scrollBar) {
    const int width = available.width() - frame.left() - frame.right();
    const int height = available.height() - frame.top() - frame.bottom();
    bool scrollsDown = design.height() > height;
    bool scrollsAcross = design.width() > width;
    // A scroll bar in one direction takes room from the other.
    if (scrollsDown && !scrollsAcross)
        scrollsAcross = design.width() + scrollBar > width;
    if (scrollsAcross && !scrollsDown)
        scrollsDown = design.height() + scrollBar > height;
    return {std::min(design.width() + (scrollsDown ? scrollBar : 0), width),
            std::min(design.height() + (scrollsAcross ? scrollBar : 0), height)};
}

QMargins frameMarginsOf(const QWidget* window, const QWidget* like) {
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return {};
    auto framed = [](const QWidget* w) {
        return w && w->isVisible() && w->windowHandle() && !(w->windowFlags() & Qt::FramelessWindowHint) &&
               !w->windowHandle()->frameMargins().isNull();
    };
    // The decoration last seen around a window of the program, for when none is shown.
    static QMargins seen = kUsualFrame;
    const QWidget* shown = framed(window) ? window : framed(like) ? like : nullptr;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (!shown && framed(w))
            shown = w;
    if (shown)
        seen = shown->windowHandle()->frameMargins();
    return seen;
}

void fitToScreen(QWidget* window) {
    if (auto* keeper =
            window->findChild<SizeKeeper*>(QStringLiteral("sizeKeeper"), Qt::FindDirectChildrenOnly))
        keeper->fit();
}

QWidget* keepDesignSize(QWidget* window, QSize size) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                            Qt::WindowCloseButtonHint;
    window->setWindowFlags(flags);

    // The controls sit on a surface of the designed size, in an area that scrolls only when the
    // window is smaller than that; it is clear, so that the window's background shows through.
    auto* area = new QScrollArea(window);
    area->setObjectName(QStringLiteral("designArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    area->viewport()->setAutoFillBackground(false);
    auto* surface = new QWidget;
    surface->setObjectName(QStringLiteral("designSurface"));
    surface->setFixedSize(size);
    area->setWidget(surface);
    area->setGeometry(QRect(QPoint(0, 0), size));

    auto* keeper = new SizeKeeper(window, size, area);
    keeper->fit();
    window->installEventFilter(keeper);
    return surface;
}

} // namespace platform

#include "fixed_window.moc"
