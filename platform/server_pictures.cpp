#include "platform/server_pictures.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Whether the server keeps pixels of a window of this depth and visual the way
// QImage::Format_RGB32 keeps them in memory: 32 bits each, blue in the lowest byte.
bool storesLikeRgb32(xcb_connection_t* c, uint8_t depth, xcb_visualid_t visual) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const bool lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    if (lsbFirst != (Q_BYTE_ORDER == Q_LITTLE_ENDIAN))
        return false;
    bool format = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth)
            format = f.data->bits_per_pixel == 32;
    if (!format)
        return false;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == visual)
                    return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000 &&
                           v.data->green_mask == 0x00FF00 && v.data->blue_mask == 0x0000FF;
    return false;
}

} // namespace

std::unique_ptr<ServerPictures> ServerPictures::create(QWidget* widget, const QRect& area, int count) {
    xcb_connection_t* c = x11Connection();
    QWidget* native = !widget ? nullptr : widget->internalWinId() ? widget : widget->nativeParentWidget();
    if (!c || !native || !native->windowHandle() || area.isEmpty() || count <= 0)
        return nullptr;

    std::unique_ptr<ServerPictures> pictures(new ServerPictures);
    pictures->m_window = new QWindow;
    QWindow& w = *pictures->m_window;
    w.setFlags(Qt::Widget | Qt::WindowTransparentForInput);
    w.setParent(native->windowHandle());
    w.setGeometry(QRect(widget->mapTo(native, area.topLeft()), area.size()));
    w.create();
    pictures->m_ratio = w.devicePixelRatio();
    pictures->m_drawable = static_cast<xcb_window_t>(w.winId());
    pictures->m_connection = c;

    const xcb_window_t id = pictures->m_drawable;
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    const bool fits = geometry && attributes && storesLikeRgb32(c, geometry->depth, attributes->visual);
    if (geometry) {
        // The window's own size: a picture of another size would be repeated or cut at its edges.
        pictures->m_depth = geometry->depth;
        pictures->m_pixels = QSize(geometry->width, geometry->height);
    }
    std::free(geometry);
    std::free(attributes);
    if (!fits)
        return nullptr;

    pictures->m_gc = xcb_generate_id(c);
    xcb_create_gc(c, pictures->m_gc, id, 0, nullptr);
    pictures->m_pixmaps.assign(static_cast<size_t>(count), 0);
    w.show();
    return pictures;
}

ServerPictures::~ServerPictures() {
    delete m_window.data();
    auto* c = static_cast<xcb_connection_t*>(m_connection);
    if (!c)
        return;
    for (unsigned p : m_pixmaps)
        if (p)
            xcb_free_pixmap(c, p);
    if (m_gc)
        xcb_free_gc(c, m_gc);
    xcb_flush(c);
}

bool ServerPictures::has(int index) const {
    return index >= 0 && index < static_cast<int>(m_pixmaps.size()) && m_pixmaps[static_cast<size_t>(index)];
}

bool ServerPictures::store(int index, const QImage& picture) {
    if (index < 0 || index >= static_cast<int>(m_pixmaps.size()) || picture.size() != m_pixels)
        return false;
    auto* c = static_cast<xcb_connection_t*>(m_connection);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // Sent in bands of rows, each within the largest request the server takes.
    const auto stride = static_cast<size_t>(rgb.bytesPerLine());
    const size_t limit = std::min<size_t>(size_t(xcb_get_maximum_request_length(c)) * 4 - 64, 256 * 1024);
    if (stride > limit)
        return false;
    unsigned& pixmap = m_pixmaps[static_cast<size_t>(index)];
    if (!pixmap) {
        // Checked: a server short of memory refuses it, and the frames are then repainted.
        const xcb_pixmap_t id = xcb_generate_id(c);
        xcb_generic_error_t* error =
            xcb_request_check(c, xcb_create_pixmap_checked(c, static_cast<uint8_t>(m_depth), id, m_drawable,
                                                           static_cast<uint16_t>(m_pixels.width()),
                                                           static_cast<uint16_t>(m_pixels.height())));
        if (error) {
            std::free(error);
            return false;
        }
        pixmap = id;
    }
    const int band = static_cast<int>(limit / stride);
    for (int top = 0; top < rgb.height(); top += band) {
        const int rows = std::min(band, rgb.height() - top);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, m_gc, static_cast<uint16_t>(rgb.width()),
                      static_cast<uint16_t>(rows), 0, static_cast<int16_t>(top), 0,
                      static_cast<uint8_t>(m_depth), static_cast<uint32_t>(stride * size_t(rows)),
                      rgb.constScanLine(top));
    }
    return true;
}

void ServerPictures::show(int index) {
    if (!has(index) || !m_window)
        return;
    auto* c = static_cast<xcb_connection_t*>(m_connection);
    const uint32_t background = m_pixmaps[static_cast<size_t>(index)];
    xcb_change_window_attributes(c, m_drawable, XCB_CW_BACK_PIXMAP, &background);
    xcb_clear_area(c, 0, m_drawable, 0, 0, 0, 0);
    xcb_flush(c);
}

} // namespace platform
