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

// A window that may be resized can have a decoration of its own (a grip along its bottom): once
// seen, it is what that window is reckoned with again.
constexpr const char* kOwnFrame = "qiaojiangOwnFrame";

constexpr const char* kGrows = "qiaojiangGrows";

void rememberOwnFrame(QWidget* window) {
    if (!window->property(kGrows).toBool() || !window->windowHandle() ||
        window->windowHandle()->frameMargins().isNull())
        return;
    const QMargins m = window->windowHandle()->frameMargins();
    // The four margins as the corners of a rectangle.
    window->setProperty(kOwnFrame, QRect(QPoint(m.left(), m.top()), QPoint(m.right(), m.bottom())));
}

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

    // The window may be made larger than its designed size, never smaller; the surface grows
    // with it. `size`: the size to take now, at least the designed one.
    void allowGrowth(QSize size) {
        m_growable = true;
        m_window->setProperty(kGrows, true);
        m_size = QSize();
        m_wanted = size;
        auto* surface = m_area->widget();
        surface->setMinimumSize(m_design);
        surface->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_area->setWidgetResizable(true);
        fit();
    }

    // The size for the window's present screen; applied only when it changes.
    void fit() {
        if (m_growable) {
            fitGrowable();
            return;
        }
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
            if (m_growable) {
                if (!(m_window->windowState() & kStretched))
                    m_wanted = m_window->size();
                break;
            }
            if (!(m_window->windowState() & kStretched) && m_window->size() != m_size) {
                QTimer::singleShot(0, this, [this] {
                    if (!(m_window->windowState() & kStretched))
                        m_window->resize(m_size);
                });
            }
            break;
        // Each showing and each change of screen may change what fits.
        case QEvent::Hide:
            // As the window manager framed it last, once it has settled.
            if (m_growable)
                rememberOwnFrame(m_window);
            break;
        case QEvent::Show:
        case QEvent::ScreenChangeInternal:
            fit();
            if (m_growable)
                awaitFrame();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The designed size is the least (or what fits of it); larger as the user made it, within
    // the screen.
    void fitGrowable() {
        QSize least = m_design;
        QSize most(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (const QScreen* screen = m_window->screen()) {
            const QMargins frame = frameMarginsOf(m_window);
            least =
                fittedWindowSize(m_design, screen->availableGeometry().size(), frame,
                                 m_area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_area));
            most = screen->availableGeometry().size().shrunkBy(frame);
        }
        m_window->setMinimumSize(least);
        m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        const QSize target = m_wanted.boundedTo(most).expandedTo(least);
        if (target != m_window->size())
            m_window->resize(target);
        m_area->setGeometry(QRect(QPoint(0, 0), m_window->size()));
    }

    // A window that may be resized can get a larger decoration than was reckoned before it was
    // shown (a grip along its bottom). The window manager tells it a moment after the window is
    // mapped: then the window is moved as far as it must be to lie inside the screen (made
    // smaller where it cannot), and its own decoration is what it is reckoned with from then on.
    void awaitFrame() {
        auto* poll = new QTimer(this);
        poll->setInterval(25);
        int left = 80; // two seconds
        connect(poll, &QTimer::timeout, this, [this, poll, left]() mutable {
            if (keepInside() || --left == 0 || !m_window->isVisible()) {
                poll->stop();
                poll->deleteLater();
            }
        });
        poll->start();
    }

    bool keepInside() {
        const QWindow* handle = m_window->windowHandle();
        if (!m_window->isVisible() || !handle || handle->frameMargins().isNull())
            return false;
        frameMarginsOf(m_window); // remembered as the window's own
        const QScreen* screen = m_window->screen();
        if (!screen || (m_window->windowState() & kStretched))
            return true;
        const QRect area = screen->availableGeometry();
        QRect at = m_window->frameGeometry();
        const QSize excess = (at.size() - area.size()).expandedTo(QSize(0, 0));
        if (excess.width() > 0 || excess.height() > 0) {
            m_window->setMinimumSize((m_window->minimumSize() - excess).expandedTo(QSize(1, 1)));
            m_window->resize(m_window->size() - excess);
            at.setSize(at.size() - excess);
        }
        const int x = std::max(area.left(), std::min(at.left(), area.right() + 1 - at.width()));
        const int y = std::max(area.top(), std::min(at.top(), area.bottom() + 1 - at.height()));
        if (QPoint(x, y) != at.topLeft())
            m_window->move(m_window->pos() + QPoint(x, y) - at.topLeft());
        return true;
    }

    QWidget* m_window;
    QSize m_design;
    QSize m_size;
    bool m_growable = false;
    QSize m_wanted;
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
    if (framed(window)) {
        rememberOwnFrame(const_cast<QWidget*>(window));
    } else if (const QVariant own = window->property(kOwnFrame); own.isValid()) {
        const QRect m = own.toRect();
        return QMargins(m.left(), m.top(), m.right(), m.bottom());
    }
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

void allowGrowth(QWidget* window, QSize size) {
    if (auto* keeper =
            window->findChild<SizeKeeper*>(QStringLiteral("sizeKeeper"), Qt::FindDirectChildrenOnly))
        keeper->allowGrowth(size);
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
