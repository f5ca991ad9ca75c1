#include "desktop/desktop_programs.h"

#include <sys/stat.h>

#include "desktop/gio_redirect.h"

namespace platform {

namespace {

bool usablePath(const std::string& path) {
    struct stat st;
    return !path.empty() && path.find('\0') == std::string::npos && stat(path.c_str(), &st) == 0;
}

std::string contentType(GFile* file, const std::string& path) {
    std::string type;
    if (GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                            G_FILE_QUERY_INFO_NONE, nullptr, nullptr)) {
        if (const char* t = g_file_info_get_content_type(info))
            type = t;
        g_object_unref(info);
    }
    if (type.empty()) {
        gboolean uncertain = FALSE;
        char* guessed = g_content_type_guess(path.c_str(), nullptr, 0, &uncertain);
        if (guessed)
            type = guessed;
        g_free(guessed);
    }
    return type;
}

// The programs for the document's type, the default first and each once; the caller unrefs
// each.
std::vector<GAppInfo*> programsOf(const std::string& path) {
    std::vector<GAppInfo*> found;
    if (!usablePath(path) || !gio::calls())
        return found;
    GFile* file = g_file_new_for_path(path.c_str());
    const std::string type = contentType(file, path);
    g_object_unref(file);
    if (type.empty())
        return found;
    if (GAppInfo* chosen = g_app_info_get_default_for_type(type.c_str(), FALSE))
        found.push_back(chosen);
    GList* all = g_app_info_get_all_for_type(type.c_str());
    for (GList* l = all; l; l = l->next) {
        auto* app = G_APP_INFO(l->data);
        bool seen = false;
        for (GAppInfo* f : found)
            seen = seen || g_app_info_equal(f, app);
        if (!seen && g_app_info_get_id(app))
            found.push_back(G_APP_INFO(g_object_ref(app)));
    }
    g_list_free_full(all, g_object_unref);
    return found;
}

void release(std::vector<GAppInfo*>& apps) {
    for (GAppInfo* a : apps)
        g_object_unref(a);
    apps.clear();
}

} // namespace

std::vector<search::DesktopProgram> GioDesktopPrograms::programsFor(const std::string& path) {
    std::vector<GAppInfo*> apps = programsOf(path);
    std::vector<search::DesktopProgram> programs;
    for (GAppInfo* app : apps) {
        const char* id = g_app_info_get_id(app);
        if (!id)
            continue;
        search::DesktopProgram p{id, g_app_info_get_display_name(app), {}};
        if (GIcon* icon = g_app_info_get_icon(app)) {
            if (G_IS_THEMED_ICON(icon)) {
                const char* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
                if (names && names[0])
                    p.icon = names[0];
            } else if (G_IS_FILE_ICON(icon)) {
                if (char* where = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon)))) {
                    p.icon = where;
                    g_free(where);
                }
            }
        }
        programs.push_back(std::move(p));
    }
    release(apps);
    return programs;
}

bool GioDesktopPrograms::openWith(const std::string& id, const std::string& path) {
    // Only a program the desktop has for this document's type: an id from elsewhere starts
    // nothing.
    std::vector<GAppInfo*> apps = programsOf(path);
    GAppInfo* chosen = nullptr;
    for (GAppInfo* app : apps)
        if (const char* appId = g_app_info_get_id(app); appId && id == appId)
            chosen = app;
    bool ok = false;
    if (chosen) {
        GFile* file = g_file_new_for_path(path.c_str());
        GList* files = g_list_append(nullptr, file);
        GError* error = nullptr;
        ok = g_app_info_launch(chosen, files, nullptr, &error);
        if (error)
            g_error_free(error);
        g_list_free(files);
        g_object_unref(file);
    }
    release(apps);
    return ok;
}

} // namespace platform
