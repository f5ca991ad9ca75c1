#pragma once

// The GIO functions the desktop adapters call, looked up the first time one is needed. GIO and
// the libraries it brings (GObject, libmount, SELinux, ...) take milliseconds to load and link,
// and the start needs none of them: only opening a document, showing it in its folder or listing
// the programs for it does.

#include <gio/gio.h>

#define QJ_GIO_CALLS(X)                                                                                      \
    X(g_app_info_equal)                                                                                      \
    X(g_app_info_get_all_for_type)                                                                           \
    X(g_app_info_get_default_for_type)                                                                       \
    X(g_app_info_get_display_name)                                                                           \
    X(g_app_info_get_icon)                                                                                   \
    X(g_app_info_get_id)                                                                                     \
    X(g_app_info_get_type)                                                                                   \
    X(g_app_info_launch)                                                                                     \
    X(g_app_info_launch_default_for_uri)                                                                     \
    X(g_bus_get_sync)                                                                                        \
    X(g_content_type_guess)                                                                                  \
    X(g_dbus_connection_call)                                                                                \
    X(g_dbus_connection_call_finish)                                                                         \
    X(g_dbus_connection_get_type)                                                                            \
    X(g_file_get_path)                                                                                       \
    X(g_file_get_uri)                                                                                        \
    X(g_file_icon_get_file)                                                                                  \
    X(g_file_icon_get_type)                                                                                  \
    X(g_file_info_get_content_type)                                                                          \
    X(g_file_new_for_path)                                                                                   \
    X(g_file_query_info)                                                                                     \
    X(g_object_ref)                                                                                          \
    X(g_object_unref)                                                                                        \
    X(g_themed_icon_get_names)                                                                               \
    X(g_themed_icon_get_type)                                                                                \
    X(g_type_check_instance_cast)                                                                            \
    X(g_type_check_instance_is_a)

namespace platform::gio {

struct Calls {
#define QJ_GIO_MEMBER(name) decltype(&::name) name = nullptr;
    QJ_GIO_CALLS(QJ_GIO_MEMBER)
#undef QJ_GIO_MEMBER
};

// GIO's functions, GIO loaded the first time; nothing when it cannot be loaded or lacks one.
const Calls* calls();

} // namespace platform::gio
