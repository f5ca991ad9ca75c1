#pragma once

// The titles and classes of windows on an X server, read the way a window manager reads them, for
// the tests and benchmarks that start the program under Xvfb. Only xcb.

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace x11_titles {

inline xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    free(r);
    return a;
}

// A text property of the window, as the server holds it; empty when unset.
inline std::string textProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 256), nullptr);
    std::string text;
    if (r) {
        text.assign(static_cast<const char*>(xcb_get_property_value(r)),
                    static_cast<std::size_t>(xcb_get_property_value_length(r)));
        free(r);
    }
    return text;
}

// The window's _NET_WM_NAME (UTF-8), or empty.
inline std::string title(xcb_connection_t* c, xcb_window_t w) {
    return textProperty(c, w, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"));
}

// The window's WM_CLASS: its instance name and its class, each ended by a NUL; empty when unset.
inline std::string wmClass(xcb_connection_t* c, xcb_window_t w) {
    return textProperty(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
}

} // namespace x11_titles
