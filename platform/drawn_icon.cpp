#include "platform/drawn_icon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QObject>
#include <QPainter>
#include <QPixmap>

#include <map>
#include <thread>
#include <utility>

namespace platform {

namespace {

// The sizes Qt's X11 plugin asks a scalable icon for.
const int kSizes[] = {16, 32, 64, 128};

// The SVG icon, but for the pictures drawn ahead: each is what the SVG icon gave for that size at
// the application's scale, and is given for the same request.
class DrawnIconEngine : public QIconEngine {
public:
    DrawnIconEngine(QIcon svg, std::map<int, QPixmap> drawn, qreal scale)
        : m_svg(std::move(svg)), m_drawn(std::move(drawn)), m_scale(scale) {}

    QIconEngine* clone() const override { return new DrawnIconEngine(m_svg, m_drawn, m_scale); }
    QString key() const override { return QStringLiteral("qiaojiangDrawnIcon"); }
    bool isNull() override { return m_svg.isNull(); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        m_svg.paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return m_svg.actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off)
            for (const auto& [side, picture] : m_drawn)
                sizes << QSize(side, side);
        return sizes;
    }
    // QIcon asks this at scale 1, scaledPixmap above it.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (QPixmap drawn = ahead(size, 1.0, mode, state); !drawn.isNull())
            return drawn;
        return m_svg.pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        // Qt asks by the size in device pixels up to 6.7, by the size in device-independent ones
        // from 6.8 on.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        const QSize logical = size;
        const bool whole = true;
#else
        const QSize logical = size / scale;
        const bool whole = logical * scale == size;
#endif
        if (QPixmap drawn = ahead(logical, scale, mode, state); !drawn.isNull() && whole)
            return drawn;
        return m_svg.pixmap(logical, scale, mode, state);
    }

private:
    QPixmap ahead(const QSize& size, qreal scale, QIcon::Mode mode, QIcon::State state) const {
        if (mode != QIcon::Normal || state != QIcon::Off || scale != m_scale || size.width() != size.height())
            return {};
        const auto drawn = m_drawn.find(size.width());
        return drawn == m_drawn.end() ? QPixmap() : drawn->second;
    }

    QIcon m_svg;
    std::map<int, QPixmap> m_drawn;
    qreal m_scale;
};

} // namespace

struct IconDrawing::Drawing {
    QObject receiver; // of the news that the pictures are drawn, on the window's thread
    std::function<void(const QIcon&)> whenDrawn;
    QString file;
    qreal scale = 1;
    std::map<int, QPixmap> drawn;
    std::thread worker;
    bool given = false;
    QIcon icon;
};

IconDrawing::IconDrawing(const QString& svgFile, std::function<void(const QIcon&)> whenDrawn)
    : m_drawing(std::make_unique<Drawing>()) {
    Drawing* d = m_drawing.get();
    d->whenDrawn = std::move(whenDrawn);
    d->file = svgFile;
    d->scale = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    d->worker = std::thread([this, d] {
        // The same calls the plugin makes, on an icon of this thread's own.
        const QIcon svg(d->file);
        for (int side : kSizes)
            d->drawn[side] = svg.pixmap(QSize(side, side), d->scale);
        if (d->whenDrawn)
            QMetaObject::invokeMethod(
                &d->receiver, [this, d] { d->whenDrawn(icon()); }, Qt::QueuedConnection);
    });
}

IconDrawing::~IconDrawing() {
    if (m_drawing->worker.joinable())
        m_drawing->worker.join();
}

QIcon IconDrawing::icon() {
    Drawing* d = m_drawing.get();
    if (!d->given) {
        if (d->worker.joinable())
            d->worker.join();
        d->given = true;
        d->icon = QIcon(new DrawnIconEngine(QIcon(d->file), std::move(d->drawn), d->scale));
    }
    return d->icon;
}

} // namespace platform
