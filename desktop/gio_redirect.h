#pragma once

// Included after everything else by the files that call GIO: each call of a GIO function goes
// through the functions looked up when first needed (see gio_calls.h), GIO's own macros too.
// Check that platform::gio::calls() is there before the first call.

#include "desktop/gio_calls.h"

#undef g_app_info_equal
#define g_app_info_equal (::platform::gio::calls()->g_app_info_equal)
#undef g_app_info_get_all_for_type
#define g_app_info_get_all_for_type (::platform::gio::calls()->g_app_info_get_all_for_type)
#undef g_app_info_get_default_for_type
#define g_app_info_get_default_for_type (::platform::gio::calls()->g_app_info_get_default_for_type)
#undef g_app_info_get_display_name
#define g_app_info_get_display_name (::platform::gio::calls()->g_app_info_get_display_name)
#undef g_app_info_get_icon
#define g_app_info_get_icon (::platform::gio::calls()->g_app_info_get_icon)
#undef g_app_info_get_id
#define g_app_info_get_id (::platform::gio::calls()->g_app_info_get_id)
#undef g_app_info_get_type
#define g_app_info_get_type (::platform::gio::calls()->g_app_info_get_type)
#undef g_app_info_launch
#define g_app_info_launch (::platform::gio::calls()->g_app_info_launch)
#undef g_app_info_launch_default_for_uri
#define g_app_info_launch_default_for_uri (::platform::gio::calls()->g_app_info_launch_default_for_uri)
#undef g_bus_get_sync
#define g_bus_get_sync (::platform::gio::calls()->g_bus_get_sync)
#undef g_content_type_guess
#define g_content_type_guess (::platform::gio::calls()->g_content_type_guess)
#undef g_dbus_connection_call
#define g_dbus_connection_call (::platform::gio::calls()->g_dbus_connection_call)
#undef g_dbus_connection_call_finish
#define g_dbus_connection_call_finish (::platform::gio::calls()->g_dbus_connection_call_finish)
#undef g_dbus_connection_get_type
#define g_dbus_connection_get_type (::platform::gio::calls()->g_dbus_connection_get_type)
#undef g_file_get_path
#define g_file_get_path (::platform::gio::calls()->g_file_get_path)
#undef g_file_get_uri
#define g_file_get_uri (::platform::gio::calls()->g_file_get_uri)
#undef g_file_icon_get_file
#define g_file_icon_get_file (::platform::gio::calls()->g_file_icon_get_file)
#undef g_file_icon_get_type
#define g_file_icon_get_type (::platform::gio::calls()->g_file_icon_get_type)
#undef g_file_info_get_content_type
#define g_file_info_get_content_type (::platform::gio::calls()->g_file_info_get_content_type)
#undef g_file_new_for_path
#define g_file_new_for_path (::platform::gio::calls()->g_file_new_for_path)
#undef g_file_query_info
#define g_file_query_info (::platform::gio::calls()->g_file_query_info)
#undef g_object_ref
#define g_object_ref (::platform::gio::calls()->g_object_ref)
#undef g_object_unref
#define g_object_unref (::platform::gio::calls()->g_object_unref)
#undef g_themed_icon_get_names
#define g_themed_icon_get_names (::platform::gio::calls()->g_themed_icon_get_names)
#undef g_themed_icon_get_type
#define g_themed_icon_get_type (::platform::gio::calls()->g_themed_icon_get_type)
#undef g_type_check_instance_cast
#define g_type_check_instance_cast (::platform::gio::calls()->g_type_check_instance_cast)
#undef g_type_check_instance_is_a
#define g_type_check_instance_is_a (::platform::gio::calls()->g_type_check_instance_is_a)
